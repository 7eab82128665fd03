/*
 * Finds enum values by a word's position in a table, with one function per enum.
 */
#include "map_style/style.hpp"

namespace mindmap {

namespace {

// A word at index 2 gives the enumerator of value 2, so a table must keep the order of its enum.
// Only an exact match counts.
template<typename E, std::size_t N>
std::optional<E> from_word(std::array<std::string_view, N> const& words, std::string_view word)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (words[i] == word)
            return static_cast<E>(i);
    }
    return std::nullopt;
}

}

std::optional<Side> side_from_word(std::string_view word) { return from_word<Side>(SIDE_WORDS, word); }
std::optional<Heads> heads_from_word(std::string_view word) { return from_word<Heads>(HEADS_WORDS, word); }
std::optional<NodeShape> node_shape_from_word(std::string_view word) { return from_word<NodeShape>(NODE_SHAPE_WORDS, word); }
std::optional<LineStyle> line_style_from_word(std::string_view word) { return from_word<LineStyle>(LINE_STYLE_WORDS, word); }

}
