/*
 * Finds the lines that use a tag by going through each summary's list of candidate lines and
 * scanning them again for a tag that fits the query. Three walks nest: the whole-index call drives
 * the file walk, which drives the line walk. Cursors move forward only, so a repeated search needs
 * a new one.
 */
#include "library/tagged_lines.hpp"

#include "tags/tags.hpp"

#include <algorithm>

namespace library::search {

std::optional<TaggedLine> next_tagged_line(TaggedLineCursor& cursor)
{
    auto const& file = *cursor.file;
    while (cursor.next < file.tagged_lines.size()) {
        // Stepped past before any check, and the first fitting tag returns, so an entry yields at
        // most one result however many of its tags fit.
        std::uint32_t index = file.tagged_lines[cursor.next++];
        if (index >= file.line_count())
            continue;
        std::size_t const start = file.line_starts[index];
        std::string line = file.line(index);
        tags::TagScan scan { line };
        while (auto tag = tags::next_tag(scan)) {
            // The list holds file offsets and must be sorted, while a tag counts from its line: in
            // a line starting at 100, a tag at 5 is looked up as 105.
            if (std::binary_search(file.untagged_hashes.begin(), file.untagged_hashes.end(), start + tag->start))
                continue;
            if (!tags::tag_matches(tag->tag, cursor.query, false))
                continue;
            auto folded = std::string_view(file.text_folded).substr(start + tag->start, tag->end - tag->start);
            return TaggedLine { std::move(line), std::make_shared<std::string const>(folded), index, tag->start, tag->end };
        }
    }
    return std::nullopt;
}

std::optional<TaggedFile> next_tagged_file(TaggedFileCursor& cursor)
{
    while (cursor.at != cursor.end) {
        auto const& summary = *(cursor.at++)->second;
        if (summary.tagged_lines.empty())
            continue;
        TaggedLineCursor lines { &summary, 0, cursor.query };
        TaggedFile file { summary.path, summary.title, {} };
        while (auto line = next_tagged_line(lines))
            file.lines.push_back(std::move(*line));
        if (!file.lines.empty())
            return file;
    }
    return std::nullopt;
}

std::vector<TaggedFile> tagged_lines(FileIndex const& index, std::string_view query)
{
    std::vector<TaggedFile> files;
    TaggedFileCursor cursor { index.summaries().begin(), index.summaries().end(), query };
    while (auto file = next_tagged_file(cursor))
        files.push_back(std::move(*file));
    return files;
}

}
