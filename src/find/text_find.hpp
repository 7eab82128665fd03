#pragma once

// Find in a note's text: every occurrence of the query in the rendered blocks or
// in the lines of the Markdown source. Per-block results are kept between runs,
// so typing in a long note searches again only the blocks that changed. The note
// pane hands its blocks in through `TextSource`.

#include "find/match.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace find {

enum class FindMode : std::uint8_t { Rendered, Source };

// One block of the note as find sees it: its identity (kept while it is edited),
// its version (changed by every edit of its text) and its visible text.
struct FindBlock {
    std::uint64_t id { 0 };
    std::uint64_t version { 0 };
    std::string_view text;
    bool is_divider { false };
};

struct TextSource {
    FindMode mode { FindMode::Rendered };
    std::span<FindBlock const> blocks;
    std::string_view markdown; // the source text
    std::uint64_t revision { 0 }; // of the note, for the source mode
};

// A match: the block index (rendered) or line number (source), and a byte range
// of that block's or line's text.
struct TextMatch {
    std::size_t index { 0 };
    std::size_t start { 0 };
    std::size_t end { 0 };
    bool operator==(TextMatch const&) const = default;
};

struct TextFind {
    struct CachedBlock {
        std::uint64_t id { 0 };
        std::uint64_t version { 0 };
        std::vector<ByteRange> matches;
    };

    bool open { false };
    std::optional<FindQuery> query;
    FindMode mode { FindMode::Rendered }; // in which the matches were made
    std::vector<TextMatch> matches;
    bool has_current { false };
    std::size_t current { 0 };
    std::string status;
    std::vector<CachedBlock> block_cache;
    std::optional<std::uint64_t> source_revision; // the source matches are valid for
    bool caret_moved { false }; // set by the note pane when the user moves the caret
};

// Brings the matches up to date; true when they were rebuilt.
bool find_in_text(TextFind&, TextSource const&);

// Searches everything anew and makes the first match at or after the position
// (block or line index, byte offset) current, wrapping to the first.
void find_entry(TextFind&, TextSource const&, std::size_t index, std::size_t offset);

// The next or previous of `count` matches, wrapping; without a current match the
// first or the last; none when there are no matches.
std::optional<std::size_t> step_match(std::optional<std::size_t> current, std::size_t count, bool forward);

}
