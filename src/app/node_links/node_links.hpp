#pragma once

// The note links of map nodes: the four commands on the focused node's link, the
// candidates of both note-link pickers, following a wiki link from a note, and the
// preview of a node's linked note.

#include "app/base/loaded.hpp"
#include "app/base/msg/linked_note_created.hpp"
#include "app/base/message.hpp"
#include "app/indexes/library_model.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "app/base/pane_address.hpp"
#include "fuzzy/fuzzy.hpp"
#include "mindmap/mindmap.hpp"
#include "settings/settings.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace command {
struct Command;
}
namespace app {
struct App;
}
namespace mindmap::editor {
struct MapMessage;
}
namespace note {
struct NoteMessage;
}

namespace app::node_links {

// One row of a note-link picker.
struct LinkCandidate {
    std::string name; // the file stem
    std::string label; // its folder within its notebook
    std::string name_lower;
    std::uint8_t kind { 0 }; // 0 a map, 1 a note, 2 a note shown as a board
    bool unsaved { false }; // its row shows the dot

    bool operator==(LinkCandidate const&) const = default;
};

// A picker's row for the candidate: its name, its label beside it and its kind's icon;
// the query matches the label too.
fuzzy::FilterEntry filter_entry(LinkCandidate candidate);

// The folder of a document within its open notebook, after the notebook's name as
// `name` asks; empty outside every open notebook.
std::string note_label(std::vector<indexes::SharedNotebook> const& notebooks, Path const& path, sidebar::NotebookName name);

// What `link-to-note` offers: every note of the open notebooks, and the link text a
// node stores for each (its name, with its folders when another note shares the name).
struct NoteLinkChoices {
    std::vector<LinkCandidate> candidates;
    std::vector<std::string> links;
};
// `is_board` tells the notes shown as boards, whose rows show the board icon; the
// `unsaved` ones show the dot.
NoteLinkChoices note_link_choices(std::vector<indexes::SharedNotebook> const& notebooks, std::function<bool(library::Path const&)> const& is_board,
    sidebar::UnsavedDocuments const& unsaved);

// Gives the "[[" picker of the note shown in the pane fresh candidates (maps and notes,
// the note itself too), each with the text that opens it from the note, its query kept.
void link_candidates(App& app, PaneAddress address);

// The pane shows its map with nothing over it and the map has a focused node.
bool focused_map_ready(App const& app, PaneAddress address);
// Runs the command table's node link kinds (`LinkKind`) for a pane whose map is ready;
// none for every other command or pane, which the map editor then gets.
std::optional<Task> run_command(App& app, PaneAddress address, ::command::Command command);
// Opens the node's linked note in the pane or a split; a link that names no note makes it.
Task open_linked_note(App& app, PaneAddress address, mindmap::NodeId node, OpensIn where);
// The folder of the open notebook holding the pane's document, else the first one.
std::optional<Path> pane_notebook(App const& app, PaneAddress address);

// Follows a wiki link ("[[" and the target) activated in the note the pane shows.
Task open_link_target(App& app, PaneAddress address, std::string_view target);
// What a pane's note asks of the note links, answered here: none when it is not theirs.
std::optional<Task> route_note_message(App& app, PaneAddress address, note::NoteMessage const& message);
// The preview task a hover over a node with a linked note starts, or the linked note a
// double click opens; none for any other map message.
std::optional<Task> route_map_message(App& app, PaneAddress address, mindmap::editor::MapMessage const& message);

// Waits half a second, then reads the note for the preview of the hovered node.
Task load_note_preview(PaneAddress address, mindmap::NodeId node, Path path);

// The note made from a node: the node links to it when the pane still shows that map.
Task on_node_note_created(App& app, PaneAddress address, std::uint64_t document, mindmap::NodeKey key, FileResult<Path> const& result);
// A linked note made for a link that named none, and a note made for a wiki link.
Task on_linked_note_created(App& app, PaneAddress address, OpensIn where, FileResult<Path> const& result);
Task on_note_created(App& app, PaneAddress address, FileResult<Path> const& result, std::string_view headline);
// Links rewritten after a note moved: the notebooks are read again.
Task on_links_updated(App& app, FileResult<std::vector<library::Rewritten>> const& result);

}
