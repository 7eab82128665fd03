#pragma once

#include "dates/dates.hpp"
#include "library/tree.hpp"
#include "mindmap/key.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit::core {
template<typename M>
class Task;
}

namespace note::doc {
struct Block;
}

// The todos of notes, and what else one read of a notebook file gives the side views:
// a note's own tags and wiki links, a map's node links to notes, the board flag.
namespace library::todos {

// One checklist item of a note.
struct Todo {
    std::string text; // date tokens and trailing tags removed, trimmed; never empty
    std::string text_lower;
    std::vector<std::string> tags; // as first written, each once
    std::size_t mark { 0 }; // the byte between "[" and "]" in the file
    std::size_t index { 0 }; // of its box among the note's boxes outside quotes
    // The last heading above it, trimmed and without trailing tags.
    std::shared_ptr<std::string const> heading;
    std::optional<dates::Date> due;
    bool checked { false };
    std::uint8_t depth { 0 }; // 0 in a top-level list
};

struct NodeLink {
    mindmap::NodeKey key;
    std::string name; // the link's key (library/link_keys.hpp)

    bool operator==(NodeLink const&) const = default;
};

// What one read of a file found. A file that cannot be read or parsed gives every
// list empty.
struct FileScan {
    Path path;
    Time modified;
    std::vector<std::string> links; // link keys (library/link_keys.hpp), each once
    std::vector<NodeLink> node_links; // maps only, in node order
    std::vector<std::string> tags; // notes only: outside todos, as first written
    std::vector<Todo> todos;
    std::size_t todo_count { 0 }; // boxes outside quotes, also those that gave no todo
    bool board { false };
};

struct ScanFile {
    Path path;
    Time modified;
};

// The scan of a note's text, and of a map file's bytes.
FileScan scan_note(Path path, Time modified, std::string_view text);
FileScan scan_map(Path path, Time modified, std::string_view bytes);

// Reads each file and scans it as a map ("tovra") or else as a note, in input order.
// Blocking.
std::vector<FileScan> scan(std::span<ScanFile const> files);

// A todo's text cleaned as the scan cleans it: the last due date, the tags, and the
// text without date tokens and trailing tags, trimmed. A byte 0xFF (never in UTF-8)
// stands for a "#" of a link's text: it opens no tag and is "#" again in the result.
struct CleanText {
    std::string text;
    std::vector<std::string> tags;
    std::optional<dates::Date> due;
};
CleanText clean_todo_text(std::string text);

// What a scan task answers: the paths it was given travel with it, so whoever asked
// can clear its marks also when the job failed and brought no scans.
struct NotebookScan {
    std::vector<Path> requested;
    std::vector<FileScan> scans; // empty when the job failed
};

// `scan` on the blocking pool.
kit::core::Task<NotebookScan> task(std::vector<ScanFile> files);

// Ticks or unticks, in a note open in a pane, the todo that a scan found as the
// `index`-th box with `text`. The block that holds it is the `index`-th todo block
// when that block still reads `text` once cleaned, else the first todo block that
// does, so edits not yet saved above it never tick another item. Gives false when
// the file must be changed instead: the note is shown as Markdown source, or no
// block holds the todo. `toggle` sends the pane's undoable toggle edit for a block.
bool set_checked_in_doc(std::span<std::shared_ptr<note::doc::Block> const> blocks, bool shows_source, std::size_t index,
    std::string_view text, bool checked, std::function<void(std::size_t block)> const& toggle);

}
