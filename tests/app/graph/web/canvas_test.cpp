/*
 * Drives the graph's canvas with simulated pointer input and checks the events it publishes, the
 * cursor it asks for and the pixels it draws. The canvas does not change the graph itself: it
 * publishes events, events() takes and applies them, and the canvas then works on the changed
 * graph. Each step should therefore collect its events before the next input, or they pile up and
 * only() finds more than one. The first input after a change of size goes into reporting that
 * size.
 */
#include "fixture.hpp"

#include "app/graph/web/canvas.hpp"
#include "kit/simulator.hpp"
#include "../../../kit/gui.hpp"

#include <QImage>

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace test::graph;
using app::graph::web::Graph;
using graph_event::GraphEvent;
using app::graph::web::GraphNode;
using graph_event::Vec2;
namespace mouse = kit::core::mouse;

kit::Theme test_theme()
{
    return kit::Theme("Test", { kit::Color::from_rgb8(0x000000), kit::Color::from_rgb8(0xffffff), kit::Color::from_rgb8(0x0000ff),
                                  kit::Color::from_rgb8(0x00ff00), kit::Color::from_rgb8(0xffff00), kit::Color::from_rgb8(0xff0000) });
}

// A canvas of 400 × 300 over a graph of two boxes, the camera 1:1 on the origin, so a
// graph point p is at p + (200, 150) on screen: box 0 spans x 100..200, box 1 x 250..350.
struct GraphCanvas : test::Gui {
    // Read by the view function that the simulator holds, so it must outlive the simulator.
    // Members are destroyed in reverse order, which is why it stands first.
    Graph graph;
    std::unique_ptr<kit::Simulator> sim;

    void SetUp() override
    {
        for (auto [x, title] : { std::pair { -50.0f, "One" }, std::pair { 100.0f, "Two" } }) {
            GraphNode node;
            node.position = { x, 0 };
            node.size = { 100, 29 };
            node.title = title;
            node.path = std::string("/nb/") + title + ".md";
            graph.nodes.push_back(node);
        }
        graph.edges = { { 0, 1 } };
        // Must agree with the edges: the one edge between 0 and 1 makes each the other's
        // neighbour.
        graph.neighbours = { { 1 }, { 0 } };
        // With a pending fit the camera would centre on (25, 0), the middle of both boxes, and the
        // screen positions in the tests would be 25 pixels off.
        graph.fit_pending = false;
        sim = std::make_unique<kit::Simulator>([this] { return app::graph::web::graph_canvas(graph); }, kit::Size { 400, 300 }, test_theme());
        // The first event only reports the size.
        sim->move_to({ 1, 1 });
        EXPECT_EQ(events().size(), 1u);
    }

    // What the canvas published, applied to the graph as the application would.
    std::vector<GraphEvent> events()
    {
        auto published = sim->take<GraphEvent>();
        for (auto const& e : published)
            graph.apply(e);
        return published;
    }
    // Takes the published events and expects exactly one, of type E. On anything else the test is
    // marked as failed and gets a default E, so std::get cannot throw.
    template<typename E>
    E only()
    {
        auto published = events();
        EXPECT_EQ(published.size(), 1u);
        if (published.size() != 1 || !std::holds_alternative<E>(published[0].value))
            return {};
        return std::get<E>(published[0].value);
    }
};

TEST_F(GraphCanvas, FirstEventAfterAResizeOnlyReportsTheSize)
{
    EXPECT_EQ(graph.viewport, (Vec2 { 400, 300 }));
    // A stored size that differs from the canvas's 400 × 300 stands for a resize. The pointer then
    // goes onto box 0, yet no hover comes with the report.
    graph.viewport = { 10, 10 };
    sim->move_to({ 150, 150 });
    EXPECT_EQ(only<GraphEvent::Resized>().size, (Vec2 { 400, 300 }));
    EXPECT_FALSE(graph.hover);
}

TEST_F(GraphCanvas, ClickOpensTheNodeAndADragDoesNot)
{
    sim->move_to({ 150, 150 });
    EXPECT_EQ(only<GraphEvent::Hover>().node, 0u);
    EXPECT_EQ(sim->interaction(), kit::Interaction::Pointer);
    EXPECT_EQ(sim->press(mouse::Button::Left), kit::core::Status::Captured);
    // The way is about 2.8 pixels, so the press can still become a click; the release then opens
    // the node.
    sim->move_to({ 152, 152 }); // under 4 pixels: nothing
    EXPECT_TRUE(events().empty());
    sim->release(mouse::Button::Left);
    EXPECT_EQ(only<GraphEvent::Open>().path, "/nb/One.md");

    sim->move_to({ 300, 150 });
    EXPECT_EQ(only<GraphEvent::Hover>().node, 1u);
    sim->press(mouse::Button::Left);
    // Exactly four pixels are enough for a drag. This move publishes the start alone; the node
    // moves with the next one.
    EXPECT_EQ(sim->move_to({ 304, 150 }), kit::core::Status::Captured);
    EXPECT_EQ(only<GraphEvent::DragStart>().node, 1u);
    EXPECT_EQ(sim->interaction(), kit::Interaction::Grabbing);
    sim->move_to({ 320, 180 });
    // The screen point (320, 180) less the canvas centre (200, 150), at scale 1.
    EXPECT_EQ(only<GraphEvent::DragMove>().point, (Vec2 { 120, 30 }));
    EXPECT_EQ(graph.nodes[1].position, (Vec2 { 120, 30 }));
    sim->release(mouse::Button::Left);
    // The end of the drag is all that is published: no Open follows, although the button is
    // released over the box.
    auto after = events();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<GraphEvent::DragEnd>(after[0].value));
    EXPECT_FALSE(graph.drag);
}

TEST_F(GraphCanvas, BackgroundDragPansByThePointerMovement)
{
    sim->move_to({ 20, 250 });
    EXPECT_TRUE(events().empty());
    sim->press(mouse::Button::Left);
    EXPECT_EQ(sim->interaction(), kit::Interaction::Grabbing);
    sim->move_to({ 50, 240 });
    EXPECT_EQ(only<GraphEvent::Pan>().delta, (Vec2 { 30, -10 }));
    // Each delta counts from the previous move, not from the press, so this one is 5 and not 35.
    // The centre has then gone the sum of both the other way.
    sim->move_to({ 55, 240 });
    EXPECT_EQ(only<GraphEvent::Pan>().delta, (Vec2 { 5, 0 }));
    EXPECT_EQ(graph.center, (Vec2 { -35, 10 }));
    sim->release(mouse::Button::Left);
    EXPECT_TRUE(events().empty());
}

TEST_F(GraphCanvas, WheelPansAndCtrlWheelZoomsAboutTheCursor)
{
    sim->move_to({ 260, 100 });
    events();
    sim->event(mouse::WheelScrolled { { mouse::ScrollUnit::Lines, 0, 1 } });
    // One line of the wheel counts as 40 pixels, while pixel amounts below are passed on as they
    // are.
    EXPECT_EQ(only<GraphEvent::Pan>().delta, (Vec2 { 0, 40 }));
    sim->event(mouse::WheelScrolled { { mouse::ScrollUnit::Pixels, 3, -7 } });
    EXPECT_EQ(only<GraphEvent::Pan>().delta, (Vec2 { 3, -7 }));
    sim->event(kit::core::keyboard::ModifiersChanged { { kit::core::keyboard::Modifiers::CTRL } });
    EXPECT_EQ(sim->event(mouse::WheelScrolled { { mouse::ScrollUnit::Lines, 0, 1 } }), kit::core::Status::Captured);
    auto zoom = only<GraphEvent::Zoom>();
    // One line with Ctrl held is a factor of e^0.2 = 1.2214.
    EXPECT_NEAR(zoom.factor, 1.2214f, 1e-4);
    // The cursor (260, 100) less the canvas centre (200, 150). The anchor is a screen offset, so
    // the pans before do not change it.
    EXPECT_EQ(zoom.anchor, (Vec2 { 60, -50 }));
}

TEST_F(GraphCanvas, LeavingClearsTheHover)
{
    sim->move_to({ 150, 150 });
    events();
    ASSERT_EQ(graph.hover, 0u);
    sim->leave();
    EXPECT_EQ(only<GraphEvent::Hover>().node, std::nullopt);
    EXPECT_EQ(sim->interaction(), kit::Interaction::None);
    // Nothing is hovered any more, so a second leave has no change to report.
    sim->leave();
    EXPECT_TRUE(events().empty());
}

TEST_F(GraphCanvas, DrawsTitlesOnlyFromScale045)
{
    // Pixels of a region that differ from a reference pixel inside the same box.
    auto marked = [](QImage const& image, QRect region, QPoint reference) {
        int const base = qGray(image.pixel(reference));
        int count = 0;
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x)
                count += std::abs(qGray(image.pixel(x, y)) - base) > 40;
        return count;
    };
    QImage const near = sim->render();
    // Box 0 spans x 100..200, y 135.5..164.5; its title sits around (150, 150).
    EXPECT_GT(marked(near, QRect(130, 142, 40, 16), QPoint(106, 150)), 10);
    // Just under the limit of 0.45; box 0 shrinks to 44 pixels in width.
    graph.scale = 0.44f;
    // The scale was set directly and not through an event, so the cached drawing has to be dropped
    // by hand, or the old picture with its titles would be drawn again.
    graph.cache.clear();
    QImage const far = sim->render();
    // Now the box spans x 156..200, y 143.6..156.4, with no title inside.
    EXPECT_EQ(marked(far, QRect(162, 147, 32, 6), QPoint(160, 150)), 0);
    EXPECT_GT(marked(far, QRect(150, 140, 60, 20), QPoint(160, 150)), 0); // its outline is there
}

}
