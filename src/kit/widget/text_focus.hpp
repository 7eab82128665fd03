#pragma once

#include "kit/fwd.hpp"
#include "kit/core/event.hpp"
#include "kit/core/geometry.hpp"

#include <optional>
#include <string>

namespace kit::widget {

// The keyboard focus of a text widget and its caret's blink: the caret shows for the
// first 500 ms of every second since the focus came or the caret last moved.
struct TextFocus {
    static constexpr std::chrono::milliseconds BLINK { 500 };

    // Unset until the next event stamps it: an operation gives focus without a clock.
    std::optional<Instant> since {};

    void restart(Instant now) { since = now; }
    bool is_caret_visible(Instant now) const;
    // Reported on every frame while focused: the input method at the caret (in window
    // coordinates) with the preedit, and a redraw when the caret next blinks.
    void report_frame(Shell&, Rectangle caret, std::string preedit);
};

// Whether a key press with this text types it: text without control characters, and
// neither Ctrl, Alt nor Logo held. Ctrl and Alt together are AltGr, as Windows reports
// it, so "@", "{" and "€" of such layouts are typed.
bool types_text(std::optional<std::string> const& text, keyboard::Modifiers);
// Whether Ctrl with a letter is a shortcut (Ctrl+C): not when Alt makes it AltGr.
bool is_shortcut(keyboard::Modifiers);

}
