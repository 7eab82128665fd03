#pragma once

#include "library/tree.hpp"
#include "mindmap/key.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit::core {
template<typename M>
class Task;
}

// What the program knows of the contents of the maps and notes of the open notebooks
// without opening them: one immutable summary per file, shared by the index, the
// searches and the tag views.
namespace library {

// One file to load, as the folder tree listed it.
struct FileStamp {
    Path path;
    DocumentKind kind { DocumentKind::Note };
    Time modified;
};

struct FileSummary {
    Path path;
    std::string title;
    std::string title_folded;
    // The text searched, folded by `fold_for_search`: one line per note block or map
    // node, joined by "\n"; a line may itself hold line feeds, so lines are found
    // through `line_starts` only. The text as written is given back by `text()` and
    // `line()`, from what folding changed (see `case_differences`).
    std::string text_folded;
    std::string unfolded;
    std::vector<std::uint32_t> line_starts;
    std::vector<mindmap::NodeKey> line_keys; // maps: the node of each line
    std::vector<std::uint32_t> tagged_lines; // notes: lines that carry a tag, ascending
    // Notes: where in the text of the tagged lines a link's text or code holds a "#",
    // which opens no tag; ascending.
    std::vector<std::uint32_t> untagged_hashes;
    Time modified;
    DocumentKind kind { DocumentKind::Note };

    std::size_t line_count() const { return line_starts.size(); }
    // The offsets of the line as [start, end), without its line feed.
    std::pair<std::size_t, std::size_t> line_range(std::size_t index) const;
    // As written.
    std::string line(std::size_t index) const;
    std::string text() const;
    std::string text_range(std::size_t from, std::size_t to) const;
    // Keeps `written` folded, with what folding changed.
    void set_text(std::string_view written);
};

using SharedSummary = std::shared_ptr<FileSummary const>;

// Lower-cases without changing the length or any character's offset, so a match found
// in the folded text is valid in the original.
std::string fold_for_search(std::string_view text);

// Never fails: a file that cannot be read or parsed gives a summary without lines.
FileSummary load_file(Path const& path, DocumentKind kind, Time modified);

// Loads the files one after the other on the calling thread, in order.
std::vector<SharedSummary> load_files(std::vector<FileStamp> files);

}

namespace library::search {

// At most one worker per 16 files and never more than the processors; fewer than two
// means the caller's thread does the work alone.
std::size_t worker_count(std::size_t files, std::size_t processors);

// The summaries of the files in input order, loaded on worker threads when there are
// enough files. Blocking; may throw when a worker cannot be started.
std::vector<SharedSummary> load_index(std::vector<FileStamp> files);

// One index load as it travels back to the application: the paths that were asked
// for travel with it, so their loading marks are cleared even when the load failed.
struct IndexLoad {
    std::vector<Path> requested;
    std::vector<SharedSummary> summaries; // in input order; empty when the load failed
};

// The job the index task runs on the blocking pool, on its own thread (the application
// gives the pool jobs of a few hundred files, side by side): never throws.
IndexLoad run_index_load(std::vector<FileStamp> files);

// The index load as a task on the blocking pool. A job that never runs still answers,
// with the requested paths and no summaries.
kit::core::Task<IndexLoad> index_task(std::vector<FileStamp> files);

}
