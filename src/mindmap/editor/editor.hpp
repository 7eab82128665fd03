#pragma once

// The editing state of one open map: the map with its undo history and
// revisions, the selection, a rename in progress, the camera, the find bar, the
// in-map picker, the layout's boxes and measurements, and the file it belongs
// to. Every map operation acts on it on the main thread and hands slow or
// outside work back as tasks.

#include "command/command.hpp"
#include "kit/core/id.hpp"
#include "kit/core/task.hpp"
#include "mindmap/editor/camera.hpp"
#include "mindmap/editor/canvas_event.hpp"
#include "mindmap/editor/map_find.hpp"
#include "mindmap/editor/picker.hpp"
#include "mindmap/history/history.hpp"
#include "mindmap/layout/layout.hpp"
#include "mindmap/layout/measure.hpp"
#include "mindmap/mindmap.hpp"
#include "mindmap/motion/motion.hpp"
#include "note/doc.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace mindmap::file {
class MapFileError;
}

namespace mindmap::editor {

struct MapMessage;
struct SavedMap;
// Nothing (the save was not made), an error, or the saved state (message.hpp).
using SaveAnswer = std::variant<std::monostate, file::MapFileError, SavedMap>;

// The headlines of a map's failed save and of a new map that could not be made.
inline constexpr std::string_view SAVE_FAILED = "Could not save the mind map";
inline constexpr std::string_view CREATE_FAILED = "Could not create the mind map";
using MapTask = kit::core::Task<MapMessage>;
using Path = std::filesystem::path;

// What the storage code knew of the file when it last read or wrote it: a
// 64-bit value and what kind of value it is.
struct FileStamp {
    std::uint64_t value { 0 };
    std::uint8_t kind { 0 };
    bool operator==(FileStamp const&) const = default;
};

// Whether a rename names a node that was there or one just added for it.
enum class RenameOf : std::uint8_t { Existing, Created };

// A node rename in progress. The node already holds the typed text; the old
// text and bold flag are kept for taking the rename back.
struct PendingRename {
    std::string old_text;
    NodeId node { 0 };
    bool old_bold { false };
    bool created { false }; // the node was added for the rename
    bool laid_out { false }; // the boxes are of the node's text as it stands
    bool pasted_nodes { false }; // lines pasted into the name added nodes
};

// A save in place (a draft still asks for its place), or one that asks for a new place.
enum class SaveMode : std::uint8_t {
    Save,
    SaveAs,
};

// The self-contained copy a save task writes the file from.
struct SaveRequest {
    std::optional<std::uint64_t> known; // only with a path
    Map map;
    std::string name;
    std::optional<Path> path; // none for save-as
    std::optional<Path> source; // the map's file, the name a save-as starts from
    std::uint64_t document_id { 0 };
    std::uint64_t revision { 0 };
    bool in_notebook { false }; // only with a path
    bool rename_to_title { false }; // never set here; the storage code's own
};

// A linked note as the preview card shows it.
struct NotePreview {
    Path path;
    std::vector<note::doc::SharedBlock> blocks;
};

// The preview of a node's linked note: closed, loading, or shown.
struct NotePreviewState {
    enum class Phase : std::uint8_t { Closed, Loading, Shown };
    Phase phase { Phase::Closed };
    NodeId node { 0 };
    std::shared_ptr<NotePreview const> preview; // while shown
};

// "Untitled" without a path, else the file name without its extension as titles show it.
std::string map_name(std::optional<Path> const& path);

class MapEditor {
public:
    // The measurer lays the map out; the application passes the text engine's.
    MapEditor(Map map, std::optional<Path> path, std::optional<FileStamp> known, std::shared_ptr<layout::Measurer> measurer);

    bool has_unsaved_changes() const;
    bool rename_pending() const;
    // The file was read again: a different file state replaces the map and its
    // history; the same state only takes the new stamp.
    void replace_map(Map map, std::optional<FileStamp> known);
    // Revert to Saved: the map takes the file's content as one undo step, a rename in
    // progress committed first, and counts as saved with the file's stamp.
    void revert_to(Map map, std::optional<FileStamp> known);
    SaveRequest save_request(SaveMode mode, bool in_notebook);

    // Lays the map out again, starts the motion from what was shown to the new
    // boxes and releases the measurements of removed nodes that no motion shows.
    void lay_out(std::vector<mindmap::motion::Shift> const& shifts = {});
    // What the canvas shows and hit-tests: the motion's frame while one runs.
    layout::NodeBoxes const& shown_boxes() const { return motion ? motion->shown : boxes; }
    // A layout motion or a camera glide runs, so animation frames are wanted.
    bool is_animating() const { return motion || camera.glide; }
    // One animation frame: the camera glide, then the motion, which ends (and
    // releases what it kept) once it has reached its last frame.
    void tick(Clock::time_point now);

    // Undo history (app/history).
    void begin_change();
    void record_change();
    // The same, but a change that left the map as it was is no step: false then.
    bool record_change_if_any();
    void discard_change();
    // Puts the map, focus and selection back as the pending change found them.
    void revert_change();
    void undo();
    void redo();

    // Renaming a node in place.
    MapTask start_rename(NodeId node, RenameOf of);
    MapTask start_rename_with_text(std::string text);
    void set_rename_text(NodeId node, std::string text);
    void commit_rename();
    void abandon_rename(PendingRename rename);
    void cancel_rename();

    // Camera and zoom.
    void zoom_at(float factor, float px, float py);
    void zoom_by(float factor);
    void actual_size();
    std::optional<CameraView> zoom_to_fit() const;
    void move_camera(CameraView target);
    // Pans the node into view. A canvas not given its size yet reveals it once the
    // size comes and the map has been fitted to it.
    void reveal_node(NodeId node);
    // As `reveal_node`; a camera below READABLE_ZOOM first goes to actual size around it.
    void reveal_node_readably(NodeId node);
    void reveal_match();

    // Find bar.
    MapTask find(FindEvent event);
    void run_find(bool from_focus);
    // Runs an open find again after the map changed, keeping its current node.
    void refresh_find();

    // Selects only this node.
    void select_only(NodeId node);

    // The pane's message handler: runs the operation each message names.
    MapTask update(MapMessage message);
    MapTask run_command(command::Command command);
    void navigate(command::Direction direction);
    void set_style(LineStyle lines, NodeShape shape);
    // A failure shows in the pane's notice under `title`.
    void handle_file_result(SaveAnswer answer, std::string_view title = SAVE_FAILED);
    void handle_picker(PickerEvent event);
    void handle_picker_key(PickerKey key);
    bool connection_commands_apply() const;
    // Opens "Link to a note…" for the node, with the notes' link texts and
    // their entries to match the query against.
    MapTask open_link_picker(NodeId source, std::shared_ptr<std::vector<fuzzy::FilterEntry> const> entries,
        std::shared_ptr<std::vector<std::string> const> links);

    // Edit operations.
    void delete_selection();
    void select_all();
    MapTask paste_task();
    MapTask add_child(NodeId node);
    MapTask add_sibling(NodeId node);
    void toggle_bold();
    void remove_note_link();
    MapTask connect();
    void connect_to(std::vector<NodeId> const& nodes, NodeId target);
    void follow_connection();
    void reverse_connection();
    void set_heads(Heads heads);
    void remove_connections();
    // The connections the connection commands act on, as (from, to) pairs.
    std::vector<std::pair<NodeId, NodeId>> selected_connections() const;

    // Outline text: the selected subtrees to the clipboard, pasted text in as
    // nodes under the focused node.
    MapTask copy_outline();
    void paste_outline(std::string_view text);
    // Text of several lines pasted into the name field, as the outline it is: its
    // first item's text goes into the field's text in place of the selection, that
    // item's children under the node, and the items after it follow the node in its
    // parent's list (the main topic's children for the main topic). The rename stays
    // open on the new text, and the name and the nodes are one undo step.
    void paste_into_name(std::string_view text, std::string_view field, std::size_t from, std::size_t to);

    // One pointer event of the canvas.
    MapTask handle_canvas_event(MapCanvasEvent event);

    // Sets or clears the note link of the nodes as one step.
    void set_note_links(std::vector<NodeId> const& nodes, std::optional<std::string> const& link);
    // The main topic takes the text as one step, as when the map's file is renamed.
    void rename_main_topic(std::string const& text);

    Map map;
    std::optional<std::uint64_t> saved_revision { 0 };
    mindmap::history::History history;
    std::optional<mindmap::history::MapSnapshot> pending; // its map changes are recorded in `map`
    std::uint64_t revision { 0 };
    std::uint64_t next_revision { 1 };
    MapFind find_bar;
    kit::core::Id find_input;
    layout::NodeBoxes boxes; // their generation is the layout stamp
    layout::MeasureCache measure_cache;
    std::optional<mindmap::motion::Motion> motion;
    std::optional<PendingRename> rename;
    kit::core::Id rename_input;
    std::optional<Path> path;
    std::optional<FileStamp> known;
    std::optional<std::string> notice;
    std::optional<MapPicker> picker;
    NotePreviewState note_preview;
    std::optional<NodeId> focused;
    std::set<NodeId> selected;
    std::optional<std::pair<NodeId, NodeId>> selected_connection;
    std::optional<std::pair<NodeId, NodeId>> last_follow;
    MapCamera camera;
    // A reveal asked for before the canvas had a size.
    struct WaitingReveal {
        NodeId node;
        bool readably { false };
    };
    std::optional<WaitingReveal> waiting_reveal;
    std::uint64_t document_id { 0 };
    bool saving { false };

private:
    // The editor as a map opens in it: the main topic selected, no history, nothing
    // saved or pending, laid out at once.
    void start_over();
    // Drops the motion and the measurements only it kept for departing nodes.
    void end_motion();
    // After an undo or redo.
    void show_restored_state();
    // After an undo, a redo or a rename taken back: the focused node comes into view;
    // with none, the main topic does when no node is in view (what was taken back had
    // taken the view far away, as a paste of thousands of lines does).
    void reveal_restored_selection();
    bool record(bool even_unchanged);
    // Every change and every undo or redo ends here: a map whose content is again
    // its saved one, by whatever steps, is saved at this revision.
    void settle_saved();
    // The map is as it was at the saved revision, read from the steps of one stack
    // back to it: only the slots they touched are compared.
    bool back_at_saved(std::vector<history::MapSnapshot> const& steps) const;
    void drop(MapCanvasEvent::Drop const& event);
    void reveal_node_from(NodeId node, CameraView base);

    std::shared_ptr<layout::Measurer> m_measurer;
};

// Tasks for the text inputs of renames, find and pickers.
MapTask focus_text_input(kit::core::Id const& id);
MapTask select_text_input(kit::core::Id const& id);
// The first, then the second.
MapTask operation_task(MapTask first, MapTask second);

}
