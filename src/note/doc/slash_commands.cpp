#include "note/doc/slash_commands.hpp"

#include <array>

namespace note::doc {

namespace {

using command::Kind;

constexpr std::optional<std::uint8_t> NO_ICON = std::nullopt;

std::array<SlashCommand, 19> const ROWS { {
    { Kind::Heading1, "Title", "heading 1 h1 #", "H1", NO_ICON, 0x106 },
    { Kind::Heading2, "Heading", "heading 2 h2 ##", "H2", NO_ICON, 0x206 },
    { Kind::Heading3, "Subheading", "heading 3 h3 ###", "H3", NO_ICON, 0x306 },
    { Kind::BodyText, "Body Text", "paragraph plain normal", "\u00b6", NO_ICON, 6 },
    { Kind::BulletList, "Bulleted List", "bullets unordered list -", {}, 17, 7 },
    { Kind::NumberedList, "Numbered List", "ordered numbers list 1.", {}, 18, 8 },
    { Kind::Checklist, "Checklist", "todo tasks checkboxes [ ]", {}, 19, 9 },
    { Kind::Quote, "Block Quote", "quotation citation >", {}, 22, 10 },
    { Kind::CodeBlock, "Code Block", "monospaced fence ```", "{ }", NO_ICON, 11 },
    { std::nullopt, "Divider", "horizontal rule line separator ---", "\u2014", NO_ICON, 12 },
    { Kind::InsertImage, "Insert Image\u2026", "picture photo screenshot attachment file ![]", "![ ]", NO_ICON, 13 },
    { Kind::ToggleBold, "Bold", "strong **", {}, 12, 0 },
    { Kind::Italic, "Italic", "emphasis *", {}, 13, 1 },
    { Kind::Strikethrough, "Strikethrough", "strike delete ~~", {}, 14, 2 },
    { Kind::InlineCode, "Inline Code", "monospace `", {}, 15, 3 },
    { Kind::Link, "Link", "url address web", {}, 16, 4 },
    { Kind::LinkToNote, "Link to Note", "wiki [[ page map connect", {}, 1, 5 },
    { Kind::EditSource, "Markdown Source", "view edit raw text", {}, 24, 14 },
    { Kind::ToggleBoard, "Show as Board", "kanban columns cards", {}, 20, 15 },
} };

}

std::span<SlashCommand const> slash_commands()
{
    return ROWS;
}

}
