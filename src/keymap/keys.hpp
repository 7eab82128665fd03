#pragma once

#include "keymap/keymap.hpp"
#include "kit/core/event.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// From a key press to the action it runs: the chords a key event may stand for,
// sequences carried across presses, and the text a press types.
namespace keymap::keys {

using command::Direction;

// One key press as the toolkit reports it.
struct KeyEvent {
    // Without the modifiers applied, as the layout names the key.
    kit::core::keyboard::Key key;
    // With the held modifiers applied.
    kit::core::keyboard::Key modified;
    // Where the key sits, for the Latin fallback of a non-Latin letter.
    kit::core::keyboard::Code position { kit::core::keyboard::Code::Unknown };
    std::uint8_t modifiers { 0 };
    std::optional<std::string> text;
    // For the desktop's other clipboard keys (Shift+Insert), the Ctrl chord of the
    // same key (Ctrl+V).
    std::optional<Chord> clipboard;
};

// The chords one key press may stand for, most preferred first (at most three):
// the key with every modifier; while Shift is held, the shifted non-letter
// without Shift; for a non-Latin letter, the US letter at the same position; for
// Shift+Insert, Ctrl+Insert and Shift+Delete, Ctrl+V, Ctrl+C and Ctrl+X.
std::vector<Chord> chord_from_event(KeyEvent const& event);

// The text a key press types: the event's text without Ctrl or Alt held and
// without control characters.
std::optional<std::string> typed_text(std::optional<std::string> const& text, std::uint8_t modifiers);

// How long a started sequence waits for its next key.
inline constexpr std::chrono::seconds SEQUENCE_TIMEOUT { 1 };
using Clock = std::chrono::steady_clock;

// The unfinished key sequence of the application.
struct PendingKeys {
    std::vector<Chord> chords;
    // Raised whenever the sequence grows, so only the last press's timeout counts.
    std::uint64_t generation { 0 };
};

struct KeyResolution {
    bool pending { false };
    // Meaningful only when pending.
    std::uint64_t generation { 0 };
    // When the sequence gives up waiting; meaningful only when pending.
    Clock::time_point deadline {};
    // What the keys pending before this press ran by themselves, when this press
    // did not continue them. Runs first.
    Action first;
    // What this press resolved.
    Action second;
    // This press did not continue the keys pending before it: it is left unresolved, to
    // be taken as a press of its own once `first` has run, where `first` led.
    bool broke_off { false };

    bool has_work() const { return pending || !first.is_none() || !second.is_none(); }
};

// Resolves a key press given as its candidate chords, continuing the pending
// sequence where a binding continues it.
KeyResolution resolve_pending(PendingKeys& pending, Keymap const& keymap, std::span<Chord const> chords, ContextSet set,
    Clock::time_point now);

// The sequence timeout of the given generation: when it is still the pending
// one, the pending keys run their own binding, if any, and the sequence ends.
// A timeout of an older generation does nothing.
Action expire(PendingKeys& pending, std::uint64_t generation, Keymap const& keymap, ContextSet set);

// Which way an arrow-like key moves the selection of a map, each chord taken
// alone as in a map outside editing: for a node just added, whose text is still
// empty, arrow keys move on instead of moving the text cursor.
std::optional<Direction> navigation_of(Keymap const& keymap, std::span<Chord const> chords);

}
