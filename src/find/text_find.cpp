/*
 * Keeps a find's match list in step with a note, searching either its rendered blocks or the lines
 * of its source. A run goes through a cache first: blocks are compared by id and version, the
 * source by its revision, and an unchanged note ends the run with the old list in place. Neither
 * cache records the query it was filled for, so a new query needs both emptied first, as the entry
 * search does before it picks the current match.
 */
#include "find/text_find.hpp"

#include <unordered_map>

namespace find {

namespace {

// A divider gives an empty list rather than no entry, so cache positions stay equal to block
// positions.
std::vector<ByteRange> block_matches(FindQuery const& query, FindBlock const& block)
{
    return block.is_divider ? std::vector<ByteRange> {} : find_in_block(query, block.text);
}

bool has_same_structure(std::vector<TextFind::CachedBlock> const& cache, std::span<FindBlock const> blocks)
{
    if (cache.size() != blocks.size())
        return false;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (cache[i].id != blocks[i].id)
            return false;
    }
    return true;
}

// True when anything changed.
bool refresh_blocks(TextFind& find, std::span<FindBlock const> blocks)
{
    // Dereferenced unchecked: the caller has already returned when there is no query.
    auto const& query = *find.query;
    if (has_same_structure(find.block_cache, blocks)) {
        bool changed = false;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            auto& entry = find.block_cache[i];
            if (entry.version == blocks[i].version)
                continue;
            entry.matches = block_matches(query, blocks[i]);
            entry.version = blocks[i].version;
            changed = true;
        }
        return changed;
    }
    // Blocks that only moved keep their results through their identity.
    std::unordered_map<std::uint64_t, std::size_t> old_by_id;
    for (std::size_t i = 0; i < find.block_cache.size(); ++i)
        old_by_id.emplace(find.block_cache[i].id, i);
    std::vector<TextFind::CachedBlock> fresh;
    fresh.reserve(blocks.size());
    for (auto const& block : blocks) {
        auto old = old_by_id.find(block.id);
        if (old != old_by_id.end() && find.block_cache[old->second].version == block.version) {
            // The move takes the match list out of the old entry, so a second block with the same
            // id must miss the map and be searched itself.
            fresh.push_back(std::move(find.block_cache[old->second]));
            old_by_id.erase(old); // each old entry serves once
        } else {
            fresh.push_back({ block.id, block.version, block_matches(query, block) });
        }
    }
    find.block_cache = std::move(fresh);
    // True even if blocks only moved, since each match stores its block's position and has to be
    // numbered again.
    return true;
}

std::string_view line_without_break(std::string_view line)
{
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

}

bool find_in_text(TextFind& find, TextSource const& source)
{
    if (!find.open || !find.query)
        return false;
    find.mode = source.mode;
    if (source.mode == FindMode::Rendered) {
        if (!refresh_blocks(find, source.blocks))
            return false;
        find.matches.clear();
        for (std::size_t i = 0; i < find.block_cache.size(); ++i) {
            for (auto [start, end] : find.block_cache[i].matches)
                find.matches.push_back({ i, start, end });
        }
        return true;
    }
    if (find.source_revision == source.revision)
        return false;
    find.matches.clear();
    std::size_t line = 0;
    std::size_t start = 0;
    auto text = source.markdown;
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        auto content = line_without_break(text.substr(start, end == std::string_view::npos ? end : end - start));
        for (auto [from, to] : find_in_block(*find.query, content))
            find.matches.push_back({ line, from, to });
        if (end == std::string_view::npos)
            break;
        start = end + 1;
        ++line;
    }
    find.source_revision = source.revision;
    return true;
}

void find_entry(TextFind& find, TextSource const& source, std::size_t index, std::size_t offset)
{
    find.block_cache.clear();
    find.source_revision.reset();
    find.caret_moved = false;
    find_in_text(find, source);
    std::size_t before = 0;
    for (auto const& match : find.matches) {
        if (match.index < index || (match.index == index && match.start < offset))
            ++before;
    }
    // With matches at (0,5), (2,1) and (2,9), position (2,4) has two before it, so index 2 becomes
    // current; past the last match the count is 3 and wraps to 0.
    find.current = before == find.matches.size() ? 0 : before;
    find.has_current = !find.matches.empty();
    find.status = find.query ? find_status(find.current, find.matches.size()) : std::string();
}

std::optional<std::size_t> step_match(std::optional<std::size_t> current, std::size_t count, bool forward)
{
    if (count == 0)
        return std::nullopt;
    if (!current)
        return forward ? 0 : count - 1;
    // Adding `count` before subtracting keeps the unsigned value from going below zero: back from
    // 0 of 5 is (0 + 5 - 1) % 5 = 4.
    return forward ? (*current + 1) % count : (*current + count - 1) % count;
}

}
