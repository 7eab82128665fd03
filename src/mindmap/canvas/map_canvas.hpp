#pragma once

// The widget that shows a laid-out map in its pane and turns pointer, wheel,
// modifier and frame events into canvas events for the map editor. The record
// is filled by the pane view on every pass and borrows from the pane; what must
// outlive a pass (the gesture, hover, fades, the cached scene) is the widget's
// state in the toolkit's tree.

#include "kit/core/event.hpp"
#include "kit/widget.hpp"
#include "mindmap/canvas/hit.hpp"
#include "mindmap/canvas/labels.hpp"
#include "mindmap/canvas/scene.hpp"
#include "mindmap/editor/canvas_event.hpp"
#include "mindmap/layout/layout.hpp"
#include "mindmap/layout/measure.hpp"
#include "mindmap/mindmap.hpp"
#include "mindmap/motion/motion.hpp"

#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace mindmap::canvas {

// Whether a node's note link names a note that exists.
using NoteLinkKnown = std::function<bool(std::string_view link)>;

namespace gesture {
struct Idle { };
struct Panning {
    kit::Point last; // window point
};
struct NodeDrag {
    Point press;
    Point current;
    NodeId node { 0 };
    bool multi { false };
    bool moved { false };
};
struct HandleDrag {
    Point press;
    Point current;
    NodeId node { 0 };
    Side side { Side::Right };
    bool moved { false };
};
struct Selecting {
    Point start;
    Point current;
    bool additive { false };
};
}
using Gesture = std::variant<gesture::Idle, gesture::Panning, gesture::NodeDrag, gesture::HandleDrag, gesture::Selecting>;

// The colour fade of a dropped subtree, armed at the drop and run once the new
// layout shows.
struct BranchColourFade {
    enum class Phase : std::uint8_t { Idle, Armed, Running };
    Phase phase { Phase::Idle };
    kit::Instant since {}; // Running
    NodeId node { 0 };
    base::Color from;
    std::uint64_t generation { 0 };
    float progress { 0 };
};

struct HandleFade {
    NodeId node { 0 };
    float value { 0 };
};

struct MapCanvasState {
    Gesture gesture { gesture::Idle {} };
    std::optional<kit::mouse::Click> last_click;
    std::optional<kit::Instant> fade_tick;
    BranchColourFade colour_fade;
    mutable scene::Scene scene; // built and reused by the draw
    mutable LabelParagraphs label_paragraphs; // of the scene's labels, made by the draw
    std::vector<HandleFade> handle_fades;
    std::optional<NodeId> note_hover;
    NodeHit hover;
    kit::Size viewport;
    std::optional<ConnectionEnds> hovered_connection;
    kit::keyboard::Modifiers modifiers;
};

class MapCanvas final : public kit::Widget {
public:
    // Everything below is borrowed from the pane for one view pass.
    std::optional<NodeId> renaming;
    std::optional<NodeId> current_match;
    mindmap::Map const* map { nullptr };
    mindmap::layout::NodeBoxes const* boxes { nullptr }; // the motion's frame while one runs
    mindmap::layout::MeasureCache const* measures { nullptr };
    std::optional<NodeId> focused;
    std::set<NodeId> const* selected { nullptr };
    NoteLinkKnown note_link_known {}; // empty: every link counts as known
    std::span<NodeId const> matches;
    mindmap::motion::Motion const* motion { nullptr };
    std::optional<ConnectionEnds> selected_connection;
    Point centre;
    float zoom { 1 };
    float scale_factor { 1 };
    bool show_grid { true };

    kit::Sizing size() const override;
    kit::layout::Node layout(kit::Tree&, kit::Limits const&) const override;
    void draw(kit::Tree const&, kit::Renderer&, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor,
        kit::Rectangle const& viewport) const override;
    kit::Tag tag() const override;
    kit::State state() const override;
    void update(kit::Tree&, kit::Event const&, kit::Layout, kit::Cursor, kit::Shell&, kit::Rectangle const&) override;
    kit::Interaction mouse_interaction(kit::Tree const&, kit::Layout, kit::Cursor, kit::Rectangle const&) const override;

    // The map point under a canvas-local point.
    Point map_point(kit::Rectangle const& bounds, kit::Point window_point) const;
    // The camera as a transform from map points to window points.
    kit::Transform camera(kit::Rectangle const& bounds) const;
    // The part of the map inside the canvas.
    kit::Rectangle visible_rect(kit::Rectangle const& bounds) const;

private:
    void update_state(MapCanvasState&, kit::Event const&, kit::Rectangle const& bounds, kit::Cursor, kit::Shell&) const;
    void hover(MapCanvasState&, kit::Rectangle const& bounds, kit::Cursor, kit::Shell&) const;
    void left_press(MapCanvasState&, kit::Rectangle const& bounds, kit::Point cursor, kit::Shell&) const;
    void right_press(MapCanvasState&, kit::Rectangle const& bounds, kit::Point cursor, kit::Shell&) const;
    void moved(MapCanvasState&, kit::Rectangle const& bounds, kit::Point cursor, kit::Shell&) const;
    void released(MapCanvasState&, kit::Shell&) const;
    void wheel(MapCanvasState&, kit::Rectangle const& bounds, kit::Point cursor, kit::mouse::ScrollDelta, kit::Shell&) const;
    void frame(MapCanvasState&, kit::Rectangle const& bounds, kit::Instant now, kit::Shell&) const;

    // Where a part of a node highlight is drawn: a root's opaque tint under the labels,
    // everything else above them.
    enum class HighlightLayer { UnderLabels, Overlay };

    void draw_labels(kit::Renderer&, MapCanvasState const&, kit::Rectangle const& visible) const;
    void draw_overlay(kit::Renderer&, MapCanvasState const&) const;
    // The selection rectangle's nodes and the hovered node; under the labels the
    // handle drag's target too, which the overlay highlights in its own turn.
    void draw_node_highlights(kit::Renderer&, MapCanvasState const&, HighlightLayer) const;
    void draw_node_highlight(kit::Renderer&, NodeId, bool tint, bool outline, HighlightLayer) const;
    void draw_drag_ghost(kit::Renderer&, NodeId, kit::Vector offset, std::optional<DropTarget> const&) const;

    std::vector<NodeId> dragged(gesture::NodeDrag const&) const;
    // The node the pointer is on itself, the node a moved handle drag points at, and
    // the nodes inside the selection rectangle being dragged.
    std::optional<NodeId> hovered_body(MapCanvasState const&) const;
    std::optional<NodeId> handle_target(MapCanvasState const&) const;
    std::vector<NodeId> in_selection_rect(MapCanvasState const&) const;
    bool note_known(NodeId) const;
    base::Color branch_colour(NodeId) const;
    float opacity(NodeId) const;
};

// The canvas events a drop publishes: a target becomes the placement under its
// node, no target a free place centred on the point.
mindmap::Placement placement_of(std::optional<DropTarget> const&, Point);

}
