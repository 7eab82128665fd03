/*
 * Applies what the pointer did on the map canvas to the editor's selection, map and camera.
 * `handle_canvas_event` first ends the note preview and the open rename where the event calls for
 * it, then visits the one handler for the event's kind, which returns the task to run. Handlers
 * that create a node open a change and leave it open for the rename that follows, while `drop`
 * opens and closes its own. A change has to begin before the map is touched.
 */
#include "base/overloaded.hpp"
#include "mindmap/canvas/hit.hpp"
#include "mindmap/editor/editor.hpp"


namespace mindmap::editor {

namespace {

// The largest id left, as the focus after a toggle took the focused node out.
std::optional<NodeId> last_of(std::set<NodeId> const& ids)
{
    if (ids.empty())
        return std::nullopt;
    // The set is ordered, so its last element is the largest id.
    return *ids.rbegin();
}

}

MapTask MapEditor::handle_canvas_event(MapCanvasEvent event)
{
    using E = MapCanvasEvent;
    bool const resized = std::holds_alternative<E::Resized>(event.value);
    // Clearing here is also how a `NotePreview` event without a node ends the preview; its handler
    // only ever sets one.
    if (!resized)
        note_preview = {};
    bool const keeps_rename = resized || std::holds_alternative<E::Rename>(event.value) || std::holds_alternative<E::NotePreview>(event.value)
        || std::holds_alternative<E::Pan>(event.value) || std::holds_alternative<E::ZoomAt>(event.value);
    // This comes before the visit, so that a handler changes the selection or the map only after
    // the rename is dealt with.
    if (!keeps_rename)
        commit_rename();

    // A new empty floating topic at the point, named by a rename that records it.
    auto add_topic = [&](MapPoint point) {
        // The change stays open on return, so a caller may add to it but has to go on to
        // `start_rename`.
        begin_change();
        NodeId topic = map.add_node("", Side::Right);
        map.roots.push_back({ point.x, point.y, topic });
        return topic;
    };

    // The event is visited as an lvalue, which the handlers' non-const references need, and every
    // handler must return a `MapTask`.
    return std::visit(base::Overloaded {
                          [&](E::Select& e) {
                              if (e.node) {
                                  select_only(*e.node);
                              } else {
                                  selected.clear();
                                  focused.reset();
                              }
                              selected_connection.reset();
                              return MapTask::none();
                          },
                          [&](E::Toggle& e) {
                              // `erase` returns how many it removed, so 0 means the node was not
                              // selected and is to be added. Taking out a node that lacks the
                              // focus leaves the focus where it is.
                              if (selected.erase(e.node)) {
                                  if (focused == e.node)
                                      focused = last_of(selected);
                              } else {
                                  selected.insert(e.node);
                                  focused = e.node;
                              }
                              return MapTask::none();
                          },
                          [&](E::SelectNodes& e) {
                              if (!e.additive)
                                  selected.clear();
                              // An empty additive list changes nothing, while an empty plain one
                              // clears both selection and focus.
                              if (!e.additive && e.nodes.empty())
                                  focused.reset();
                              for (NodeId id : e.nodes) {
                                  selected.insert(id);
                                  // The last node of the list ends up with the focus, even if it
                                  // was selected before.
                                  focused = id;
                              }
                              return MapTask::none();
                          },
                          [&](E::Rename& e) { return start_rename(e.node, RenameOf::Existing); },
                          [&](E::OpenNote& e) {
                              if (map.is_live(e.node))
                                  select_only(e.node);
                              return MapTask::none();
                          },
                          [&](E::NotePreview& e) {
                              if (e.node)
                                  note_preview = { NotePreviewState::Phase::Loading, *e.node, nullptr };
                              return MapTask::none();
                          },
                          [&](E::AddTopic& e) { return start_rename(add_topic(e.point), RenameOf::Created); },
                          [&](E::Drop& e) {
                              drop(e);
                              return MapTask::none();
                          },
                          [&](E::AddChild& e) {
                              // Checked before `begin_change`, so that a parent already gone
                              // leaves no change open.
                              if (!map.is_live(e.parent))
                                  return MapTask::none();
                              begin_change();
                              NodeId child = map.add_node("", e.side);
                              map.attach(child, e.parent, std::nullopt, e.side);
                              return start_rename(child, RenameOf::Created);
                          },
                          [&](E::SelectConnection& e) {
                              // A selected connection leaves no node selected or focused.
                              selected.clear();
                              focused.reset();
                              // The order of the ends does not matter to the drawing:
                              // `draw_selection` matches the connection either way round.
                              selected_connection = { e.from, e.to };
                              return MapTask::none();
                          },
                          [&](E::ConnectionMenu& e) {
                              selected.clear();
                              focused.reset();
                              selected_connection = { e.from, e.to };
                              return MapTask::none();
                          },
                          [&](E::Connect& e) {
                              connect_to({ e.from }, e.to);
                              if (map.is_live(e.to))
                                  select_only(e.to);
                              return MapTask::none();
                          },
                          [&](E::AddConnectedTopic& e) {
                              if (!map.is_live(e.from))
                                  return MapTask::none();
                              NodeId topic = add_topic(e.point);
                              // Added while the change from `add_topic` is still open, so topic
                              // and connection belong to the same change.
                              map.connections.push_back({ e.from, topic, Heads::One });
                              return start_rename(topic, RenameOf::Created);
                          },
                          [&](E::NodeMenu& e) {
                              // A right-click keeps a multiple selection it falls into.
                              if (e.node && !selected.contains(*e.node))
                                  select_only(*e.node);
                              return MapTask::none();
                          },
                          [&](E::Pan& e) {
                              // A glide left running would overwrite the pan at its next frame.
                              camera.glide.reset();
                              // Pixels become map units, 30 px at zoom 0.5 being 60, and the
                              // centre moves against the drag so that the map follows it.
                              camera.x -= e.dx / camera.zoom;
                              camera.y -= e.dy / camera.zoom;
                              return MapTask::none();
                          },
                          [&](E::ZoomAt& e) {
                              camera.glide.reset();
                              zoom_at(e.factor, e.x, e.y);
                              return MapTask::none();
                          },
                          [&](E::Resized& e) {
                              // A viewport that goes back to 0 by 0 counts as unsized, so the next
                              // real size is a first one again and refits the map. Other resizes
                              // keep centre and zoom.
                              bool first = !camera.has_viewport() && (e.width != 0 || e.height != 0);
                              camera.viewport_width = e.width;
                              camera.viewport_height = e.height;
                              if (first) {
                                  // The fit is set without a glide, so the map appears in place.
                                  if (auto fit = zoom_to_fit()) {
                                      camera.x = fit->x;
                                      camera.y = fit->y;
                                      camera.zoom = fit->zoom;
                                  }
                                  camera.glide.reset();
                                  // Runs after the fit, since the reveal starts from
                                  // `camera.base()`. The slot is emptied first, and with the
                                  // viewport now sized the reveal does not fill it again.
                                  if (auto waiting = std::exchange(waiting_reveal, std::nullopt))
                                      waiting->readably ? reveal_node_readably(waiting->node) : reveal_node(waiting->node);
                              }
                              return MapTask::none();
                          },
                      },
        event.value);
}

// Moves the dragged node, and any others that go with it, as one change. After `begin_change` each
// way out either records or discards it.
void MapEditor::drop(MapCanvasEvent::Drop const& e)
{
    auto moving = mindmap::canvas::dragged_nodes(map, selected, e.node, e.move_selection);
    begin_change();
    auto const* dragged = boxes.find(e.node);
    if (!dragged) {
        // Without the dragged node's box there is nothing to measure the shift from.
        discard_change();
        return;
    }
    // The ghosts were drawn this far from the nodes' boxes when they were let go.
    float shift_x = e.point.x - (dragged->x + dragged->width * 0.5f);
    float shift_y = e.point.y - (dragged->y + dragged->height * 0.5f);
    bool free = std::holds_alternative<Placement::Free>(e.placement.to);
    std::optional<NodeId> previous; // the last node moved
    std::vector<mindmap::motion::Shift> shifts;
    for (NodeId id : moving) {
        // Stays empty in a free drop for a node that has no box, which is then passed over.
        std::optional<Placement> placement;
        // A node centred at x = 140 and dropped at 300 gives a shift of 160, so another of the
        // group centred at 200 lands at 360.
        if (free) {
            // The group keeps its shape around the dragged node.
            if (id == e.node)
                placement = e.placement;
            else if (auto const* box = boxes.find(id))
                placement = Placement(Placement::Free { box->x + box->width * 0.5f + shift_x, box->y + box->height * 0.5f + shift_y });
        } else if (!previous) {
            // If `move_node` refuses this node, `previous` stays empty and the next one tries the
            // drop's own place.
            placement = e.placement;
        } else {
            // Side by side after the node moved before, in tree order.
            std::optional<Side> side;
            // Taking the side from the branch the last node landed in keeps the group together on
            // one side of the map.
            if (auto branch = map.branch_of(*previous))
                side = map.node(*branch).side;
            // `std::get` throws unless the placement is `Under`, so another kind beside `Free`
            // would need its own case above.
            auto parent = std::get<Placement::Under>(e.placement.to).parent;
            // The position is read afresh for each node, as earlier moves may have shifted the
            // siblings: after a node at position 2 the next goes to 3.
            placement = Placement(Placement::Under { parent, *map.child_position(*previous) + 1, side });
        }
        if (placement && map.move_node(id, *placement)) {
            previous = id;
            shifts.push_back({ id, shift_x, shift_y });
        }
    }
    // No node moved, so the change is dropped and selection and focus stay as they were.
    if (!previous) {
        discard_change();
        return;
    }
    // The whole group ends up selected, including nodes whose move was refused.
    selected = std::set<NodeId>(moving.begin(), moving.end());
    selected.insert(e.node);
    focused = e.node;
    record_change();
    // Layout comes last: the boxes read in the loop have to be those from before the drop, which
    // the shifts are measured against.
    lay_out(shifts);
}

}
