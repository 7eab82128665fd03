#pragma once

#include "note/doc.hpp"
#include "note/doc/steps.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// Typing into one block of a note, as the page types, and what it leaves of the
// note's lines: the checks that an edit changes only the lines it touched.
namespace test {

// The lines of a text, each with the line feed, carriage return and line feed, or
// carriage return alone that ends it.
inline std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (true) {
        std::size_t const brk = text.find_first_of("\r\n", at);
        if (brk == std::string_view::npos) {
            out.push_back(text.substr(at));
            return out;
        }
        std::size_t const end = text.substr(brk, 2) == "\r\n" ? brk + 2 : brk + 1;
        out.push_back(text.substr(at, end - at));
        at = end;
    }
}

// The blocks a user types into: those with text that are not verbatim Markdown. Those
// read without Markdown of their own, as the items of one line ("1. - apples") are,
// are written anew when edited, and are left out.
inline bool takes_typing(note::doc::Block const& block)
{
    using Tag = note::doc::BlockKind::Tag;
    return !block.text.empty() && !block.kind.is(Tag::Raw) && !block.kind.is(Tag::Divider) && block.source_markdown;
}

// Text typed at the end of the first line of block `index`, in the style the caret has there.
inline note::doc::DocModel typed_at_first_line_end(note::doc::DocModel model, std::size_t index, std::string_view typed)
{
    auto const& block = *model.blocks[index];
    std::uint64_t const offset = std::min(block.text.find('\n'), block.text.size());
    auto const style = block.kind.is(note::doc::BlockKind::Tag::Code) ? note::doc::SpanStyle {} : note::doc::style_at(block.spans, offset);
    model.insert_text(index, offset, typed, style);
    return model;
}

// Where the Markdown each block was read from starts in `markdown`, the note it was
// read from (none for blocks read with others, and blank ones).
inline std::vector<std::size_t> read_offsets(std::string_view markdown, note::doc::DocModel const& model)
{
    std::vector<std::size_t> out(model.blocks.size(), std::string_view::npos);
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < model.blocks.size(); ++i) {
        auto const& block = *model.blocks[i];
        std::string_view const read = block.source_entry ? block.source_entry->markdown.view() : block.source_markdown.view();
        if (read.empty())
            continue;
        std::size_t const at = markdown.find(read, cursor);
        if (at == std::string_view::npos)
            continue;
        if (block.source_markdown)
            out[i] = at;
        cursor = at + read.size();
    }
    return out;
}

// Whether `written`, the note `read` with block `index` (read from `offset`) edited,
// has every line before that block's lines and after them as it was read.
inline bool keeps_lines_around(std::string_view read, std::string_view written, note::doc::Block const& block, std::size_t offset)
{
    auto const lines = lines_of(read);
    auto const out = lines_of(written);
    std::size_t const before = lines_of(read.substr(0, offset)).size() - 1;
    std::size_t const own = lines_of(read.substr(0, offset + block.source_markdown.view().size())).size() - before;
    std::size_t const after = lines.size() - before - own;
    if (out.size() < before + after)
        return false;
    return std::equal(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before), out.begin())
        && std::equal(lines.end() - static_cast<std::ptrdiff_t>(after), lines.end(), out.end() - static_cast<std::ptrdiff_t>(after));
}

// How many lines of `written` differ from those of `read`; a different count of lines
// counts as every line.
inline std::size_t lines_changed(std::string_view read, std::string_view written)
{
    auto const a = lines_of(read);
    auto const b = lines_of(written);
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        changed += a[i] != b[i] ? 1 : 0;
    return changed;
}

}
