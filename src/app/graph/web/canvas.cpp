/*
 * Turns pointer and wheel input over the graph into `GraphEvent`s and draws the graph. The program
 * holds only a const reference to the graph; what must last between events, such as the current
 * press, the modifiers and the drawing, lives in `CanvasState` in the widget tree. A left press
 * starts either a pan or a node press, and a node press becomes a drag once the pointer has moved
 * far enough, or opens the document if released before that. The graph changes only when the
 * published events are applied to it.
 */
#include "app/graph/web/canvas.hpp"

#include "app/graph/web/draw.hpp"
#include "kit/cursor.hpp"
#include "kit/shell.hpp"
#include "kit/tree.hpp"
#include "kit/widget/canvas.hpp"

#include <cmath>

namespace app::graph::web {

namespace {

namespace mouse = kit::core::mouse;

constexpr float DRAG_THRESHOLD = 4;
constexpr float WHEEL_LINE = 40;
constexpr float ZOOM_PER_PIXEL = 1.0f / 200;

Vec2 vec(kit::Point p) { return { p.x, p.y }; }

// One left-button press from down to up. `last` has meaning only for a pan; `node`, `at` and
// `moved` only for a press on a node.
struct Press {
    enum class Kind : std::uint8_t { None, Pan, Node };
    Kind kind { Kind::None };
    Vec2 last {}; // pan: the last pointer position, window coordinates
    NodeIndex node { 0 };
    Vec2 at {}; // node: where the press was
    bool moved { false };
};

struct CanvasState {
    Press press {};
    kit::core::keyboard::Modifiers modifiers {};
    // Mutable because `draw` receives the state as const, yet calls into the drawing that is kept
    // from frame to frame.
    mutable Drawing drawing {};
};

class GraphCanvas final : public kit::widget::canvas::Program {
public:
    explicit GraphCanvas(Graph const& graph)
        : m_graph(graph)
    {
    }

    kit::Tag state_tag() const override { return kit::tag_of<CanvasState>(); }
    kit::State state() const override { return kit::State::make<CanvasState>(); }

    void update(kit::State& tree_state, kit::Event const& event, kit::Rectangle bounds, kit::Cursor cursor, kit::Shell& shell) override
    {
        auto& state = tree_state.as<CanvasState>();
        Vec2 const size { bounds.width, bounds.height };
        auto publish = [&](GraphEvent::Value e) { shell.publish(GraphEvent { std::move(e) }); };
        // The graph must know its canvas size before the fitted camera can be stored, so a new
        // size is published ahead of everything else and the event at hand is not read further.
        if (size != m_graph.viewport) {
            publish(GraphEvent::Resized { size });
            return;
        }
        if (auto const* m = std::get_if<kit::core::keyboard::ModifiersChanged>(&event)) {
            state.modifiers = m->modifiers;
        } else if (std::holds_alternative<mouse::CursorLeft>(event)) {
            if (m_graph.hover)
                publish(GraphEvent::Hover { std::nullopt });
        } else if (auto const* m = std::get_if<mouse::CursorMoved>(&event)) {
            moved(state, vec(m->position), bounds, cursor, shell);
        } else if (auto const* m = std::get_if<mouse::ButtonPressed>(&event)) {
            if (m->button != mouse::Button::Left || !cursor.is_over(bounds))
                return;
            Vec2 const at = vec(*cursor.position());
            if (auto node = node_under_cursor(at, bounds))
                state.press = { Press::Kind::Node, {}, *node, at, false };
            else
                state.press = { Press::Kind::Pan, at, 0, {}, false };
            shell.capture_event();
        } else if (auto const* m = std::get_if<mouse::ButtonReleased>(&event)) {
            if (m->button != mouse::Button::Left)
                return;
            // Taking the press and clearing it in one step ends it wherever the button comes up,
            // also outside the bounds, so a drag cannot outlive its button.
            Press const press = std::exchange(state.press, {});
            if (press.kind != Press::Kind::Node)
                return;
            if (press.moved)
                publish(GraphEvent::DragEnd {});
            else if (press.node < m_graph.nodes.size())
                publish(GraphEvent::Open { m_graph.nodes[press.node].path });
        } else if (auto const* m = std::get_if<mouse::WheelScrolled>(&event)) {
            if (!cursor.is_over(bounds))
                return;
            // Line deltas are converted to pixels, so both kinds of wheel input share the code
            // below: one line counts as 40 pixels.
            float const unit = m->delta.unit == mouse::ScrollUnit::Lines ? WHEEL_LINE : 1;
            Vec2 const d { m->delta.x * unit, m->delta.y * unit };
            if (state.modifiers.control())
                publish(GraphEvent::Zoom { from_centre(vec(*cursor.position()), bounds), std::exp(d.y * ZOOM_PER_PIXEL) });
            else
                publish(GraphEvent::Pan { d });
            shell.capture_event();
        }
    }

    std::vector<kit::Geometry> draw(kit::State const& tree_state, kit::Theme const&, kit::Rectangle bounds, kit::Cursor) const override
    {
        return { tree_state.as<CanvasState>().drawing.draw(m_graph, { bounds.width, bounds.height }) };
    }

    kit::Interaction mouse_interaction(kit::State const& tree_state, kit::Rectangle bounds, kit::Cursor cursor) const override
    {
        auto const& press = tree_state.as<CanvasState>().press;
        // A node press that has not moved yet may still be a click, so it does not show the
        // grabbing cursor.
        if (press.kind == Press::Kind::Pan || (press.kind == Press::Kind::Node && press.moved))
            return kit::Interaction::Grabbing;
        if (m_graph.hover && cursor.is_over(bounds))
            return kit::Interaction::Pointer;
        return kit::Interaction::None;
    }

private:
    // From window coordinates to an offset from the canvas centre: with bounds at (100, 50) sized
    // 800 by 600, the pointer at (600, 350) becomes (100, 0).
    static Vec2 from_centre(Vec2 p, kit::Rectangle bounds) { return p - Vec2 { bounds.x, bounds.y } - Vec2 { bounds.width, bounds.height } / 2; }

    std::optional<NodeIndex> node_under_cursor(Vec2 p, kit::Rectangle bounds) const
    {
        return node_at(m_graph, from_centre(p, bounds), { bounds.width, bounds.height });
    }

    void moved(CanvasState& state, Vec2 p, kit::Rectangle bounds, kit::Cursor cursor, kit::Shell& shell) const
    {
        auto publish = [&](GraphEvent::Value e) { shell.publish(GraphEvent { std::move(e) }); };
        Press& press = state.press;
        switch (press.kind) {
        case Press::Kind::None: {
            auto const node = cursor.is_over(bounds) ? node_under_cursor(p, bounds) : std::nullopt;
            // Published only when the hovered node changes, because every applied event clears the
            // drawing cache.
            if (node ? m_graph.hover != node : m_graph.hover.has_value())
                publish(GraphEvent::Hover { node });
            return;
        }
        case Press::Kind::Pan:
            publish(GraphEvent::Pan { p - press.last });
            // Each pan event carries just the distance since the previous one, so `last` must move
            // along or distances would be counted twice.
            press.last = p;
            shell.capture_event();
            return;
        case Press::Kind::Node:
            if (press.moved) {
                // Reads the stored camera directly. That works because `DragStart`, once applied,
                // has ended a pending fit and stored the fitted camera.
                publish(GraphEvent::DragMove { from_centre(p, bounds) / m_graph.scale + m_graph.center });
                shell.capture_event();
            } else if ((p - press.at).length() >= DRAG_THRESHOLD) {
                // Stays set until release, so moving back to the starting point does not turn the
                // drag into a click. A move by (3, 3) is about 4.2 long and starts a drag; (2, 3)
                // is about 3.6 and does not.
                press.moved = true;
                publish(GraphEvent::DragStart { press.node });
                shell.capture_event();
            }
            return;
        }
    }

    Graph const& m_graph;
};

}

kit::Element graph_canvas(Graph const& graph)
{
    return kit::widget::Canvas(std::make_unique<GraphCanvas>(graph));
}

}
