#pragma once

// What the todo scans found in the files of the open notebooks, and the lists derived
// from all files at once: the notes with todos, the backlinks, the note names and the
// tags. The scans are kept per path; the derived lists are rebuilt from them, for the
// files whose scan changed only while the library's files stay the same, and over other
// files a few at a time, in steps, while the lists of the last rebuild stay in use.

#include "base/paths.hpp"
#include "library/linked_note.hpp"
#include "library/todos.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace app::indexes {

using SharedNotebook = std::shared_ptr<library::NotebookIndex const>;
using TodoList = std::shared_ptr<std::vector<library::todos::Todo> const>;
using TagList = std::shared_ptr<std::vector<std::string> const>;

// What the todo scan found in one file.
struct FileScan {
    TodoList todos; // in file order, never null
    std::vector<std::string> link_names; // wiki-link keys (library/link_keys.hpp)
    std::vector<library::todos::NodeLink> node_links; // maps only
    TagList tags; // the file's own tags as written, never null
    library::Time modified {}; // the tree entry's time the scan was asked for
    std::size_t checklist_count { 0 };
    bool board { false };

    static FileScan of(library::todos::FileScan scan);
    // The same lists (by identity for the shared ones), so nothing derived from it changed.
    bool operator==(FileScan const&) const = default;
};

// One file of the library with at least one todo.
struct NoteTodos {
    library::Path path;
    std::string name; // the tree entry's
    TodoList todos;
    TagList tags;
    std::size_t unchecked { 0 };
};

// A file that links to a name: from one of a map's nodes, or from the file itself.
struct Backlink {
    bool from_node { false };
    std::uint64_t node_key { 0 }; // when from a node
    // The source's path as text: a path's copy also copies the list of its parts, and
    // the index holds one of these for every link of the library.
    std::string source;

    bool operator==(Backlink const&) const = default;
};

// The todo block under the caret of a note shown in a pane.
struct TodoAtCaret {
    library::Path path;
    std::size_t ordinal { 0 }; // among the note's todo blocks
    std::size_t count { 0 }; // the note's todo blocks

    bool operator==(TodoAtCaret const&) const = default;
};

// A todo by its note and the offset of its checkbox mark.
using TodoKey = std::pair<library::Path, std::size_t>;
struct TodoKeyLess {
    bool operator()(TodoKey const& a, TodoKey const& b) const
    {
        if (auto order = base::paths::compare(a.first, b.first); order != 0)
            return order < 0;
        return a.second < b.second;
    }
};

struct IndexBuild;

template<typename T>
using PathMap = std::unordered_map<library::Path, T, base::paths::Hash, base::paths::Equal>;
using PathSet = std::unordered_set<library::Path, base::paths::Hash, base::paths::Equal>;

struct TodoIndex {
    // Every file of the library whose scan has a todo, in the library's file order.
    std::vector<NoteTodos> notes_with_todos;
    std::optional<TodoAtCaret> todo_at_caret;
    // The resolved todo under the caret: kept out of the todo lists while it is written.
    std::optional<TodoKey> todo_held_out;
    PathMap<FileScan> files;
    // Files whose scan runs.
    PathSet scanning;
    // By lower-cased link target name.
    std::unordered_map<std::string, std::vector<Backlink>> backlinks;
    // The lower-cased names of the notes of the library.
    std::unordered_set<std::string> note_names;
    bool note_names_ready { false };
    // The distinct tags of all scanned files, one spelling each, sorted by lower case.
    TagList tags { std::make_shared<std::vector<std::string> const>() };
    // For a lower-cased tag or tag prefix: the files that carry it or a tag under it.
    std::unordered_map<std::string, std::size_t> tag_counts;
    // The first scan answer was merged.
    bool scanned_once { false };
    // Raised whenever the scans or the lists made from them change, so what is made from
    // the index knows when to make it again without going through it.
    std::uint64_t revision { 0 };
    // Each todo ticked or unticked from a list a moment ago: when it was last clicked,
    // and whether it stands among the open todos meanwhile. It stays in the list it was
    // clicked in, so the row under the pointer is still the one clicked.
    struct RecentCheck {
        std::chrono::steady_clock::time_point at {};
        bool open { true };
    };
    std::map<TodoKey, RecentCheck, TodoKeyLess> recently_checked;

    // What the derived lists were built from, so the next rebuild over the same files
    // of the library redoes only the files whose scan changed.
    struct Built {
        std::vector<SharedNotebook> notebooks; // keeps `walk` alive
        // The library's files in order; empty when a path came twice (nested
        // notebooks), so the next rebuild is a whole one.
        std::vector<library::TreeEntry::File const*> walk;
        PathMap<std::size_t> order; // of each path in `walk`
        std::vector<std::size_t> todo_orders; // of each of `notes_with_todos`
        // Of each source of `backlinks`, list by list.
        std::unordered_map<std::string, std::vector<std::size_t>> backlink_orders;
        PathMap<FileScan> scans;
        // By lower-cased tag: each spelling with the number of files that write it so.
        std::map<std::string, std::map<std::string, std::size_t>> spellings;
    };
    Built built;
    // The rebuild in steps under way, if any.
    std::shared_ptr<IndexBuild> building;
    std::uint64_t rebuilds_started { 0 };
    // The files of the last rebuild by name, for resolving the links of the backlinks
    // as opening them does.
    library::LinkResolver resolver;

    FileScan const* scan(library::Path const& path) const;
    // A note whose front matter shows it as a board.
    bool is_board(library::Path const& path) const;
    // An unchecked todo is open unless it is held out or was unticked in Completed a
    // moment ago; a checked one only while it was ticked a moment ago among the open
    // ones (and is not held out).
    bool is_open(library::Path const& note, std::size_t mark, bool checked) const;
    // Whether the Completed list shows it: checked, or unticked there a moment ago;
    // neither the todo being written.
    bool is_completed(library::Path const& note, std::size_t mark, bool checked) const;
    bool is_held_out(library::Path const& note, std::size_t mark) const;
    // A link target names a note of the library; before the first rebuild every one does.
    bool is_note_name(std::string const& lower_name) const;
    std::vector<Backlink> const& backlinks_to(std::string const& lower_name) const;
};

// A rebuild over other notebooks, made a few files at a time: the lists it makes wait in
// a record of their own, and take the index's place when the last file is made.
struct IndexBuild {
    std::vector<SharedNotebook> notebooks;
    // Its `built.walk` is the library's files from the start; its `files` stay empty.
    TodoIndex made;
    std::size_t made_files { 0 }; // of the walk
    bool unique { true }; // no path came twice so far
    // While a path came twice: the files made already whose scan changed since. Its end
    // starts a whole rebuild again for them.
    PathSet changed;
    // Tells the steps of this rebuild from those of one it replaced.
    std::uint64_t number { 0 };
};

// What the scans of files outside the library do at the end of a rebuild in steps.
enum class Unlisted : bool { Count, Drop };

// What a step of a rebuild gives.
struct RebuildStep {
    // The files it went through whose scan is missing or older than their tree entry,
    // and not being made.
    std::vector<library::todos::ScanFile> stale;
    bool done { true };
};

// Starts a rebuild in steps over the notebooks, in place of any under way.
void start_rebuild(TodoIndex& index, std::vector<SharedNotebook> const& notebooks);
// Makes the next files of the rebuild under way, at most `files` of them; after the last,
// its lists take the place of the index's and the files whose scans changed meanwhile
// are redone. Without a rebuild under way it does nothing.
RebuildStep rebuild_step(TodoIndex& index, std::size_t files, Unlisted unlisted);
// Whether a rebuild in steps runs over these notebooks.
bool rebuilding_over(TodoIndex const& index, std::vector<SharedNotebook> const& notebooks);
// A scan of the file changed outside `update_index`: a rebuild under way takes it in.
void scan_changed(TodoIndex& index, library::Path const& path);

// Rebuilds the backlinks, note names, notes with todos, tag counts and tags from the
// scans and the library's files in order. Over the notebooks of the last rebuild, only
// the files whose scan was added, replaced or removed since are gone through again, and
// the lists come out as a whole rebuild makes them; over others it is a rebuild in
// steps run to its end at once.
void rebuild_index(TodoIndex& index, std::vector<SharedNotebook> const& notebooks);
// Whether the last rebuild went over these notebooks (the same records) with each of
// their files once, so its places in the library's walk still hold.
bool built_over(TodoIndex const& index, std::vector<SharedNotebook> const& notebooks);
// Over the notebooks of the last rebuild, redoes the derived lists for the named files
// alone, whose scans were added, replaced or removed since, as a rebuild would make them;
// the scans of other files are left for a later rebuild. While a rebuild in steps runs
// over the notebooks, its lists take in the files it made already, and its steps the
// others. Over other notebooks it does nothing and gives false: a rebuild is needed.
bool update_index(TodoIndex& index, std::vector<SharedNotebook> const& notebooks, std::vector<library::Path> const& paths);
// Holds out the todo under the caret while its file's scan still has as many checklist
// items as the note and the item is unchecked.
void resolve_todo_at_caret(TodoIndex& index);

// While todos clicked from a list a moment ago settle, a list of notes keeps the order it
// showed them in (`before`): the file a click wrote, sorted anew by its time, would move
// another note's todo under the pointer. Gives the places in `now` in the order to show
// them: the notes shown before in their old order, then the others in theirs; as they
// stand when nothing was clicked.
std::vector<std::size_t> held_order(TodoIndex const& index, std::vector<std::string_view> const& now, std::vector<std::string_view> const& before);

// The key under which a todo's checkbox keeps its animation across the views that show it.
std::uint64_t todo_check_key(library::Path const& note, std::size_t index);

// A note is known as a board when its last scan found its front matter asking for one.
std::function<bool(library::Path const&)> board_lookup(TodoIndex const& index);
// The notes known as boards, for a lookup away from the index (another thread's).
PathSet board_notes(TodoIndex const& index);

}
