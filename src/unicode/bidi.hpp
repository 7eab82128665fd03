#pragma once

#include <cstddef>
#include <string_view>

namespace unicode {

// Whether a line may hold right-to-left letters or bidi controls: a quick test that
// spares the bidi pass the many lines without them.
bool may_hold_right_to_left(std::string_view);

// Whether the Left or Right arrow moves a caret at byte `caret` of `text` to a later
// offset. A line that reads right to left (its first strong letter is Hebrew, Arabic
// and the like) starts at the right, so there Left goes on and Right goes back, as
// the desktop's text fields move by the direction of the line.
bool arrow_moves_forward(std::string_view text, std::size_t caret, bool rightward);

}
