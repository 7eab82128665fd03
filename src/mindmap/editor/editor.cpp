/*
 * Sets up a map's editing state, tracks whether it is saved, and keeps the shown boxes in step
 * with the map. Revisions decide the saved state: save_request hands out a copy of the map with
 * its revision, and the map counts as saved while saved_revision equals the current one and no
 * rename has changed anything. lay_out computes new boxes and may start a motion towards them,
 * which tick advances and end_motion clears away.
 */
#include "mindmap/editor/editor.hpp"
#include "mindmap/editor/measure_ahead.hpp"

#include "unicode/shown_name.hpp"

#include <atomic>

namespace mindmap::editor {

namespace {

// Only map editors take these, so a save's answer names its editor.
std::atomic<std::uint64_t> document_counter { 1 };

}

std::string map_name(std::optional<Path> const& path)
{
    if (!path)
        return "Untitled";
    return unicode::shown_name(path->stem().native());
}

// The id is the counter's old value, so the first editor gets 1 and no editor gets the default 0.
// Relaxed order is enough, as the ids only need to differ. The measurer must be set before the
// body runs, because start_over lays the map out.
MapEditor::MapEditor(Map map_, std::optional<Path> path_, std::optional<FileStamp> known_, std::shared_ptr<layout::Measurer> measurer)
    : map(std::move(map_))
    , find_input(kit::core::Id::unique())
    , rename_input(kit::core::Id::unique())
    , path(std::move(path_))
    , known(known_)
    , document_id(document_counter.fetch_add(1, std::memory_order_relaxed))
    , m_measurer(std::move(measurer))
{
    start_over();
}

bool MapEditor::has_unsaved_changes() const
{
    // An empty saved_revision differs from any revision, so such a map counts as unsaved.
    return saved_revision != revision || rename_pending();
}

// An added node counts at once, even before any text is typed. For an existing one, typing the old
// text back makes the rename no longer pending.
bool MapEditor::rename_pending() const
{
    if (!rename)
        return false;
    if (rename->created || !map.is_live(rename->node))
        return true;
    auto const& node = map.node(rename->node);
    return node.text != rename->old_text || node.bold != rename->old_bold;
}

void MapEditor::replace_map(Map map_, std::optional<FileStamp> known_)
{
    // Two missing stamps do not count as the same file, so the map is then replaced.
    bool same_file = known && known_ && known->value == known_->value;
    known = known_;
    if (same_file)
        return;
    map = std::move(map_);
    start_over();
}

void MapEditor::revert_to(Map map_, std::optional<FileStamp> known_)
{
    commit_rename();
    known = known_;
    begin_change();
    map.take_contents(std::move(map_));
    // A map already as its file is has nothing to take back.
    (void)record_change_if_any();
    // Must follow the recording, which can move the revision on.
    saved_revision = revision;
    // The old selection may name nodes that the file's content does not have.
    selected = { map.main_topic() };
    focused = map.main_topic();
    selected_connection.reset();
    lay_out();
}

void MapEditor::start_over()
{
    selected = { map.main_topic() };
    focused = map.main_topic();
    history = {};
    pending.reset();
    saved_revision = 0;
    revision = 0;
    next_revision = 1;
    // A map that opens shows at once; nothing grows in.
    lay_out();
    // The layout may have started a motion from the boxes shown before, so it is dropped again
    // here.
    end_motion();
}

void MapEditor::end_motion()
{
    motion.reset();
    // With no departing nodes to spare, measurements of nodes no longer in the map are released.
    measure_cache.prune(map);
}

SaveRequest MapEditor::save_request(SaveMode mode, bool in_notebook)
{
    // Committed before the map is copied, so the request's map and revision include the typed
    // name.
    commit_rename();
    saving = true;
    std::optional<Path> request_path = mode == SaveMode::SaveAs ? std::nullopt : path;
    // Taken now because request_path is moved from below. Without a path, as in a save-as, the
    // stamp and the notebook flag are left out.
    bool with_path = request_path.has_value();
    return SaveRequest {
        .known = with_path && known ? std::optional(known->value) : std::nullopt,
        .map = map,
        // An untitled map is offered under its main topic, the name its file will get.
        .name = path ? map_name(path) : map.text_of(map.main_topic()),
        .path = std::move(request_path),
        .source = path,
        .document_id = document_id,
        .revision = revision,
        .in_notebook = with_path && in_notebook,
        .rename_to_title = false,
    };
}

void MapEditor::lay_out(std::vector<mindmap::motion::Shift> const& shifts)
{
    auto ahead = MeasuredAhead::of(map, measure_cache, *m_measurer);
    auto next = layout::lay_out_for_export(map, measure_cache, map.shape, ahead ? *ahead : *m_measurer);
    // The running motion is taken out so the new one can start from what it shows. If no new one
    // starts, the boxes jump to their places.
    auto running = std::exchange(motion, std::nullopt);
    // Both ends count: undoing a paste of thousands of nodes would glide them all out.
    if (map.slot_count() <= mindmap::motion::MAX_SLOTS && boxes.boxes.size() <= mindmap::motion::MAX_SLOTS) {
        auto now = Clock::now();
        motion = mindmap::motion::targets(running ? &*running : nullptr, boxes, next, map, now);
        if (motion) {
            mindmap::motion::apply_shifts(*motion, map, shifts);
            mindmap::motion::animate(*motion, map, next, rename ? std::optional(rename->node) : std::nullopt, motion->started);
        }
    }
    // Only now, since the motion above needed the old boxes as its start.
    boxes = std::move(next);
    // Departing nodes keep their measurements while the motion still draws them.
    std::vector<NodeId> departing;
    if (motion)
        for (auto const& d : motion->departing)
            departing.push_back(d.id);
    measure_cache.prune(map, departing);
    refresh_find();
    if (rename)
        rename->laid_out = true;
}

void MapEditor::tick(Clock::time_point now)
{
    if (camera.glide)
        camera.advance(now);
    if (motion && !mindmap::motion::animate(*motion, map, boxes, rename ? std::optional(rename->node) : std::nullopt, now))
        end_motion();
}

// selected_connection is left alone: the focus set here already keeps the connection commands from
// using it.
void MapEditor::select_only(NodeId node)
{
    selected = { node };
    focused = node;
}

MapTask focus_text_input(kit::core::Id const& id) { return kit::core::focus(id); }

MapTask select_text_input(kit::core::Id const& id) { return kit::core::select_all(id); }

MapTask operation_task(MapTask first, MapTask second) { return std::move(first).chain(std::move(second)); }

}
