/*
 * Turns toolkit events into canvas events and into changes of the per-widget state that the draw
 * reads. A press picks a gesture, cursor moves feed it, and the release takes it out and publishes
 * its outcome. The map and the camera are not altered here: pans, zooms, selections and drops go
 * out through publish as requests. The redraw event drives the two fades and reports a changed
 * pane size. Hit tests work in map points, so window positions pass through map_point first.
 */
#include "mindmap/canvas/map_canvas.hpp"

#include "base/overloaded.hpp"
#include "kit/shell.hpp"
#include "mindmap/canvas/draw.hpp"

#include <algorithm>
#include <cmath>

namespace mindmap::canvas {

namespace {

using mindmap::editor::MapCanvasEvent;
using E = MapCanvasEvent;
using kit::mouse::Button;

// A press becomes a drag this many screen pixels away.
constexpr float DRAG_DISTANCE = 4;
constexpr float LINE_STEP = 40; // pixels per wheel line
constexpr float HANDLE_FADE_SECONDS = 0.12f;
constexpr float COLOUR_FADE_SECONDS = 0.35f;

void publish(kit::Shell& shell, decltype(MapCanvasEvent::value) value)
{
    shell.publish(kit::AnyMessage(MapCanvasEvent { std::move(value) }));
}

bool inside(kit::Rectangle const& bounds, kit::Cursor cursor)
{
    return cursor.is_over(bounds);
}

// Zero when `to` is not later than `from`, so a clock that stands still or steps back cannot run a
// fade backwards.
float seconds(kit::Instant from, kit::Instant to)
{
    return to > from ? std::chrono::duration<float>(to - from).count() : 0;
}

// Equal when both are nothing, or part, node and handle agree.
bool same_hover(NodeHit const& a, NodeHit const& b)
{
    if (a.part == NodePart::None && b.part == NodePart::None)
        return true;
    return a == b;
}

// A Near hit counts when it carries a handle; without one, a press close to a node falls through
// to the connections and the background.
bool on_node(NodeHit const& h)
{
    return h.part == NodePart::Body || (h.part == NodePart::Near && h.handle);
}

}

// A Child target passes no index and any other kind hands on its own. Without a target the point
// itself becomes the free place, so a drop at (120, 40) stays at (120, 40).
mindmap::Placement placement_of(std::optional<DropTarget> const& target, Point p)
{
    using mindmap::Placement;
    if (!target)
        return Placement(Placement::Free { p.x, p.y });
    if (target->kind == DropTarget::Kind::Child)
        return Placement(Placement::Under { target->parent, std::nullopt, target->side });
    return Placement(Placement::Under { target->parent, target->index, target->side });
}

kit::Sizing MapCanvas::size() const
{
    return draw::fill_size();
}

kit::layout::Node MapCanvas::layout(kit::Tree&, kit::Limits const& limits) const
{
    return draw::fill_layout(limits);
}

kit::Tag MapCanvas::tag() const
{
    return kit::tag_of<MapCanvasState>();
}

kit::State MapCanvas::state() const
{
    return kit::State::make<MapCanvasState>();
}

// The inverse of camera. With bounds at x 100 and 800 wide, centre.x 50 and zoom 2, window x 600
// is 100 pixels right of the middle, which is 50 map units, so map x is 100. Zoom must not be
// zero.
Point MapCanvas::map_point(kit::Rectangle const& bounds, kit::Point window_point) const
{
    return { centre.x + (window_point.x - bounds.x - bounds.width / 2) / zoom,
        centre.y + (window_point.y - bounds.y - bounds.height / 2) / zoom };
}

// With the numbers of map_point the offset is 500 - 50 * 2 = 400, and map x 100 goes back to 100 *
// 2 + 400 = 600. Change both together, or hits land away from what is drawn.
kit::Transform MapCanvas::camera(kit::Rectangle const& bounds) const
{
    kit::Point c = bounds.center();
    return { zoom, zoom, c.x - centre.x * zoom, c.y - centre.y * zoom };
}

// In map units: a pane 800 wide at zoom 2 with centre.x 50 shows map x from -150 to 250.
kit::Rectangle MapCanvas::visible_rect(kit::Rectangle const& bounds) const
{
    return { centre.x - bounds.width / (2 * zoom), centre.y - bounds.height / (2 * zoom), bounds.width / zoom,
        bounds.height / zoom };
}

std::vector<NodeId> MapCanvas::dragged(gesture::NodeDrag const& drag) const
{
    return dragged_nodes(*map, *selected, drag.node, drag.multi);
}

void MapCanvas::update(kit::Tree& tree, kit::Event const& event, kit::Layout layout, kit::Cursor cursor, kit::Shell& shell,
    kit::Rectangle const&)
{
    update_state(tree.state_as<MapCanvasState>(), event, layout.bounds(), cursor, shell);
}

// The widget is const here, as its fields are filled anew on every pass; what must last goes into
// `s`.
void MapCanvas::update_state(MapCanvasState& s, kit::Event const& event, kit::Rectangle const& bounds, kit::Cursor cursor,
    kit::Shell& shell) const
{
    namespace mouse = kit::mouse;
    std::visit(base::Overloaded {
                   [&](kit::keyboard::ModifiersChanged const& e) { s.modifiers = e.modifiers; },
                   [&](kit::keyboard::KeyPressed const& e) {
                       // Escape ends a drag with nothing changed; the release then does nothing.
                       if (e.key.is(kit::keyboard::Named::Escape) && !std::holds_alternative<gesture::Idle>(s.gesture)) {
                           // The key is captured when there was a gesture to end; with none
                           // running, Escape is left alone.
                           s.gesture = gesture::Idle {};
                           shell.capture_event();
                           shell.request_redraw();
                       }
                   },
                   [&](mouse::CursorLeft const&) {
                       // Clears the hover but not the gesture, so a drag goes on when the pointer
                       // leaves the window and comes back.
                       bool had = s.hover.part != NodePart::None || s.hovered_connection;
                       s.hover = {};
                       s.hovered_connection.reset();
                       if (s.note_hover) {
                           s.note_hover.reset();
                           publish(shell, E::NotePreview { std::nullopt });
                       } else if (had) {
                           shell.request_redraw();
                       }
                   },
                   [&](mouse::CursorMoved const& e) {
                       // While a gesture runs the hover is not recomputed, and moves are followed
                       // beyond the bounds too, since moved makes no bounds check.
                       if (std::holds_alternative<gesture::Idle>(s.gesture))
                           hover(s, bounds, cursor, shell);
                       else
                           moved(s, bounds, e.position, shell);
                   },
                   [&](mouse::ButtonPressed const& e) {
                       // This test comes before the position is dereferenced below; a cursor that
                       // is over the bounds has one.
                       if (!inside(bounds, cursor))
                           return;
                       if (e.button == Button::Left) {
                           left_press(s, bounds, *cursor.position(), shell);
                       } else if (e.button == Button::Middle) {
                           shell.capture_event();
                           auto p = *cursor.position();
                           // Recorded so that the next press is compared with this one and not
                           // with an older left click.
                           s.last_click = mouse::Click::next({ p.x - bounds.x, p.y - bounds.y }, e.button, shell.now(), s.last_click);
                           s.gesture = gesture::Panning { *cursor.position() };
                       } else if (e.button == Button::Right && std::holds_alternative<gesture::Idle>(s.gesture)) {
                           right_press(s, bounds, *cursor.position(), shell);
                       }
                   },
                   [&](mouse::ButtonReleased const& e) {
                       // A gesture does not record which button began it, so the release of either
                       // button ends the one that runs.
                       if (e.button == Button::Left || e.button == Button::Middle)
                           released(s, shell);
                   },
                   [&](mouse::WheelScrolled const& e) {
                       if (inside(bounds, cursor))
                           wheel(s, bounds, *cursor.position(), e.delta, shell);
                   },
                   [&](kit::window_event::RedrawRequested const& e) { frame(s, bounds, e.now, shell); },
                   [](auto const&) {},
               },
        event);
}

// Works out node, connection and note under the pointer afresh, then compares them with the state,
// so that a move within the same target publishes and redraws nothing. Outside the bounds all
// three are empty.
void MapCanvas::hover(MapCanvasState& s, kit::Rectangle const& bounds, kit::Cursor cursor, kit::Shell& shell) const
{
    NodeHit next;
    std::optional<ConnectionEnds> connection;
    if (inside(bounds, cursor)) {
        Point p = map_point(bounds, *cursor.position());
        next = hit_node(*map, *boxes, p, s.hover);
        // A body or a handle keeps the node. A weaker hit gives way to a connection under the
        // pointer, and the node hit is then cleared so that the two are not both shown as hovered.
        bool certain = next.part == NodePart::Body || (next.part == NodePart::Near && next.handle);
        if (!certain) {
            connection = hit_connection(*map, *boxes, zoom, p);
            if (connection)
                next = {};
        }
    }
    std::optional<NodeId> note;
    // The live check has to come before map->node reads the node. A handle hit shows no preview,
    // even when its node has a note.
    if (next.part == NodePart::Body && !next.handle && map->is_live(next.node) && map->node(next.node).note)
        note = next.node;
    if (note != s.note_hover) {
        // Hover and connection are stored here too, because the return skips the branch below that
        // would do it.
        s.note_hover = note;
        s.hover = next;
        s.hovered_connection = connection;
        publish(shell, E::NotePreview { note });
        return;
    }
    if (!same_hover(next, s.hover) || connection != s.hovered_connection) {
        s.hover = next;
        s.hovered_connection = connection;
        shell.request_redraw();
    }
}

// The first match wins: handle, note marker, modifier, double click, then the plain press on a
// node; off the nodes a connection, a double click, Shift, and last the background. Moving a
// branch changes which action a combined press gets.
void MapCanvas::left_press(MapCanvasState& s, kit::Rectangle const& bounds, kit::Point cursor, kit::Shell& shell) const
{
    shell.capture_event();
    Point p = map_point(bounds, cursor);
    NodeHit h = hit_node(*map, *boxes, p, s.hover);
    auto click = kit::mouse::Click::next({ cursor.x - bounds.x, cursor.y - bounds.y }, Button::Left, shell.now(), s.last_click);
    // Stored before any branch, so that each left press counts towards the next double click,
    // whatever it hit.
    s.last_click = click;
    bool is_double = click.kind == kit::mouse::Click::Kind::Double;
    bool shift = s.modifiers.shift(), ctrl = s.modifiers.control();

    if (on_node(h) && h.handle) {
        // Press and current point start equal and moved starts false; a release in that state is a
        // click on the handle, which released turns into AddChild.
        s.gesture = gesture::HandleDrag { p, p, h.node, *h.handle, false };
        return;
    }
    if (h.part == NodePart::Body) {
        NodeId n = h.node;
        auto const* measure = measures->find(n);
        auto const* box = boxes->find(n);
        // Comes before the modifiers, so Ctrl on the marker opens the note with its flag set
        // instead of toggling the selection. Measure and map must both report a note.
        if (measure && measure->has_note && map->node(n).note && box && note_marker_hit(*box, map->shape, p)) {
            publish(shell, E::OpenNote { n, ctrl });
        } else if (shift || ctrl) {
            publish(shell, E::Toggle { n });
        } else if (is_double) {
            publish(shell, E::Rename { n });
        } else if (n == map->main_topic()) {
            // The main topic is not dragged: a press on it selects it and moves the view.
            s.gesture = gesture::Panning { cursor };
            publish(shell, E::Select { n });
        } else if (!selected->contains(n)) {
            s.gesture = gesture::NodeDrag { p, p, n, false, false };
            publish(shell, E::Select { n });
        } else {
            // When two or more nodes would move, the selection is left alone at the press so that
            // it can be dragged whole; released narrows it to this node if the pointer did not
            // move. Otherwise the node is selected at once.
            bool multi = dragged_nodes(*map, *selected, n, true).size() >= 2;
            s.gesture = gesture::NodeDrag { p, p, n, multi, false };
            if (!multi)
                publish(shell, E::Select { n });
        }
        return;
    }
    if (auto c = hit_connection(*map, *boxes, zoom, p)) {
        publish(shell, E::SelectConnection { c->first, c->second });
    } else if (is_double) {
        publish(shell, E::AddTopic { { p.x, p.y } });
    } else if (shift) {
        // Shift alone gives a selection that is not additive, Shift with Ctrl an additive one. The
        // choice is fixed at the press, so letting go of Ctrl during the drag changes nothing.
        s.gesture = gesture::Selecting { p, p, ctrl };
    } else {
        // A plain press on the background both starts a pan and clears the selection, even if no
        // movement follows.
        s.gesture = gesture::Panning { cursor };
        publish(shell, E::Select { std::nullopt });
    }
}

// Starts no gesture and leaves `s` alone. On the background the menu event carries no node, but
// still the map point.
void MapCanvas::right_press(MapCanvasState&, kit::Rectangle const& bounds, kit::Point cursor, kit::Shell& shell) const
{
    shell.capture_event();
    Point p = map_point(bounds, cursor);
    if (auto n = node_at(*map, *boxes, p))
        publish(shell, E::NodeMenu { *n, { p.x, p.y } });
    else if (auto c = hit_connection(*map, *boxes, zoom, p))
        publish(shell, E::ConnectionMenu { c->first, c->second });
    else
        publish(shell, E::NodeMenu { std::nullopt, { p.x, p.y } });
}

void MapCanvas::moved(MapCanvasState& s, kit::Rectangle const& bounds, kit::Point cursor, kit::Shell& shell) const
{
    Point p = map_point(bounds, cursor);
    // Distances are in map points, so zoom turns them into screen pixels: 3 units are 3 pixels at
    // zoom 1, still a click, but 6 at zoom 2, a drag. Once set, was_moved stays set, even when the
    // pointer returns to the press.
    auto drag_started = [&](Point press, bool& was_moved) {
        if (!was_moved && std::hypot(press.x - p.x, press.y - p.y) * zoom < DRAG_DISTANCE)
            return false;
        was_moved = true;
        // With the hover gone, frame lets the add handles fade out during the drag.
        s.hover = {};
        shell.request_redraw();
        shell.capture_event();
        return true;
    };
    std::visit(base::Overloaded {
                   [](gesture::Idle&) {},
                   [&](gesture::Panning& g) {
                       // Panning counts in window points, because the map point under the pointer
                       // shifts with the camera. Moving `last` along makes each event carry just
                       // the newest step.
                       kit::Vector delta = cursor - g.last;
                       g.last = cursor;
                       publish(shell, E::Pan { delta.x, delta.y });
                       shell.capture_event();
                   },
                   [&](gesture::NodeDrag& g) {
                       g.current = p;
                       drag_started(g.press, g.moved);
                   },
                   [&](gesture::HandleDrag& g) {
                       g.current = p;
                       drag_started(g.press, g.moved);
                   },
                   [&](gesture::Selecting& g) {
                       g.current = p;
                       shell.request_redraw();
                       shell.capture_event();
                   },
               },
        s.gesture);
}

void MapCanvas::released(MapCanvasState& s, kit::Shell& shell) const
{
    if (std::holds_alternative<gesture::Idle>(s.gesture))
        return;
    // Taken out first, so the state is already Idle when the outcome is published.
    Gesture taken = std::exchange(s.gesture, gesture::Idle {});
    shell.capture_event();
    std::visit(base::Overloaded {
                   [](gesture::Idle&) {},
                   [&](gesture::Panning&) { shell.request_redraw(); },
                   [&](gesture::NodeDrag& g) {
                       // An unmoved press on a multiple selection now narrows it to the pressed
                       // node. For a single node the press has already published the selection.
                       if (!g.moved) {
                           if (g.multi)
                               publish(shell, E::Select { g.node });
                           else
                               shell.request_redraw();
                           return;
                       }
                       auto target = drop_target(*map, *boxes, dragged(g), g.current);
                       auto& fade = s.colour_fade;
                       // Armed before the drop is published, while the boxes still hold the old
                       // branch colour. The generation noted here lets frame and draw tell when
                       // other boxes have arrived.
                       fade.node = g.node;
                       fade.generation = boxes->generation;
                       fade.progress = 0;
                       if (auto const* box = boxes->find(g.node)) {
                           fade.from = scene::branch_color(theme::current_palette(), *box);
                           fade.phase = BranchColourFade::Phase::Armed;
                       } else {
                           fade.phase = BranchColourFade::Phase::Idle;
                       }
                       publish(shell, E::Drop { placement_of(target, g.current), { g.current.x, g.current.y }, g.node, g.multi });
                   },
                   [&](gesture::HandleDrag& g) {
                       if (!g.moved) {
                           publish(shell, E::AddChild { g.node, g.side });
                           return;
                       }
                       // Over another node the two are connected, back on the source nothing is
                       // published, and on empty ground a connected topic is added at the point.
                       auto over = node_at(*map, *boxes, g.current);
                       if (over && *over != g.node)
                           publish(shell, E::Connect { g.node, *over });
                       else if (over)
                           shell.request_redraw();
                       else
                           publish(shell, E::AddConnectedTopic { { g.current.x, g.current.y }, g.node });
                   },
                   [&](gesture::Selecting& g) {
                       // Dragging up or left must still give a positive size: from (50, 80) to
                       // (20, 100) the rectangle is at (20, 80), 30 wide and 20 high. The draw
                       // code highlights nodes by the same rectangle.
                       Rect r { std::min(g.start.x, g.current.x), std::min(g.start.y, g.current.y),
                           std::abs(g.current.x - g.start.x), std::abs(g.current.y - g.start.y) };
                       publish(shell, E::SelectNodes { nodes_in_rect(*map, *boxes, r), g.additive });
                   },
               },
        taken);
}

void MapCanvas::wheel(MapCanvasState& s, kit::Rectangle const& bounds, kit::Point cursor, kit::mouse::ScrollDelta delta,
    kit::Shell& shell) const
{
    shell.capture_event();
    // Deltas not given in lines are divided by the scale factor: 60 at factor 2 scrolls by 30.
    float k = delta.unit == kit::mouse::ScrollUnit::Lines ? LINE_STEP : 1 / scale_factor;
    if (s.modifiers.control()) {
        // One line notch zooms by e^0.2; the map point under the pointer stays put.
        float x = cursor.x - bounds.x - bounds.width / 2;
        float y = cursor.y - bounds.y - bounds.height / 2;
        // The offset is taken from the middle of the pane, where `centre` is shown. The
        // exponential makes opposite steps cancel: e^0.2 times e^-0.2 is 1.
        publish(shell, E::ZoomAt { x, y, std::exp(k * delta.y / 200) });
    } else {
        publish(shell, E::Pan { k * delta.x, k * delta.y });
    }
}

void MapCanvas::frame(MapCanvasState& s, kit::Rectangle const& bounds, kit::Instant now, kit::Shell& shell) const
{
    auto& fade = s.colour_fade;
    // Nothing happens until the boxes differ in generation from those at the drop; before that the
    // old colour is still the right one.
    if (fade.phase != BranchColourFade::Phase::Idle && boxes->generation != fade.generation) {
        if (fade.phase == BranchColourFade::Phase::Armed) {
            auto const* box = map->is_live(fade.node) ? boxes->find(fade.node) : nullptr;
            // A node that is gone, or whose branch colour did not change, has nothing to fade.
            if (!box || scene::branch_color(theme::current_palette(), *box) == fade.from) {
                fade.phase = BranchColourFade::Phase::Idle;
            } else {
                fade.phase = BranchColourFade::Phase::Running;
                fade.since = now;
            }
        }
        if (fade.phase == BranchColourFade::Phase::Running) {
            // Eased at both ends: after 0.175 s t is 0.5 and progress 0.5, but after 0.0875 s t is
            // 0.25 and progress about 0.16. The clamp ends it at exactly 1.
            float t = std::min(seconds(fade.since, now) / COLOUR_FADE_SECONDS, 1.0f);
            fade.progress = t * t * (3 - 2 * t);
            shell.request_redraw();
            if (t >= 1)
                fade.phase = BranchColourFade::Phase::Idle;
        }
    }

    bool hovering = s.hover.part != NodePart::None && map->is_live(s.hover.node);
    auto& fades = s.handle_fades;
    // One entry per node: a node hovered again while fading out goes on from its present value.
    if (hovering && std::none_of(fades.begin(), fades.end(), [&](HandleFade const& f) { return f.node == s.hover.node; }))
        fades.push_back({ s.hover.node, 0 });
    // Without a tick the step is 0, so the first frame after a rest starts the clock instead of
    // counting the idle time and jumping to the end. A frame of 30 ms steps by 0.25.
    float step = s.fade_tick ? seconds(*s.fade_tick, now) / HANDLE_FADE_SECONDS : 0;
    bool moving = false;
    std::erase_if(fades, [&](HandleFade& f) {
        if (!map->is_live(f.node))
            return true;
        bool hovered = hovering && f.node == s.hover.node;
        float target = hovered ? 1.0f : 0.0f;
        // min and max stop the value exactly on its target, which the equality tests below depend
        // on.
        f.value = f.value < target ? std::min(target, f.value + step) : std::max(target, f.value - step);
        // A new entry also stands at 0 in its first frame; being hovered keeps it from being
        // dropped.
        if (f.value == 0 && !hovered)
            return true;
        moving = moving || f.value != target;
        return false;
    });
    if (moving) {
        shell.request_redraw();
        s.fade_tick = now;
    } else {
        s.fade_tick.reset();
    }

    kit::Size size { bounds.width, bounds.height };
    // The size is remembered before publishing, so each change is reported once.
    if (!(size == s.viewport)) {
        s.viewport = size;
        publish(shell, E::Resized { size.width, size.height });
    }
}

kit::Interaction MapCanvas::mouse_interaction(kit::Tree const& tree, kit::Layout, kit::Cursor, kit::Rectangle const&) const
{
    auto const& s = tree.state_as<MapCanvasState>();
    return std::visit(base::Overloaded {
                          [&](gesture::Idle const&) {
                              // The pointer shape follows the same test as the press, so it shows
                              // where a left click meets a node, a handle or a connection.
                              if (on_node(s.hover) || s.hovered_connection)
                                  return kit::Interaction::Pointer;
                              return kit::Interaction::None;
                          },
                          [](gesture::Panning const&) { return kit::Interaction::Grabbing; },
                          [](gesture::NodeDrag const& g) { return g.moved ? kit::Interaction::Grabbing : kit::Interaction::Crosshair; },
                          [](gesture::HandleDrag const&) { return kit::Interaction::Crosshair; },
                          [](gesture::Selecting const&) { return kit::Interaction::Crosshair; },
                      },
        s.gesture);
}

}
