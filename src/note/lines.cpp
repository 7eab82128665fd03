#include "note/lines.hpp"

#include <algorithm>

namespace note::lines {

namespace {

bool is_blank_char(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}

bool is_break(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return false;
    return text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'));
}

std::size_t next_break(std::string_view text, std::size_t from)
{
    // Two byte searches rather than one over both characters: most notes hold no
    // carriage return at all, and a search for one byte is the fast one.
    std::size_t const lf = text.find('\n', from);
    std::size_t const cr = from < text.size() ? text.substr(from, lf == std::string_view::npos ? lf : lf - from).find('\r') : std::string_view::npos;
    if (cr == std::string_view::npos)
        return lf;
    std::size_t const at = from + cr;
    return at + 1 == lf ? lf : at;
}

std::size_t line_start(std::string_view text, std::size_t at)
{
    at = std::min(at, text.size());
    std::size_t const lf = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    std::size_t const from = lf == std::string_view::npos ? 0 : lf + 1;
    // A carriage return between that line feed and `at` ends a line unless a line
    // feed follows it, which only the one just before `at` can have.
    std::string_view const between = text.substr(from, at - from);
    for (std::size_t cr = between.rfind('\r'); cr != std::string_view::npos; cr = cr == 0 ? std::string_view::npos : between.rfind('\r', cr - 1)) {
        if (is_break(text, from + cr))
            return from + cr + 1;
    }
    return from;
}

std::size_t count_breaks(std::string_view text)
{
    std::size_t count = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1)) {
        if (is_break(text, cr))
            ++count;
    }
    return count;
}

std::string_view first_line(std::string_view text)
{
    std::string_view line = text.substr(0, next_break(text, 0));
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

bool is_blank(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), is_blank_char);
}

std::string_view trim_blank_end(std::string_view text)
{
    while (!text.empty() && is_blank_char(text.back()))
        text.remove_suffix(1);
    return text;
}

}
