/*
 * Holds the fixed table of slash commands and hands it out as a read-only view. Each row ties a
 * title and further words, some with the Markdown marks for the same thing, to a format code and,
 * except for the divider, a command kind.
 */
#include "note/doc/slash_commands.hpp"

#include <array>

namespace note::doc {

namespace {

using command::Kind;
using F = FormatCode;

// Rows with this value carry a short text label instead, such as "H1"; rows with an icon number
// leave that label empty.
constexpr std::optional<std::uint8_t> NO_ICON = std::nullopt;

// The size must change along with the rows: too many do not compile, while too few leave empty
// rows at the end. The three headings share one format code with body text, and the number closing
// their rows tells them apart.
std::array<SlashCommand, 19> const ROWS { {
    { Kind::Heading1, "Title", "heading 1 h1 #", "H1", NO_ICON, F::Text, 1 },
    { Kind::Heading2, "Heading", "heading 2 h2 ##", "H2", NO_ICON, F::Text, 2 },
    { Kind::Heading3, "Subheading", "heading 3 h3 ###", "H3", NO_ICON, F::Text, 3 },
    { Kind::BodyText, "Body Text", "paragraph plain normal", "\u00b6", NO_ICON, F::Text },
    { Kind::BulletList, "Bulleted List", "bullets unordered list -", {}, 17, F::BulletList },
    { Kind::NumberedList, "Numbered List", "ordered numbers list 1.", {}, 18, F::NumberedList },
    { Kind::Checklist, "Checklist", "todo tasks checkboxes [ ]", {}, 19, F::Checklist },
    { Kind::Quote, "Block Quote", "quotation citation >", {}, 22, F::Quote },
    { Kind::CodeBlock, "Code Block", "monospaced fence ```", "{ }", NO_ICON, F::CodeBlock },
    { std::nullopt, "Divider", "horizontal rule line separator ---", "\u2014", NO_ICON, F::Divider },
    { Kind::InsertImage, "Insert Image\u2026", "picture photo screenshot attachment file ![]", "![ ]", NO_ICON, F::InsertImage },
    { Kind::ToggleBold, "Bold", "strong **", {}, 12, F::Bold },
    { Kind::Italic, "Italic", "emphasis *", {}, 13, F::Italic },
    { Kind::Strikethrough, "Strikethrough", "strike delete ~~", {}, 14, F::Strikethrough },
    { Kind::InlineCode, "Inline Code", "monospace `", {}, 15, F::InlineCode },
    { Kind::Link, "Link", "url address web", {}, 16, F::Link },
    { Kind::LinkToNote, "Link to Note", "wiki [[ page map connect", {}, 1, F::LinkToNote },
    { Kind::EditSource, "Markdown Source", "view edit raw text", {}, 24, F::MarkdownSource },
    { Kind::ToggleBoard, "Show as Board", "kanban columns cards", {}, 20, F::ShowAsBoard },
} };

}

// The span points into the static table, so callers may keep it.
std::span<SlashCommand const> slash_commands()
{
    return ROWS;
}

}
