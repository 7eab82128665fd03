/*
 * Answers questions about single lines by scanning their bytes, and asks the parser only whether
 * two lines make a table. The functions keep no state between calls. Columns and bytes are counted
 * apart, since a tab is one byte but up to four columns.
 */
#include "note/markdown/line_syntax.hpp"

#include "commonmark/commonmark.hpp"
#include "note/lines.hpp"
#include "note/markdown/inline.hpp"
#include "note/parse.hpp"
#include "unicode/chars.hpp"

namespace note::markdown {

std::pair<std::size_t, std::size_t> leading_white_space(std::string_view line)
{
    std::size_t columns = 0;
    std::size_t at = 0;
    // A space and then a tab give 4 columns (1, then 1 + 4 - 1) in 2 bytes.
    for (; at < line.size() && (line[at] == ' ' || line[at] == '\t'); ++at)
        columns = line[at] == '\t' ? columns + 4 - columns % 4 : columns + 1;
    return { columns, at };
}

std::string escaped_block_start(std::string_view line)
{
    std::string_view const word = line.substr(0, line.find_first_of(" \t\r\n"));
    std::optional<std::size_t> at = inline_::line_start_escape(word, lines::first_line(line));
    bool const tag = line.size() > 1 && line[0] == '<'
        && (unicode::chars::is_alphabetic(static_cast<unsigned char>(line[1])) || std::string_view("/!?").find(line[1]) != std::string_view::npos);
    if (!at && (tag || line.starts_with("```") || line.starts_with("~~~")))
        at = 0;
    std::string out(line);
    // The result is one byte longer exactly when something was escaped, which `standalone_table`
    // tests by comparing sizes.
    if (at)
        out.insert(*at, 1, '\\');
    return out;
}

bool reads_as_table(std::string_view header, std::string_view delimiter)
{
    // The table must be the only top-level block, so a header that opens a list or quote around it
    // fails.
    return parse::top_level_tags(std::string(header) + '\n' + std::string(delimiter)) == std::vector { commonmark::Tag::Table };
}

std::optional<std::uint64_t> list_number(std::string_view source)
{
    std::string_view const line = unicode::chars::trim_start(source);
    std::uint64_t number = 0;
    std::size_t digits = 0;
    for (; digits < line.size() && is_ascii_digit(line[digits]); ++digits)
        number = number * 10 + static_cast<std::uint64_t>(line[digits] - '0');
    // Digits are counted because "0." is a valid number 0; what follows them is not checked.
    if (digits == 0)
        return std::nullopt;
    return number;
}

void item_text_columns(std::string_view line, std::vector<std::size_t>& columns)
{
    line = lines::first_line(line);
    columns.clear();
    std::size_t at = 0;
    std::size_t column = 0;
    while (auto const item = item_opening(line, at, column)) {
        columns.push_back(item->text_column);
        // What is left is blank or indented code, so a marker in it opens no item.
        if (!item->text_follows)
            break;
        // For "- 1. a" the second pass starts at byte 2, column 2, and adds column 5.
        at = item->text_at;
        column = item->text_column;
    }
}

}
