/*
 * Holds the state a map canvas reads as plain members and rebuilds the canvas from them whenever
 * the simulator asks for a view. A test changes members or sends input, then reads the published
 * events and narrows them with as(). Nothing applies those events to the members, so each test
 * plays the part of the application.
 */
#pragma once

// A map canvas of 600 × 400 over a hand-placed layout, driven through the
// headless simulator. The camera looks at (0, 0) at zoom 1, so a map point is
// the window point less (300, 200).
//
//   B (left)  -200..-140      main -40..40      A 100..160   A1 220..270
//   all 30 high around y = 0 (main 40 high); C below A at y 30..60.

#include "../../kit/gui.hpp"
#include "../../ui/block.hpp"
#include "../node_box.hpp"
#include "kit/simulator.hpp"
#include "mindmap/canvas/map_canvas.hpp"

#include <gtest/gtest.h>

#include <variant>

namespace test {

struct CanvasFixture : Gui {
    using MapCanvasEvent = mindmap::editor::MapCanvasEvent;
    using NodeId = mindmap::NodeId;
    using Side = map_style::Side;

    mindmap::Map map = mindmap::Map::from_main_topic("main");
    mindmap::layout::NodeBoxes boxes;
    mindmap::layout::MeasureCache measures;
    std::set<NodeId> selected;
    std::optional<NodeId> focused;
    std::optional<NodeId> renaming;
    std::optional<std::pair<NodeId, NodeId>> selected_connection;
    std::vector<NodeId> matches;
    std::optional<NodeId> current_match;
    float zoom { 1 };
    mindmap::canvas::Point centre {};
    float scale_factor { 1 };
    bool show_grid { false };
    NodeId main = 0, a = 0, a1 = 0, b = 0, c = 0;
    // Declared last, so the members view() reads are made before it and destroyed after it. It
    // captures this, so the fixture must not move.
    kit::Simulator sim { [this] { return view(); }, { 600, 400 }, black_theme() };

    CanvasFixture()
    {
        main = map.main_topic();
        // Boxes are indexed by node id; one slot is enough because the main topic's id is 0.
        boxes.boxes.resize(1);
        boxes.boxes[main] = node_box({ -40, -20, 80, 40 }, 0, std::nullopt);
        a = add(main, Side::Right, { 100, -15, 60, 30 }, 1);
        a1 = add(a, Side::Right, { 220, -15, 50, 30 }, 2);
        b = add(main, Side::Left, { -200, -15, 60, 30 }, 1);
        c = add(main, Side::Right, { 100, 30, 60, 30 }, 1);
        // add() does not renew the generation, so a test that adds nodes or moves boxes later must
        // do so itself, as the canvas keeps what it built.
        boxes.generation = mindmap::layout::next_generation();
        map.shape = map_style::NodeShape::Rounded;
    }

    // The parent must exist already. Ids must grow from call to call, since the resize to id + 1
    // would cut off the boxes of higher ids.
    NodeId add(NodeId parent, Side side, mindmap::layout::Rect r, std::uint32_t depth)
    {
        auto id = map.add_node("n", side);
        map.attach(id, parent, std::nullopt, side);
        boxes.boxes.resize(id + 1);
        auto box = node_box(r, depth, side, parent);
        // Comes after attach, as branch_of needs the node in its place in the tree. A1 takes the
        // colour of its branch's node; where none is found, the node's own is used.
        box.color = depth == 0 ? std::nullopt : map.node(map.branch_of(id).value_or(id)).color;
        boxes.boxes[id] = box;
        return id;
    }

    kit::Element view()
    {
        mindmap::canvas::MapCanvas canvas;
        canvas.renaming = renaming;
        canvas.current_match = current_match;
        // The canvas gets pointers to the fixture's own map, boxes, measures and selection, which
        // must outlive it.
        canvas.map = &map;
        canvas.boxes = &boxes;
        canvas.measures = &measures;
        canvas.focused = focused;
        canvas.selected = &selected;
        canvas.matches = matches;
        canvas.selected_connection = selected_connection;
        canvas.centre = centre;
        canvas.zoom = zoom;
        canvas.scale_factor = scale_factor;
        canvas.show_grid = show_grid;
        return canvas;
    }

    // The window point of a map point.
    static kit::Point at(float x, float y) { return { x + 300, y + 200 }; }

    // Takes the events out, so the next call returns only newer ones; a bare call discards them.
    std::vector<MapCanvasEvent> events() { return sim.take<MapCanvasEvent>(); }

    // Replaces the whole modifier state, which stays until the next call; 0 lets go of every key.
    void modifiers(std::uint32_t bits) { sim.event(kit::keyboard::ModifiersChanged { { bits } }); }

    // Moves first because a press carries no position. The button stays down until the test
    // releases it.
    void press_at(kit::Point p, kit::mouse::Button button = kit::mouse::Button::Left)
    {
        sim.move_to(p);
        sim.press(button);
    }
};

// Null when the event holds another type. The result points into e, so keep the event list in a
// variable while using it.
template<typename T>
T const* as(mindmap::editor::MapCanvasEvent const& e)
{
    return std::get_if<T>(&e.value);
}

}
