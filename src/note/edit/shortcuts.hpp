#pragma once

#include "note/doc.hpp"

#include <optional>
#include <string_view>

namespace note::edit {

// Puts the text in place of the selection; a single space after a block marker
// typed at the start of a paragraph ("- ", "# ", "1. ", "[ ] ", "> " ...) turns the
// paragraph into that block instead, the marker gone. Returns the caret.
doc::DocPos apply_block_shortcut(doc::DocModel& model, doc::DocSelection selection, std::string_view text, doc::SpanStyle const& style);

// What an inline shortcut did: where the caret goes, and the style flag it set
// (none for links and images), which typing then leaves off.
struct InlineShortcut {
    doc::DocPos caret;
    enum class Flag : std::uint8_t { None, Bold, Italic, Strikethrough, Code };
    Flag flag { Flag::None };
};

// The character just typed before the caret closes an emphasis, strikethrough,
// code or link written in Markdown on the caret's line: the marked text takes the
// style and the markers go. None when nothing changed.
std::optional<InlineShortcut> apply_inline_shortcut(doc::DocModel& model, doc::DocPos caret);

// The flag cleared from the style.
doc::SpanStyle without_flag(doc::SpanStyle style, InlineShortcut::Flag flag);

}
