/*
 * Drives the map canvas with simulated pointer, key and wheel input and checks the events it
 * publishes. Most tests press at a map point, perhaps move and release, then read events(), which
 * takes out what was published so far. Reading between steps shows whether an event came at the
 * press, the move or the release. The expected events never change the fixture, so a test that
 * needs a selection or a zoom sets it itself. Pauses between clicks decide whether two presses
 * count as a double click.
 */
#include "map_fixture.hpp"

#include <chrono>
#include <cmath>

namespace {

using namespace std::chrono_literals;
using E = mindmap::editor::MapCanvasEvent;
using kit::Interaction;
using kit::keyboard::Modifiers;
using kit::mouse::Button;
using test::as;
using Canvas = test::CanvasFixture;

// The distance is measured on the screen, whatever the zoom: 3.9 pixels at zoom 2 are 1.95 map
// units, 4 pixels at zoom 0.5 are 8. Exactly 4 already drags.
TEST_F(Canvas, AClickSelectsAndOnlyAMoveOfFourScreenPixelsDrags)
{
    struct Case {
        float zoom;
        float distance; // screen pixels
        bool drops;
    };
    for (auto const& c : { Case { 1, 3.9f, false }, Case { 1, 4.0f, true }, Case { 2, 3.9f, false }, Case { 0.5f, 4.0f, true } }) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", " << c.distance << " px");
        zoom = c.zoom;
        // The canvas keeps its gesture state in the tree. A fresh one keeps the last case's press
        // from pairing with this one as a double click, as no time is advanced between cases.
        sim.tree() = {};
        selected.clear();
        // The middle of A, map x 130, scaled by hand because at() holds only for zoom 1: zoom 2
        // gives window x 560, zoom 0.5 gives 365.
        kit::Point start { 300 + 130 * c.zoom, 200 };
        press_at(start);
        auto pressed = events();
        ASSERT_EQ(pressed.size(), 1u);
        ASSERT_TRUE(as<E::Select>(pressed[0]));
        EXPECT_EQ(as<E::Select>(pressed[0])->node, a);
        EXPECT_EQ(sim.interaction(), Interaction::Crosshair);
        sim.move_to({ start.x + c.distance, start.y });
        EXPECT_EQ(sim.interaction(), c.drops ? Interaction::Grabbing : Interaction::Crosshair);
        sim.release(Button::Left);
        auto released = events();
        // The Select was taken after the press, so a release without a drag adds nothing, and a
        // drag adds its Drop alone.
        EXPECT_EQ(released.size(), c.drops ? 1u : 0u);
        if (c.drops) {
            ASSERT_TRUE(as<E::Drop>(released[0]));
            EXPECT_EQ(as<E::Drop>(released[0])->node, a);
        }
    }
}

// Selecting A at the press would reduce the selection to A before a drag could carry all of it, so
// the choice waits until the release shows that no drag took place.
TEST_F(Canvas, APressInAMultipleSelectionSelectsOnlyAtTheRelease)
{
    selected = { a, c };
    press_at(at(130, 0));
    EXPECT_TRUE(events().empty());
    sim.release(Button::Left);
    auto released = events();
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(as<E::Select>(released[0])->node, a);

    // Dragged, the whole selection goes, onto B: a child of it.
    sim.advance(1s);
    // The second after the first click keeps this press from being a double click. The selection
    // is still A and C, since the Select above was only read.
    press_at(at(130, 0));
    sim.move_to(at(-170, 0));
    sim.release(Button::Left);
    auto dropped = events();
    ASSERT_EQ(dropped.size(), 1u);
    auto const* drop = as<E::Drop>(dropped[0]);
    ASSERT_TRUE(drop);
    EXPECT_TRUE(drop->move_selection);
    auto const& under = std::get<mindmap::Placement::Under>(drop->placement.to);
    EXPECT_EQ(under.parent, b);
    // The drop point is in map units: window x 130 less 300.
    EXPECT_FLOAT_EQ(drop->point.x, -170);
}

TEST_F(Canvas, EscapeEndsADragWithNothingChanged)
{
    press_at(at(130, 0));
    // Window point (430, 500) is below the 400 high window, and the drag goes on there.
    sim.move_to(at(130, 300));
    ASSERT_EQ(sim.interaction(), Interaction::Grabbing);
    (void)events();
    kit::keyboard::KeyPressed escape;
    escape.key = kit::keyboard::Key::of(kit::keyboard::Named::Escape);
    // Captured means that the canvas used the key itself.
    EXPECT_EQ(sim.key(escape), kit::core::Status::Captured);
    EXPECT_NE(sim.interaction(), Interaction::Grabbing) << "no longer dragging";
    sim.release(Button::Left);
    EXPECT_TRUE(events().empty()) << "the release drops nothing: no floating topic";
}

TEST_F(Canvas, DraggingTheMainTopicPansAndNeverDrops)
{
    press_at(at(0, 0));
    auto pressed = events();
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(as<E::Select>(pressed[0])->node, main);
    // The main topic grabs at the press, without the four pixels other nodes need.
    EXPECT_EQ(sim.interaction(), Interaction::Grabbing);
    sim.move_to(at(30, -10));
    auto moved = events();
    ASSERT_EQ(moved.size(), 1u);
    ASSERT_TRUE(as<E::Pan>(moved[0]));
    // The pan is the pointer's own movement, from (0, 0) to (30, -10).
    EXPECT_FLOAT_EQ(as<E::Pan>(moved[0])->dx, 30);
    EXPECT_FLOAT_EQ(as<E::Pan>(moved[0])->dy, -10);
    sim.release(Button::Left);
    EXPECT_TRUE(events().empty());
}

TEST_F(Canvas, DoubleClicksRenameANodeOrAddATopic)
{
    sim.click(at(0, 0));
    sim.advance(100ms);
    // A double click is reported at its second press, before any release, and may be a pixel off
    // the first. This press adds only the Rename, no second Select.
    press_at(at(1, 0));
    auto events_ = events();
    ASSERT_EQ(events_.size(), 2u); // the first press's Select, then Rename
    ASSERT_TRUE(as<E::Rename>(events_[1]));
    EXPECT_EQ(as<E::Rename>(events_[1])->node, main);
    sim.release(Button::Left);
    events();

    sim.advance(1s);
    // Every box ends at y 60 or above, so y 150 is empty canvas.
    sim.click(at(0, 150));
    events();
    sim.advance(200ms);
    press_at(at(2, 150));
    auto empty = events();
    ASSERT_EQ(empty.size(), 1u);
    ASSERT_TRUE(as<E::AddTopic>(empty[0]));
    // The topic goes where the second press was, x 2, not where the first click was, x 0.
    EXPECT_FLOAT_EQ(as<E::AddTopic>(empty[0])->point.x, 2);
    EXPECT_FLOAT_EQ(as<E::AddTopic>(empty[0])->point.y, 150);
}

TEST_F(Canvas, ShiftSelectsByRectangleAndTogglesNodes)
{
    selected = { b };
    modifiers(Modifiers::SHIFT | Modifiers::CTRL);
    press_at(at(90, -40));
    EXPECT_TRUE(events().empty()); // the selection stays
    EXPECT_EQ(sim.interaction(), Interaction::Crosshair);
    // The rectangle spans x 90..250 and y -40..70. A and C lie wholly inside; A1, at 220..270, is
    // only partly covered and still counts.
    sim.move_to(at(250, 70));
    sim.release(Button::Left);
    auto released = events();
    ASSERT_EQ(released.size(), 1u);
    auto const* many = as<E::SelectNodes>(released[0]);
    ASSERT_TRUE(many);
    EXPECT_TRUE(many->additive);
    // B is selected but outside the rectangle, so it is not listed; additive tells the receiver to
    // keep it.
    EXPECT_EQ(many->nodes, (std::vector<NodeId> { a, a1, c }));

    modifiers(Modifiers::SHIFT);
    press_at(at(130, 0));
    // 30 across and 40 down make 50 pixels, far past the drag distance, yet the press still only
    // toggles A.
    sim.move_to(at(160, 40)); // no drag starts
    sim.release(Button::Left);
    auto toggled = events();
    ASSERT_EQ(toggled.size(), 1u);
    EXPECT_EQ(as<E::Toggle>(toggled[0])->node, a);
}

TEST_F(Canvas, AddHandlesAddChildrenAndConnections)
{
    // Hovering A shows its right handle, 36 beyond its right edge.
    sim.move_to(at(130, 0));
    // 190 lies in the gap between A, which ends at 160, and A1, which begins at 220.
    kit::Point handle = at(160 + 30, 0);
    // Released where it was pressed: a child on the handle's side.
    press_at(handle);
    sim.release(Button::Left);
    auto child = events();
    ASSERT_EQ(child.size(), 1u);
    ASSERT_TRUE(as<E::AddChild>(child[0]));
    EXPECT_EQ(as<E::AddChild>(child[0])->parent, a);
    EXPECT_EQ(as<E::AddChild>(child[0])->side, Side::Right);

    // Dragged onto B: a connection; onto A itself: nothing; onto empty canvas: a connected topic.
    sim.move_to(at(130, 0));
    // The handle belongs to the hovered node, so each case moves over A again before pressing it.
    press_at(handle);
    sim.move_to(at(-170, 0));
    sim.release(Button::Left);
    auto connect = events();
    ASSERT_EQ(connect.size(), 1u);
    ASSERT_TRUE(as<E::Connect>(connect[0]));
    EXPECT_EQ(as<E::Connect>(connect[0])->to, b);

    sim.move_to(at(130, 0));
    press_at(handle);
    sim.move_to(at(120, 0));
    sim.release(Button::Left);
    EXPECT_TRUE(events().empty());

    sim.move_to(at(130, 0));
    press_at(handle);
    // Below C, whose box ends at y 60, so no node is hit.
    sim.move_to(at(100, 150));
    sim.release(Button::Left);
    auto topic = events();
    ASSERT_EQ(topic.size(), 1u);
    ASSERT_TRUE(as<E::AddConnectedTopic>(topic[0]));
    EXPECT_EQ(as<E::AddConnectedTopic>(topic[0])->from, a);
    EXPECT_FLOAT_EQ(as<E::AddConnectedTopic>(topic[0])->point.y, 150);
}

TEST_F(Canvas, WheelPansOrZoomsAtThePointer)
{
    sim.move_to(at(100, 50));
    modifiers(Modifiers::CTRL);
    sim.event(kit::mouse::WheelScrolled { { kit::mouse::ScrollUnit::Lines, 0, 1 } });
    scale_factor = 1.5f;
    // Pixel scrolling is in device pixels: 120 / 1.5 = 80 logical ones. With 40 to a line, as the
    // pan below shows, that is two lines, so the exponent is twice 0.2.
    sim.event(kit::mouse::WheelScrolled { { kit::mouse::ScrollUnit::Pixels, 0, 120 } });
    modifiers(0);
    sim.event(kit::mouse::WheelScrolled { { kit::mouse::ScrollUnit::Lines, 1, -2 } });
    auto wheel = events();
    ASSERT_EQ(wheel.size(), 3u);
    auto const* zoom_line = as<E::ZoomAt>(wheel[0]);
    ASSERT_TRUE(zoom_line);
    EXPECT_FLOAT_EQ(zoom_line->factor, std::exp(0.2f));
    // The pointer's window point (400, 250) is reported less (300, 200).
    EXPECT_FLOAT_EQ(zoom_line->x, 100);
    EXPECT_FLOAT_EQ(zoom_line->y, 50);
    EXPECT_FLOAT_EQ(as<E::ZoomAt>(wheel[1])->factor, std::exp(0.4f));
    EXPECT_FLOAT_EQ(as<E::Pan>(wheel[2])->dx, 40);
    EXPECT_FLOAT_EQ(as<E::Pan>(wheel[2])->dy, -80);
}

TEST_F(Canvas, TheFirstFramePublishesTheViewport)
{
    sim.frame();
    auto first = events();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FLOAT_EQ(as<E::Resized>(first[0])->width, 600);
    EXPECT_FLOAT_EQ(as<E::Resized>(first[0])->height, 400);
    // The size is unchanged, so a second frame publishes nothing.
    sim.frame();
    EXPECT_TRUE(events().empty());
}

TEST_F(Canvas, RightPressesOpenMenusUnlessAGestureRuns)
{
    press_at(at(130, 0), Button::Right);
    auto node_menu = events();
    ASSERT_EQ(node_menu.size(), 1u);
    EXPECT_EQ(as<E::NodeMenu>(node_menu[0])->node, a);

    // An add handle outside the box counts as empty canvas.
    sim.move_to(at(-170, 0));
    press_at(at(-220, 0), Button::Right);
    auto canvas_menu = events();
    ASSERT_EQ(canvas_menu.size(), 1u);
    // The same event serves both menus; one without a node is the canvas's.
    EXPECT_FALSE(as<E::NodeMenu>(canvas_menu[0])->node);

    press_at(at(-170, 0));
    events();
    sim.move_to(at(-100, 0));
    // A plain press leaves the pointer where the drag of B has brought it, 70 pixels on.
    sim.press(Button::Right);
    EXPECT_TRUE(events().empty());
}

TEST_F(Canvas, AConnectionThroughAHoverZoneIsHoveredAndPressed)
{
    map.connections.push_back({ b, c, map_style::Heads::One });
    // A point in the middle of its curve, inside the main topic's hover zone.
    auto path = mindmap::layout::connection_between(map, boxes, map.connections[0]);
    ASSERT_TRUE(path);
    auto points = mindmap::layout::flatten_curve(path->curve);
    auto p = points[points.size() / 2];
    sim.move_to(at(p.x, p.y));
    // Pointer, not Crosshair: the connection wins over the hover zone it crosses.
    EXPECT_EQ(sim.interaction(), Interaction::Pointer);
    sim.press(Button::Left);
    auto pressed = events();
    ASSERT_EQ(pressed.size(), 1u);
    auto const* chosen = as<E::SelectConnection>(pressed[0]);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->from, b);
    EXPECT_EQ(chosen->to, c);
}

TEST_F(Canvas, PressingTheNoteMarkerOpensTheNote)
{
    map.node(a).note = "Plan";
    mindmap::layout::NodeMeasure measure;
    measure.has_note = true;
    // Entries are indexed by node id, so A needs a + 1 slots. The fixture measures nothing, so the
    // test enters the marker by hand.
    measures.entries.resize(a + 1);
    measures.entries[a] = measure;
    // Its hit square, boxed class 1: from x + w − 12 − 13 − 3 for 19.
    modifiers(Modifiers::CTRL);
    // x is 140, within the square's 132..151; y is -15 + 7 + 3.9 = -4.1.
    press_at(at(160 - 12 - 8, -15 + 7 + (1.3f * 16 - 13) / 2));
    auto pressed = events();
    ASSERT_FALSE(pressed.empty());
    // Only the last event matters here; the press may publish others before it.
    auto const* open = as<E::OpenNote>(pressed.back());
    ASSERT_TRUE(open);
    EXPECT_EQ(open->node, a);
    EXPECT_TRUE(open->in_split);
}

}
