#include "mindmap/layout/find.hpp"

#include "unicode/case.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>

namespace mindmap::layout {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Full lower case from U+00C0 up; below it only A to Z change.
void fold_char(char32_t c, std::vector<char32_t>& out)
{
    out.clear();
    if (c < 0xC0) {
        out.push_back(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return;
    }
    auto lowered = unicode::to_lower(c);
    std::size_t i = 0;
    while (i < lowered.size())
        out.push_back(unicode::decode_utf8(lowered, i));
}

std::optional<std::size_t> match_ascii(std::string_view query, std::string_view text, std::size_t position)
{
    if (text.size() - position < query.size())
        return std::nullopt;
    for (std::size_t i = 0; i < query.size(); ++i) {
        if (ascii_lower(text[position + i]) != query[i])
            return std::nullopt;
    }
    return position + query.size();
}

}

std::optional<FindQuery> fold_query(std::string_view typed)
{
    if (typed.empty())
        return std::nullopt;
    FindQuery query;
    query.text = unicode::to_lower_per_char(typed);
    for (std::size_t i = 0; i < query.text.size();)
        query.chars.push_back(unicode::decode_utf8(query.text, i));
    query.ascii = true;
    for (unsigned char c : query.text)
        query.ascii = query.ascii && c < 0x80;
    return query;
}

std::optional<std::size_t> match_at(FindQuery const& query, std::string_view text, std::size_t position)
{
    if (query.ascii)
        return match_ascii(query.text, text, position);
    std::vector<char32_t> folded;
    std::size_t q = 0;
    std::size_t i = position;
    while (q < query.chars.size()) {
        if (i >= text.size())
            return std::nullopt;
        fold_char(unicode::decode_utf8(text, i), folded);
        for (auto c : folded) {
            // The query ending inside one character's folding is no match.
            if (q == query.chars.size() || query.chars[q] != c)
                return std::nullopt;
            ++q;
        }
    }
    return i;
}

std::vector<ByteRange> find_in_block(FindQuery const& query, std::string_view text)
{
    std::vector<ByteRange> matches;
    if (query.chars.empty())
        return matches;
    std::size_t position = 0;
    while (position < text.size()) {
        if (auto end = match_at(query, text, position)) {
            matches.emplace_back(position, *end);
            position = *end;
        } else {
            position = query.ascii ? position + 1 : unicode::next_char(text, position);
        }
    }
    return matches;
}

MapFindResult find_in_map(Map const& map, FindQuery const* query, std::optional<NodeId> focused, bool after, std::vector<NodeId>& matches)
{
    matches.clear();
    MapFindResult result;
    if (!query)
        return result;
    map.walk([&](NodeId id, std::size_t) {
        bool matched = !find_in_block(*query, map.node(id).text).empty();
        if (focused == id) {
            result.reached_focus = true;
            result.start = matches.size() + (after && matched ? 1 : 0);
        }
        if (matched)
            matches.push_back(id);
        return Walk::Into;
    });
    return result;
}

std::string find_status(std::size_t current, std::size_t count)
{
    if (count == 0)
        return "No matches";
    return fmt::format("{} of {}", current + 1, count);
}

}
