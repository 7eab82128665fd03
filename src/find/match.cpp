#include "find/match.hpp"

#include "unicode/case.hpp"
#include "unicode/normalize.hpp"
#include "unicode/segment.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace find {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool is_ascii(std::string_view text) { return unicode::next_non_ascii(text, 0) == text.size(); }

bool matches_ascii(std::string_view query, std::string_view text, std::size_t position)
{
    if (text.size() - position < query.size())
        return false;
    for (std::size_t i = 0; i < query.size(); ++i) {
        if (ascii_lower(text[position + i]) != query[i])
            return false;
    }
    return true;
}

// Full lower case, then the composed form, of one grapheme cluster.
std::string fold_cluster(std::string_view cluster)
{
    if (cluster.size() == 1)
        return std::string(1, ascii_lower(cluster[0]));
    return unicode::to_nfc(unicode::to_lower_per_char(cluster));
}

// An ASCII query in ASCII text: bytes compared, every byte a character.
std::vector<ByteRange> find_in_ascii(std::string const& query, std::string_view text)
{
    std::vector<ByteRange> matches;
    for (std::size_t position = 0; position < text.size();) {
        std::size_t const end = position + query.size();
        if (matches_ascii(query, text, position)) {
            matches.emplace_back(position, end);
            position = end;
        } else {
            ++position;
        }
    }
    return matches;
}

// Any other text is folded cluster by cluster; a match starts and ends where
// clusters do, in the folded text and so in the text.
std::vector<ByteRange> find_in_clusters(std::string const& query, std::string_view text)
{
    auto const bounds = unicode::grapheme_boundaries(text);
    std::string folded;
    std::vector<std::size_t> folded_bounds { 0 };
    for (std::size_t i = 1; i < bounds.size(); ++i) {
        folded += fold_cluster(text.substr(bounds[i - 1], bounds[i] - bounds[i - 1]));
        folded_bounds.push_back(folded.size());
    }
    std::vector<ByteRange> matches;
    std::size_t cluster = 0;
    for (std::size_t at = folded.find(query); at != std::string::npos; at = folded.find(query, at + 1)) {
        auto first = std::lower_bound(folded_bounds.begin() + std::ptrdiff_t(cluster), folded_bounds.end(), at);
        if (first == folded_bounds.end() || *first != at)
            continue;
        auto last = std::lower_bound(first, folded_bounds.end(), at + query.size());
        if (last == folded_bounds.end() || *last != at + query.size())
            continue;
        matches.emplace_back(bounds[std::size_t(first - folded_bounds.begin())], bounds[std::size_t(last - folded_bounds.begin())]);
        cluster = std::size_t(last - folded_bounds.begin());
        at = *last - 1;
    }
    return matches;
}

}

std::optional<FindQuery> fold_query(std::string_view typed)
{
    if (typed.empty())
        return std::nullopt;
    FindQuery query;
    query.text = unicode::to_nfc(unicode::to_lower_per_char(typed));
    query.ascii = is_ascii(query.text);
    return query;
}

std::vector<ByteRange> find_in_block(FindQuery const& query, std::string_view text)
{
    if (query.text.empty())
        return {};
    // An ASCII query compares bytes in ASCII text.
    if (query.ascii && is_ascii(text))
        return find_in_ascii(query.text, text);
    return find_in_clusters(query.text, text);
}

std::string find_status(std::size_t current, std::size_t count)
{
    if (count == 0)
        return "No matches";
    return fmt::format("{} of {}", current + 1, count);
}

}
