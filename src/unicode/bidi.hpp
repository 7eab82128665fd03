#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace unicode {

// Whether a line may hold right-to-left letters or bidi controls: a quick test that
// spares the bidi pass the many lines without them.
bool may_hold_right_to_left(std::string_view);

// One step of a caret inside a line, to a later offset or to an earlier one: by
// letter or by word, each road by its own word rule.
using CaretStep = std::size_t (*)(std::string_view, std::size_t);

// Where the Left or Right arrow takes a caret at byte `caret` of `text`, whose lines
// are split by "\n". Inside a line it steps the way the arrow points on the screen: a
// line that reads right to left (its first strong letter is Hebrew, Arabic and the
// like) starts at the right, so there Left steps on and Right steps back, as the
// desktop's text fields do. At the line's edge that way, Left goes on to the line
// before and Right to the line after, in logical order whatever each line's direction,
// so held down either arrow walks every line to the text's start or end. Nothing when
// the arrow leaves `text` at its first line (Left) or last line (Right): the caller
// goes on into the text before or after at `arrow_entry`, or stays.
std::optional<std::size_t> arrow_step(std::string_view text, std::size_t caret, bool rightward, CaretStep later, CaretStep earlier);

// Where an arrow coming from the text after (Left) or before (Right) enters `text`:
// at the edge of its last (first) line from which that arrow goes on, the right edge
// for Left and the left edge for Right.
std::size_t arrow_entry(std::string_view text, bool rightward);

}
