#pragma once

#include "kit/core/geometry.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace kit::core {

// Monotonic; widgets animate from the frame instant, never from clock reads.
using Instant = std::chrono::steady_clock::time_point;

namespace keyboard {

enum class Named : std::uint8_t {
    Enter,
    Tab,
    Space,
    Backspace,
    Delete,
    Escape,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    // F1..F24 follow in order.
    F1,
    F24 = F1 + 23,
    Shift,
    Control,
    Alt,
    Super,
    CapsLock,
    // Every other named key: F25 up, media and editing keys.
    Other,
};

Named function_key(int number);

// A logical key: a named key, one character (as text) or unidentified.
struct Key {
    enum class Kind : std::uint8_t {
        Named,
        Character,
        Unidentified,
    };
    Kind kind { Kind::Unidentified };
    Named named { Named::Other };
    std::string character {};

    static Key of(Named n) { return { Kind::Named, n, {} }; }
    static Key of(std::string c) { return { Kind::Character, Named::Other, std::move(c) }; }
    bool is(Named n) const { return kind == Kind::Named && named == n; }
    bool operator==(Key const&) const = default;
};

// The key's position on the keyboard, as W3C codes name it.
enum class Code : std::uint8_t {
    Unknown,
    KeyA,
    KeyB,
    KeyC,
    KeyD,
    KeyE,
    KeyF,
    KeyG,
    KeyH,
    KeyI,
    KeyJ,
    KeyK,
    KeyL,
    KeyM,
    KeyN,
    KeyO,
    KeyP,
    KeyQ,
    KeyR,
    KeyS,
    KeyT,
    KeyU,
    KeyV,
    KeyW,
    KeyX,
    KeyY,
    KeyZ,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Backquote,
    Backslash,
    BracketLeft,
    BracketRight,
    Comma,
    Equal,
    Minus,
    Period,
    Quote,
    Semicolon,
    Slash,
};

constexpr Code letter_code(char letter) { return static_cast<Code>(static_cast<int>(Code::KeyA) + (letter - 'a')); }
constexpr Code digit_code(int digit) { return static_cast<Code>(static_cast<int>(Code::Digit0) + digit); }
// The character a US layout has at a position; none for Unknown.
std::optional<char> us_character(Code);

struct Modifiers {
    static constexpr std::uint32_t SHIFT = 1u << 0;
    static constexpr std::uint32_t CTRL = 1u << 1;
    static constexpr std::uint32_t ALT = 1u << 2;
    static constexpr std::uint32_t LOGO = 1u << 3;

    std::uint32_t bits { 0 };

    bool shift() const { return bits & SHIFT; }
    bool control() const { return bits & CTRL; }
    bool alt() const { return bits & ALT; }
    bool logo() const { return bits & LOGO; }
    // The platform's command modifier: Ctrl here.
    bool command() const { return control(); }
    bool operator==(Modifiers const&) const = default;
};

struct KeyPressed {
    // As the layout names the key without modifiers.
    Key key {};
    // With the held modifiers applied (Shift+= gives "+").
    Key modified_key {};
    Code physical { Code::Unknown };
    Modifiers modifiers {};
    std::optional<std::string> text {};
    bool repeat { false };
};

// The clipboard's three keys, whichever chord of the desktop's gives them.
enum class ClipboardKey : std::uint8_t { Cut, Copy, Paste };

// Ctrl+X, Ctrl+C and Ctrl+V (not with Alt, which makes Ctrl AltGr), and the desktop's
// other clipboard keys: Shift+Delete, Ctrl+Insert and Shift+Insert.
std::optional<ClipboardKey> clipboard_key(Key const& key, Modifiers modifiers);
// The letter that gives the key with Ctrl: "x", "c" or "v".
char clipboard_letter(ClipboardKey key);
// Ctrl+A (not AltGr+A), with or without Shift: every text widget's select all.
bool is_select_all(Key const& key, Modifiers modifiers);

struct KeyReleased {
    Key key {};
    Key modified_key {};
    Code physical { Code::Unknown };
    Modifiers modifiers {};
};

struct ModifiersChanged {
    Modifiers modifiers {};
};

}

namespace mouse {

enum class Button : std::uint8_t {
    Left,
    Right,
    Middle,
    Back,
    Forward,
};

enum class ScrollUnit : std::uint8_t {
    Lines,
    Pixels,
};

// Positive y moves the content down (the wheel turned away from the user).
// Pixels are device pixels.
struct ScrollDelta {
    ScrollUnit unit { ScrollUnit::Lines };
    float x { 0 };
    float y { 0 };
};

struct CursorEntered {
};
struct CursorLeft {
};
struct CursorMoved {
    Point position {};
};
struct ButtonPressed {
    Button button;
};
struct ButtonReleased {
    Button button;
};
struct WheelScrolled {
    ScrollDelta delta;
};
// A pinch: the factor to multiply the zoom by, at a window position.
struct Zoomed {
    float factor { 1 };
    Point position {};
};

// The kit's own multi-click tracker: consecutive presses are of one button, at most
// 300 ms apart and less than 6 px apart; they go Single, Double, Triple, Double...
struct Click {
    enum class Kind : std::uint8_t {
        Single,
        Double,
        Triple,
    };

    static constexpr std::chrono::milliseconds INTERVAL { 300 };
    static constexpr float DISTANCE = 6.0f;

    Point position {};
    Button button { Button::Left };
    Instant time {};
    Kind kind { Kind::Single };

    static Click next(Point position, Button button, Instant time, std::optional<Click> const& previous);
};

}

namespace ime {

struct Opened {
};
// Selection as a UTF-8 byte range of the content.
struct Preedit {
    std::string content {};
    std::optional<std::pair<std::size_t, std::size_t>> selection {};
};
struct Commit {
    std::string text {};
};
struct Closed {
};

}

namespace window_event {

struct Opened {
    Size size {};
};
struct CloseRequested {
};
struct Closed {
};
struct Resized {
    Size size {};
};
struct Rescaled {
    float scale_factor { 1 };
};
struct Focused {
};
struct Unfocused {
};
struct Moved {
    Point position {};
};
struct FileDropped {
    std::string path {};
};
// Delivered to every widget each frame with the frame instant.
struct RedrawRequested {
    Instant now {};
};

}

using Event = std::variant<mouse::CursorEntered, mouse::CursorLeft, mouse::CursorMoved, mouse::ButtonPressed,
    mouse::ButtonReleased, mouse::WheelScrolled, mouse::Zoomed, keyboard::KeyPressed, keyboard::KeyReleased,
    keyboard::ModifiersChanged, ime::Opened, ime::Preedit, ime::Commit, ime::Closed, window_event::Opened,
    window_event::CloseRequested, window_event::Closed, window_event::Resized, window_event::Rescaled,
    window_event::Focused, window_event::Unfocused, window_event::Moved, window_event::FileDropped,
    window_event::RedrawRequested>;

// Whether the widget tree took an event; a key press the program holds back (see
// `Program::holds_keys`) never reaches the tree.
enum class Status : std::uint8_t {
    Ignored,
    Captured,
    Held,
};

bool is_window_event(Event const&);

}
