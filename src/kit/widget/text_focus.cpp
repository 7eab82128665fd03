/*
 * Derives the caret's blink from the time since its last restart, schedules the redraw for the
 * next flip, and tells typed text from shortcuts by the held modifiers.
 */
#include "kit/widget/text_focus.hpp"

#include "kit/core/text_edit.hpp"
#include "kit/shell.hpp"

namespace kit::widget {

bool TextFocus::is_caret_visible(Instant now) const
{
    if (!since || now < *since)
        return true;
    // Even half-periods show: 700 ms / 500 gives 1, hidden; 1200 ms gives 2, visible.
    return ((now - *since) / BLINK) % 2 == 0;
}

void TextFocus::report_frame(Shell& shell, Rectangle caret, std::string preedit)
{
    Instant const now = shell.now();
    // Also restamps a start later than now, which keeps the elapsed time below from going
    // negative.
    if (!since || now < *since)
        since = now;
    shell.request_input_method({ true, caret, std::move(preedit) });
    auto const elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - *since);
    // 700 ms elapsed waits 300 more; an exact multiple waits a whole BLINK, never zero.
    shell.request_redraw_at(now + (BLINK - elapsed % BLINK));
}

bool types_text(std::optional<std::string> const& text, keyboard::Modifiers modifiers)
{
    bool const alt_gr = modifiers.control() && modifiers.alt();
    // Logo rules text out even with AltGr held.
    if (!text || modifiers.logo() || (!alt_gr && (modifiers.control() || modifiers.alt())))
        return false;
    return core::text_edit::is_typed_text(*text);
}

bool is_shortcut(keyboard::Modifiers modifiers)
{
    return modifiers.command() && !modifiers.alt();
}

}
