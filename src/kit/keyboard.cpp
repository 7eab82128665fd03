#include "kit/keyboard.hpp"

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <memory>

namespace kit::keys {

using namespace keyboard;

namespace {

// evdev codes of the keys that have a W3C name here.
struct Position {
    std::uint32_t evdev;
    Code code;
};

constexpr Code letter(char c)
{
    return static_cast<Code>(static_cast<int>(Code::KeyA) + (c - 'a'));
}

constexpr Code digit(int d)
{
    return static_cast<Code>(static_cast<int>(Code::Digit0) + d);
}

constexpr std::array<Position, 47> POSITIONS { {
    { 2, digit(1) }, { 3, digit(2) }, { 4, digit(3) }, { 5, digit(4) }, { 6, digit(5) }, { 7, digit(6) }, { 8, digit(7) },
    { 9, digit(8) }, { 10, digit(9) }, { 11, digit(0) }, { 12, Code::Minus }, { 13, Code::Equal },
    { 16, letter('q') }, { 17, letter('w') }, { 18, letter('e') }, { 19, letter('r') }, { 20, letter('t') }, { 21, letter('y') },
    { 22, letter('u') }, { 23, letter('i') }, { 24, letter('o') }, { 25, letter('p') }, { 26, Code::BracketLeft },
    { 27, Code::BracketRight }, { 30, letter('a') }, { 31, letter('s') }, { 32, letter('d') }, { 33, letter('f') },
    { 34, letter('g') }, { 35, letter('h') }, { 36, letter('j') }, { 37, letter('k') }, { 38, letter('l') },
    { 39, Code::Semicolon }, { 40, Code::Quote }, { 41, Code::Backquote }, { 43, Code::Backslash }, { 44, letter('z') },
    { 45, letter('x') }, { 46, letter('c') }, { 47, letter('v') }, { 48, letter('b') }, { 49, letter('n') },
    { 50, letter('m') }, { 51, Code::Comma }, { 52, Code::Period }, { 53, Code::Slash },
} };

std::optional<Named> named_from_qt(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Named::Enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return Named::Tab;
    case Qt::Key_Space:
        return Named::Space;
    case Qt::Key_Backspace:
        return Named::Backspace;
    case Qt::Key_Delete:
        return Named::Delete;
    case Qt::Key_Escape:
        return Named::Escape;
    case Qt::Key_Up:
        return Named::ArrowUp;
    case Qt::Key_Down:
        return Named::ArrowDown;
    case Qt::Key_Left:
        return Named::ArrowLeft;
    case Qt::Key_Right:
        return Named::ArrowRight;
    case Qt::Key_Home:
        return Named::Home;
    case Qt::Key_End:
        return Named::End;
    case Qt::Key_PageUp:
        return Named::PageUp;
    case Qt::Key_PageDown:
        return Named::PageDown;
    case Qt::Key_Insert:
        return Named::Insert;
    case Qt::Key_Shift:
        return Named::Shift;
    case Qt::Key_Control:
        return Named::Control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return Named::Alt;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Named::Super;
    case Qt::Key_CapsLock:
        return Named::CapsLock;
    default:
        break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return function_key(key - Qt::Key_F1 + 1);
    // Everything else in Qt's special range (media, editing keys) is a named key too.
    if (key >= 0x01000000)
        return Named::Other;
    return std::nullopt;
}

// The process's keyboard layout; the default names take XKB_DEFAULT_LAYOUT and its
// siblings from the environment, else the US layout.
struct Layout {
    xkb_context* context { nullptr };
    xkb_keymap* keymap { nullptr };
    xkb_state* state { nullptr };

    Layout()
    {
        context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (!context)
            return;
        keymap = xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (keymap)
            state = xkb_state_new(keymap);
    }
    ~Layout()
    {
        if (state)
            xkb_state_unref(state);
        if (keymap)
            xkb_keymap_unref(keymap);
        if (context)
            xkb_context_unref(context);
    }

    // The text of the key at level 0, with no modifier held.
    std::optional<std::string> unmodified(std::uint32_t keycode) const
    {
        if (!state)
            return std::nullopt;
        xkb_keysym_t const sym = xkb_state_key_get_one_sym(state, keycode);
        if (sym == XKB_KEY_NoSymbol)
            return std::nullopt;
        char buffer[16] {};
        int const n = xkb_keysym_to_utf8(sym, buffer, sizeof buffer);
        if (n <= 1 || static_cast<unsigned char>(buffer[0]) < 0x20 || buffer[0] == 0x7f)
            return std::nullopt;
        return std::string(buffer);
    }
};

Layout const& layout()
{
    static Layout const instance;
    return instance;
}

bool is_printable(QString const& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

std::string utf8(QString const& s)
{
    QByteArray const bytes = s.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

}

Code code_from_xkb(std::uint32_t keycode)
{
    if (keycode < 8)
        return Code::Unknown;
    for (auto const& p : POSITIONS)
        if (p.evdev == keycode - 8)
            return p.code;
    return Code::Unknown;
}

std::optional<char> us_character(Code code)
{
    auto const n = static_cast<int>(code);
    if (n >= static_cast<int>(Code::KeyA) && n <= static_cast<int>(Code::KeyZ))
        return static_cast<char>('a' + n - static_cast<int>(Code::KeyA));
    if (n >= static_cast<int>(Code::Digit0) && n <= static_cast<int>(Code::Digit9))
        return static_cast<char>('0' + n - static_cast<int>(Code::Digit0));
    switch (code) {
    case Code::Backquote:
        return '`';
    case Code::Backslash:
        return '\\';
    case Code::BracketLeft:
        return '[';
    case Code::BracketRight:
        return ']';
    case Code::Comma:
        return ',';
    case Code::Equal:
        return '=';
    case Code::Minus:
        return '-';
    case Code::Period:
        return '.';
    case Code::Quote:
        return '\'';
    case Code::Semicolon:
        return ';';
    case Code::Slash:
        return '/';
    default:
        return std::nullopt;
    }
}

Modifiers modifiers_from_qt(Qt::KeyboardModifiers m)
{
    Modifiers out;
    if (m & Qt::ShiftModifier)
        out.bits |= Modifiers::SHIFT;
    if (m & Qt::ControlModifier)
        out.bits |= Modifiers::CTRL;
    if (m & Qt::AltModifier)
        out.bits |= Modifiers::ALT;
    if (m & Qt::MetaModifier)
        out.bits |= Modifiers::LOGO;
    return out;
}

KeyPressed translate(int qt_key, QString const& text, std::uint32_t scan_code, Qt::KeyboardModifiers qt_modifiers, bool repeat)
{
    KeyPressed out;
    out.modifiers = modifiers_from_qt(qt_modifiers);
    out.physical = code_from_xkb(scan_code);
    out.repeat = repeat;
    if (is_printable(text))
        out.text = utf8(text);

    if (auto const named = named_from_qt(qt_key)) {
        out.key = Key::of(*named);
        out.modified_key = out.key;
        return out;
    }

    // The modified key: what the key typed, else the symbol Qt names.
    if (out.text) {
        out.modified_key = Key::of(*out.text);
    } else if (qt_key > 0 && qt_key < 0x01000000) {
        char32_t const c = char32_t(qt_key);
        QString symbol = QString::fromUcs4(&c, 1);
        if (!out.modifiers.shift())
            symbol = symbol.toLower();
        out.modified_key = Key::of(utf8(symbol));
    }

    if (scan_code != 0) {
        if (auto const plain = layout().unmodified(scan_code)) {
            out.key = Key::of(*plain);
            return out;
        }
    }
    if (auto const us = us_character(out.physical)) {
        out.key = Key::of(std::string(1, *us));
        return out;
    }
    // No layout to ask: Qt's symbol in lower case is the best guess.
    if (out.modified_key.kind == Key::Kind::Character)
        out.key = Key::of(utf8(QString::fromUtf8(out.modified_key.character.c_str()).toLower()));
    return out;
}

}
