#pragma once

#include <cstdint>

namespace note::doc {

// What a format command does to the text, the block kinds or the view. The numbers
// are the bytes a note message carries; a run command's menu codes follow them.
enum class FormatCode : std::uint8_t {
    Bold = 0,
    Italic = 1,
    Strikethrough = 2,
    InlineCode = 3,
    Link = 4,
    LinkToNote = 5,
    // Body text at level 0, else a heading of that level.
    Text = 6,
    BulletList = 7,
    NumberedList = 8,
    Checklist = 9,
    Quote = 10,
    CodeBlock = 11,
    Divider = 12,
    InsertImage = 13,
    MarkdownSource = 14,
    ShowAsBoard = 15,
};

}
