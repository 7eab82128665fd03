#include "editor_fixture.hpp"
#include "mindmap/editor/message.hpp"

#include <gtest/gtest.h>

namespace {

using mindmap::editor::MapCanvasEvent;
using mindmap::editor::MapMessage;
using mindmap::NodeId;
using mindmap::Placement;
using map_style::Side;
using test::EditorFixture;
using E = MapCanvasEvent;

MapMessage canvas(MapCanvasEvent::Select e) { return { MapMessage::Canvas { { e } } }; }
template<typename T>
MapMessage canvas(T e)
{
    return { MapMessage::Canvas { { std::move(e) } } };
}

// The box centre of a node, where the canvas drops it from.
mindmap::editor::MapPoint centre(EditorFixture const& f, char const* text)
{
    auto const& box = *f.editor.boxes.find(f.id_of(text));
    return { box.x + box.width / 2, box.y + box.height / 2 };
}

TEST(MapCanvasEvents, Selection)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId a1 = f.id_of("A1"), a2 = f.id_of("A2"), c = f.id_of("C");
    f.editor.selected_connection = { a1, c };
    (void)f.editor.update(canvas(E::Select { std::nullopt }));
    EXPECT_TRUE(f.editor.selected.empty());
    EXPECT_FALSE(f.editor.focused);
    EXPECT_FALSE(f.editor.selected_connection);

    (void)f.editor.update(canvas(E::SelectNodes { { a1, c, a2 }, false }));
    EXPECT_EQ(f.editor.focused, a2);
    (void)f.editor.update(canvas(E::Toggle { a2 })); // {A1, C} left; the largest id is focused
    EXPECT_EQ(f.editor.selected, (std::set<NodeId> { a1, c }));
    EXPECT_EQ(f.editor.focused, c);
    (void)f.editor.update(canvas(E::Toggle { a1 }));
    (void)f.editor.update(canvas(E::Toggle { c }));
    EXPECT_FALSE(f.editor.focused);
    EXPECT_TRUE(f.editor.find_bar.moved);

    // A right-click inside a multiple selection keeps it; outside selects only that node.
    f.editor.selected = { a1, c };
    (void)f.editor.update(canvas(E::NodeMenu { a1, { 0, 0 } }));
    EXPECT_EQ(f.editor.selected.size(), 2u);
    (void)f.editor.update(canvas(E::NodeMenu { a2, { 0, 0 } }));
    EXPECT_EQ(f.editor.selected, std::set<NodeId> { a2 });
}

TEST(MapCanvasEvents, CameraEvents)
{
    EditorFixture f;
    (void)f.editor.update(canvas(E::Resized { 1000, 700 }));
    auto const& box = *f.editor.boxes.find(0);
    EXPECT_EQ(f.editor.camera.zoom, 1.0f);
    EXPECT_FLOAT_EQ(f.editor.camera.x, box.x + box.width / 2);
    (void)f.editor.update(canvas(E::Pan { 50, -20 }));
    float x = f.editor.camera.x;
    (void)f.editor.update(canvas(E::Resized { 400, 300 })); // later sizes never move the camera
    EXPECT_EQ(f.editor.camera.x, x);
    EXPECT_EQ(f.editor.camera.viewport_width, 400);

    (void)f.editor.update(canvas(E::ZoomAt { 0, 0, 5 }));
    EXPECT_EQ(f.editor.camera.zoom, 3.0f);
    (void)f.editor.update(canvas(E::ZoomAt { 0, 0, 0.01f }));
    EXPECT_EQ(f.editor.camera.zoom, 0.2f);
    // The map point under the pointer stays there.
    f.editor.camera = {};
    (void)f.editor.update(canvas(E::ZoomAt { 100, 50, 2 }));
    EXPECT_FLOAT_EQ(f.editor.camera.x + 100 / f.editor.camera.zoom, 100);
    EXPECT_FLOAT_EQ(f.editor.camera.y + 50 / f.editor.camera.zoom, 50);
}

// A map of 600 branches, far too tall to read when fitted to a pane, and taller than the
// pane shows at the least zoom.
std::string wide_map()
{
    std::string nodes = R"({"id":"00000001","text":"Main"})";
    for (int i = 0; i < 600; ++i)
        nodes += R"(,{"id":")" + std::to_string(10000000 + i) + R"(","parent":"00000001","text":"Needle )" + std::to_string(i) + R"("})";
    return R"({"version":1,"nodes":[)" + nodes + "]}";
}

// A node revealed before the canvas has a size is revealed once the first size has
// fitted the map, as it is when the size came first: read at actual size, centred,
// when asked readably; panned into view at the fit zoom otherwise.
TEST(MapCanvasEvents, ARevealWaitsForTheFirstSize)
{
    struct Case {
        char const* name;
        bool sized_first;
        bool readably;
    };
    for (auto const& c : { Case { "sized, readably", true, true }, Case { "not yet sized, readably", false, true },
             Case { "sized, panned", true, false }, Case { "not yet sized, panned", false, false } }) {
        SCOPED_TRACE(c.name);
        EditorFixture f(wide_map());
        auto const needle = f.id_of("Needle 590");
        auto reveal = [&] { c.readably ? f.editor.reveal_node_readably(needle) : f.editor.reveal_node(needle); };
        if (c.sized_first)
            (void)f.editor.update(canvas(E::Resized { 900, 700 }));
        reveal();
        if (!c.sized_first)
            (void)f.editor.update(canvas(E::Resized { 900, 700 }));
        auto const fit = f.editor.zoom_to_fit();
        ASSERT_TRUE(fit);
        ASSERT_LT(fit->zoom, mindmap::editor::READABLE_ZOOM);
        auto const& box = *f.editor.boxes.find(needle);
        // Whether the node lies inside the view, clear of its margin.
        auto in_view = [&](mindmap::editor::CameraView v) {
            float const rx = 900 / 2 / v.zoom, ry = 700 / 2 / v.zoom, margin = mindmap::editor::REVEAL_MARGIN / v.zoom;
            return box.x >= v.x - rx + margin && box.x + box.width <= v.x + rx - margin && box.y >= v.y - ry + margin
                && box.y + box.height <= v.y + ry - margin;
        };
        auto const shown = f.editor.camera.base();
        EXPECT_FALSE(in_view(*fit)) << "the fit alone leaves it out";
        EXPECT_TRUE(in_view(shown));
        if (c.readably) {
            EXPECT_EQ(shown.zoom, 1.0f);
            EXPECT_FLOAT_EQ(shown.x, box.x + box.width / 2);
            EXPECT_FLOAT_EQ(shown.y, box.y + box.height / 2);
        } else {
            EXPECT_FLOAT_EQ(shown.zoom, fit->zoom);
        }
        EXPECT_FALSE(f.editor.waiting_reveal);
    }
}

TEST(MapCanvasEvents, AddedNodesAreNamedOrGoAgain)
{
    EditorFixture f(test::SMALL_MAP);
    std::string before = f.text();
    EXPECT_FALSE(f.editor.update(canvas(E::AddTopic { { 500, 80 } })).is_none());
    ASSERT_TRUE(f.editor.rename);
    (void)f.editor.update({ MapMessage::CommitRename {} }); // blank
    EXPECT_EQ(f.text(), before);
    EXPECT_TRUE(f.editor.history.undo_steps().empty());

    (void)f.editor.update(canvas(E::AddConnectedTopic { { 500, 80 }, f.id_of("B") }));
    (void)f.editor.update({ MapMessage::RenameText { "Far" } });
    (void)f.editor.update({ MapMessage::CommitRename {} });
    NodeId far = f.id_of("Far");
    EXPECT_EQ(f.editor.map.roots.back(), (mindmap::RootTopic { 500, 80, far }));
    EXPECT_EQ(f.editor.map.connections.back(), (mindmap::Connection { f.id_of("B"), far, map_style::Heads::One }));
    EXPECT_EQ(f.editor.history.undo_steps().size(), 1u);

    (void)f.editor.update(canvas(E::AddChild { f.id_of("C"), Side::Left }));
    (void)f.editor.update({ MapMessage::RenameText { "C1" } });
    (void)f.editor.update(canvas(E::Select { std::nullopt })); // a click elsewhere commits
    EXPECT_EQ(f.editor.map.parent_of(f.id_of("C1")), f.id_of("C"));
    EXPECT_EQ(f.editor.history.undo_steps().size(), 2u);
    EXPECT_TRUE(f.editor.update(canvas(E::AddChild { 999, Side::Left })).is_none());

    (void)f.editor.update(canvas(E::Connect { f.id_of("A1"), f.id_of("C1") }));
    EXPECT_EQ(f.editor.focused, f.id_of("C1"));
    EXPECT_EQ(f.editor.history.undo_steps().size(), 3u);
}

TEST(MapCanvasEvents, DoubleClickRenamesAndPreviewsClose)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId a = f.id_of("A");
    (void)f.editor.update(canvas(E::NotePreview { a }));
    EXPECT_EQ(f.editor.note_preview.phase, mindmap::editor::NotePreviewState::Phase::Loading);
    auto preview = std::make_shared<mindmap::editor::NotePreview const>();
    (void)f.editor.update({ MapMessage::NotePreviewLoaded { f.id_of("B"), preview } }); // for another node
    EXPECT_EQ(f.editor.note_preview.phase, mindmap::editor::NotePreviewState::Phase::Loading);
    (void)f.editor.update({ MapMessage::NotePreviewLoaded { a, preview } });
    EXPECT_EQ(f.editor.note_preview.phase, mindmap::editor::NotePreviewState::Phase::Shown);
    (void)f.editor.update(canvas(E::Resized { 10, 10 })); // the one event that leaves it
    EXPECT_EQ(f.editor.note_preview.phase, mindmap::editor::NotePreviewState::Phase::Shown);

    EXPECT_FALSE(f.editor.update(canvas(E::Rename { a })).is_none());
    EXPECT_EQ(f.editor.note_preview.phase, mindmap::editor::NotePreviewState::Phase::Closed);
    EXPECT_EQ(f.editor.rename->node, a);
    (void)f.editor.update(canvas(E::OpenNote { f.id_of("C"), false }));
    EXPECT_FALSE(f.editor.rename);
    EXPECT_EQ(f.editor.focused, f.id_of("C"));
}

TEST(MapCanvasEvents, DropOntoANode)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId a2 = f.id_of("A2"), b = f.id_of("B");
    auto at = centre(f, "B");
    (void)f.editor.update(canvas(E::Drop { Placement(Placement::Under { b, std::nullopt, std::nullopt }), at, a2, false }));
    EXPECT_EQ(f.editor.map.parent_of(a2), b);
    EXPECT_EQ(f.editor.map.node(a2).side, Side::Left); // the side of the branch it joined
    EXPECT_EQ(f.editor.focused, a2);
    EXPECT_EQ(f.editor.history.undo_steps().size(), 1u);
}

TEST(MapCanvasEvents, DropBetweenSiblings)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId main = f.editor.map.main_topic();
    NodeId c = f.id_of("C");
    // C dropped between A and B, at index 1 of the main topic's children, on the right.
    (void)f.editor.update(canvas(E::Drop { Placement(Placement::Under { main, 1, Side::Right }), centre(f, "A"), c, false }));
    EXPECT_EQ(f.editor.map.node(main).children, (std::vector<NodeId> { f.id_of("A"), c, f.id_of("B") }));
}

TEST(MapCanvasEvents, DropASelectedGroupOntoANewParent)
{
    EditorFixture f(R"({"version":1,"nodes":[{"id":"00000001","text":"Main"},
{"id":"00000002","parent":"00000001","text":"P","side":"left"},
{"id":"00000003","parent":"00000001","text":"S","side":"right"},
{"id":"00000004","parent":"00000003","text":"s1"},{"id":"00000005","parent":"00000003","text":"s2"},{"id":"00000006","parent":"00000003","text":"s3"}]})");
    NodeId p = f.id_of("P");
    f.editor.selected = { f.id_of("s1"), f.id_of("s2"), f.id_of("s3") };
    (void)f.editor.update(canvas(E::Drop { Placement(Placement::Under { p, std::nullopt, std::nullopt }), centre(f, "P"), f.id_of("s2"), true }));
    EXPECT_EQ(f.editor.map.node(p).children, (std::vector<NodeId> { f.id_of("s1"), f.id_of("s2"), f.id_of("s3") }));
    for (auto* text : { "s1", "s2", "s3" })
        EXPECT_EQ(f.editor.map.node(f.id_of(text)).side, Side::Left);
    EXPECT_EQ(f.editor.focused, f.id_of("s2"));
    EXPECT_EQ(f.editor.selected.size(), 3u);
    EXPECT_EQ(f.editor.history.undo_steps().size(), 1u);
}

TEST(MapCanvasEvents, DropOnEmptyCanvasKeepsTheGroupsShape)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId a1 = f.id_of("A1"), b = f.id_of("B");
    auto a1_at = centre(f, "A1");
    auto b_at = centre(f, "B");
    f.editor.selected = { a1, b };
    mindmap::editor::MapPoint to { a1_at.x + 300, a1_at.y + 40 };
    (void)f.editor.update(canvas(E::Drop { Placement(Placement::Free { to.x, to.y }), to, a1, true }));
    ASSERT_EQ(f.editor.map.roots.size(), 3u);
    // In tree order: A1 where it was dropped, B moved as far.
    EXPECT_EQ(f.editor.map.roots[1], (mindmap::RootTopic { to.x, to.y, a1 }));
    EXPECT_EQ(f.editor.map.roots[2], (mindmap::RootTopic { b_at.x + 300, b_at.y + 40, b }));
    EXPECT_FALSE(f.editor.map.node(a1).parent);
}

TEST(MapCanvasEvents, DropsThatMoveNothing)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId main = f.editor.map.main_topic();
    std::string before = f.text();
    // The main topic alone, dragged with the selection.
    (void)f.editor.update(canvas(E::Drop { Placement(Placement::Free { 50, 50 }), { 50, 50 }, main, true }));
    // A node onto its own child.
    (void)f.editor.update(canvas(E::Drop { Placement(Placement::Under { f.id_of("A1"), std::nullopt, std::nullopt }), { 0, 0 }, f.id_of("A"), false }));
    EXPECT_EQ(f.text(), before);
    EXPECT_TRUE(f.editor.history.undo_steps().empty());
    EXPECT_EQ(f.editor.selected, std::set<NodeId> { main });

    // With the parent and its child selected, dragging the child moves it alone.
    NodeId a = f.id_of("A"), a1 = f.id_of("A1");
    f.editor.selected = { a, a1 };
    (void)f.editor.update(canvas(E::Drop { Placement(Placement::Under { f.id_of("C"), std::nullopt, std::nullopt }), centre(f, "C"), a1, true }));
    EXPECT_EQ(f.editor.map.parent_of(a1), f.id_of("C"));
    EXPECT_EQ(f.editor.map.parent_of(a), main);
}

}

namespace {

// With the main topic in the selection every other node lies below a selected
// node, so the selection in tree order was the main topic alone: a drag of A1
// moved A1 only, leaving C behind.
TEST(MapCanvasEvents, DropWithTheMainTopicSelectedMovesTheRestOfTheSelection)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId main = f.editor.map.main_topic();
    NodeId a1 = f.id_of("A1"), c = f.id_of("C"), b = f.id_of("B");
    f.editor.selected = { main, a1, c };
    (void)f.editor.update(canvas(E::Drop { Placement(Placement::Under { b, std::nullopt, std::nullopt }), centre(f, "B"), a1, true }));
    EXPECT_EQ(f.editor.map.node(b).children, (std::vector<NodeId> { a1, c }));
    EXPECT_EQ(f.editor.map.node(main).children, (std::vector<NodeId> { f.id_of("A"), b }));
    EXPECT_EQ(f.editor.history.undo_steps().size(), 1u);
}

// The moved nodes glide from where they were let go, the others from where
// they were; the motion ends after its last frame and drawing returns to the
// layout's boxes.
TEST(MapCanvasEvents, DropStartsAMotionFromTheDropPoint)
{
    EditorFixture f(test::SMALL_MAP);
    EXPECT_FALSE(f.editor.motion); // a map that opens does not grow in
    NodeId c = f.id_of("C"), b = f.id_of("B");
    auto before = *f.editor.boxes.find(c);
    auto at = centre(f, "B");
    (void)f.editor.update(canvas(E::Drop { Placement(Placement::Under { b, std::nullopt, std::nullopt }), at, c, false }));
    ASSERT_TRUE(f.editor.motion);
    EXPECT_TRUE(f.editor.is_animating());
    auto const& start = f.editor.motion->from[c];
    ASSERT_TRUE(start.present);
    EXPECT_FLOAT_EQ(start.rect.x + start.rect.width / 2, at.x);
    EXPECT_FLOAT_EQ(start.rect.y + start.rect.height / 2, at.y);
    EXPECT_NE(start.rect.x, before.x);
    EXPECT_EQ(f.editor.shown_boxes().generation, f.editor.motion->shown.generation);

    f.editor.tick(f.editor.motion->started + std::chrono::milliseconds(100));
    EXPECT_TRUE(f.editor.motion);
    f.editor.tick(f.editor.motion->started + std::chrono::milliseconds(220));
    EXPECT_FALSE(f.editor.motion);
    EXPECT_FALSE(f.editor.is_animating());
    EXPECT_EQ(f.editor.shown_boxes().generation, f.editor.boxes.generation);
}

}
