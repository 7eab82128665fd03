#pragma once

#include "library/file_index.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a tag is used: the lines of the indexed notes that carry the tag or a tag
// nested under it. Read from the summaries alone; no file is opened.
namespace library::search {

struct TaggedLine {
    std::string text; // the line without its line feed
    // "#" and the tag's name as it stands in the folded text.
    std::shared_ptr<std::string const> tag;
    std::uint32_t line { 0 };
    std::size_t start { 0 }; // the "#", within the line
    std::size_t end { 0 }; // just past the tag, within the line
};

struct TaggedFile {
    Path path;
    std::string title;
    std::vector<TaggedLine> lines; // ascending, never empty
};

// The walk over the index's summaries, one matching file at a time.
struct TaggedFileCursor {
    FileIndex::Summaries::const_iterator at;
    FileIndex::Summaries::const_iterator end;
    std::string_view query; // a tag name without "#"
};
std::optional<TaggedFile> next_tagged_file(TaggedFileCursor& cursor);

// The walk over one summary's tagged lines, one matching line at a time.
struct TaggedLineCursor {
    FileSummary const* file { nullptr };
    std::size_t next { 0 }; // into `tagged_lines`
    std::string_view query;
};
std::optional<TaggedLine> next_tagged_line(TaggedLineCursor& cursor);

// Every file whose tagged lines carry `query` or a tag under it, in the index's order.
std::vector<TaggedFile> tagged_lines(FileIndex const& index, std::string_view query);

}
