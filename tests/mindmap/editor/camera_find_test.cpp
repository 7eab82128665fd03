/*
 * Tests how the editor moves its camera and how its find bar picks, reveals and selects matches.
 * Camera tests set a viewport and a starting view on a fixture's editor, ask for a move, then read
 * the target from the glide or from base(), because a gliding camera keeps its old view until
 * advance() plays it. Find tests send events through find() and read the bar's matches, current
 * index and status text; a reveal goes through the same camera. Closing the bar is what hands the
 * current match to the selection, so the order of open, query, step and close matters throughout.
 * The last test edits the map through update() while a find is open.
 */
#include "editor_fixture.hpp"
#include "mindmap/editor/message.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using mindmap::editor::CameraView;
using mindmap::editor::FindEvent;
using mindmap::editor::MapEditor;
using mindmap::NodeId;
using test::EditorFixture;

// Writes the size fields directly. A Resized event would also fit the map on the first size, and
// so move the camera a test has just placed.
void viewport(MapEditor& editor, float w, float h)
{
    editor.camera.viewport_width = w;
    editor.camera.viewport_height = h;
}

TEST(MapCamera, ZoomStepsStopAtTheLimits)
{
    struct Case {
        float from;
        float factor;
        float to;
    };
    // The first two rows overshoot a limit and are clamped: 2.8 * 1.2 = 3.36 becomes 3.0, and a
    // step out from 0.22 stops at 0.2. The third stays between the limits and shows the plain
    // step, 1.0 * 1.2.
    Case const cases[] = { { 2.8f, mindmap::editor::ZOOM_IN_STEP, 3.0f }, { 0.22f, mindmap::editor::ZOOM_OUT_STEP, 0.2f }, { 1.0f, mindmap::editor::ZOOM_IN_STEP, 1.2f } };
    for (auto const& c : cases) {
        EditorFixture f;
        f.editor.camera.zoom = c.from;
        f.editor.zoom_by(c.factor);
        ASSERT_TRUE(f.editor.camera.glide);
        EXPECT_FLOAT_EQ(f.editor.camera.glide->to.zoom, c.to);
        EXPECT_EQ(f.editor.camera.zoom, c.from); // the glide plays it
    }
}

TEST(MapCamera, RepeatedZoomBuildsOnTheGlidesTarget)
{
    EditorFixture f;
    f.editor.zoom_by(mindmap::editor::ZOOM_IN_STEP);
    // Stops the first glide part way, so that its target (1.2) and the zoom on screen differ. The
    // second step must multiply the target, 1.2 * 1.2 = 1.44; multiplying the zoom on screen would
    // lose part of the first step.
    f.editor.camera.advance(f.editor.camera.glide->start + std::chrono::milliseconds(100));
    f.editor.zoom_by(mindmap::editor::ZOOM_IN_STEP);
    EXPECT_FLOAT_EQ(f.editor.camera.glide->to.zoom, 1.44f);
    EXPECT_GT(f.editor.camera.glide->from.zoom, 1.0f); // from where the first glide had reached
    EXPECT_LT(f.editor.camera.glide->from.zoom, 1.2f);
}

TEST(MapCamera, GlideEasesOnALogScale)
{
    EditorFixture f;
    auto start = mindmap::editor::Clock::now();
    // Passing the start time lets the test choose each frame's moment instead of waiting on the
    // clock.
    f.editor.camera.glide_to({ 10, 0, 2.0f }, start);
    // e(p) = 1/3 at p = 1 - (2/3)^(1/3)
    double p = 1 - std::cbrt(2.0 / 3.0);
    // p is about 0.126, so this frame is about 38 ms into the 300 ms glide, where a third of the
    // way is covered.
    f.editor.camera.advance(start + std::chrono::nanoseconds(std::int64_t(p * 0.3e9)));
    // A third of the way from 1 to 2 on a log scale is 2^(1/3), about 1.26; a linear zoom would
    // give 1.33 and fall outside the tolerance. The position is eased linearly, hence 10 / 3
    // below.
    EXPECT_NEAR(f.editor.camera.zoom, 1.26, 0.01);
    EXPECT_NEAR(f.editor.camera.x, 10.0 / 3, 0.05);
    // At the full duration the glide is dropped and the view equals the target exactly, with no
    // rounding left over.
    f.editor.camera.advance(start + std::chrono::milliseconds(300));
    EXPECT_FALSE(f.editor.camera.glide);
    EXPECT_EQ(f.editor.camera.view(), (CameraView { 10, 0, 2.0f }));
}

TEST(MapCamera, AMoveOverManyViewportsIsMadeAtOnce)
{
    struct Case {
        char const* name;
        float width, height; // the viewport
        CameraView to;
        bool glides;
    };
    // Distance is measured in lengths of the viewport's larger side, at the smaller zoom where the
    // two differ: 1200 / 400 = 3 glides and 2000 / 400 = 5 does not. In the narrow view 1000 / 400
    // = 2.5 counts, not 1000 / 20 = 50. At zoom 0.2 the 400 pixels span 2000 map units, so 6000 is
    // only 3 of them.
    Case const cases[] = {
        { "three of the larger side down: glides", 400, 300, { 0, 1200, 1 }, true },
        { "five of the larger side down: at once", 400, 300, { 0, 2000, 1 }, false },
        { "five of the larger side across: at once", 400, 300, { -2000, 0, 1 }, false },
        { "a narrow view, fifty widths across but one of its height: glides", 20, 400, { 1000, 0, 1 }, true },
        { "fifteen at zoom 1, three at the target's 0.2: glides", 400, 300, { 0, 6000, 0.2f }, true },
        { "no viewport yet: glides", 0, 0, { 0, 100000, 1 }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f;
        viewport(f.editor, c.width, c.height);
        f.editor.camera.glide_to(c.to);
        EXPECT_EQ(f.editor.camera.glide.has_value(), c.glides);
        // base() is the glide's target while one runs and the camera's own view otherwise, so it
        // gives the destination in both cases.
        EXPECT_EQ(f.editor.camera.base(), c.to);
    }
}

TEST(MapCamera, ActualSizeAtActualSizeStartsNothing)
{
    EditorFixture f;
    f.editor.actual_size();
    EXPECT_FALSE(f.editor.camera.glide);
}

TEST(MapCamera, FitView)
{
    EditorFixture f;
    EXPECT_FALSE(f.editor.zoom_to_fit()); // no viewport yet
    viewport(f.editor, 1000, 700);
    auto fit = f.editor.zoom_to_fit();
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->zoom, 1.0f); // one small node: never larger than actual size
    auto const& box = *f.editor.boxes.find(0);
    EXPECT_FLOAT_EQ(fit->x, box.x + box.width / 2);

    EditorFixture wide(test::SMALL_MAP);
    // The height is ample, so the width decides the zoom. Of the 228 pixels 128 stay free, leaving
    // 100 for the map; the least zoom of 0.2 still holds if the map is too wide for that.
    viewport(wide.editor, 228, 700);
    auto bounds = mindmap::layout::bounds(wide.editor.boxes);
    EXPECT_FLOAT_EQ(wide.editor.zoom_to_fit()->zoom, std::max(100 / bounds.width, 0.2f));
}

TEST(MapCamera, RevealKeepsAMarginAndCentresWideBoxes)
{
    EditorFixture f(test::SMALL_MAP);
    auto const& b = *f.editor.boxes.find(f.id_of("B"));
    // The view's left edge cuts through B: B comes in with 48 pixels to spare.
    viewport(f.editor, 400, 400);
    // The camera is the view's centre, so at zoom 1 the left edge lies at x - 200 = b.x - 10. B
    // starts 10 pixels inside it, short of the 48 pixel margin, and the view has to move 38 to the
    // left.
    f.editor.camera.x = b.x + 200 - 10;
    f.editor.reveal_node(f.id_of("B"));
    ASSERT_TRUE(f.editor.camera.glide);
    EXPECT_FLOAT_EQ(f.editor.camera.glide->to.x - 200 + 48, b.x);
    EXPECT_EQ(f.editor.camera.glide->to.zoom, 1.0f);

    // A view narrower than the box: the box is centred.
    viewport(f.editor, 20, 400);
    // Without this the glide read below could be the one left by the first reveal.
    f.editor.camera.glide.reset();
    f.editor.camera.x = 0;
    f.editor.reveal_node(f.id_of("B"));
    EXPECT_FLOAT_EQ(f.editor.camera.glide->to.x, b.x + b.width / 2);
}

TEST(MapFindBar, RevealingAMatchRaisesTheZoom)
{
    for (float zoom : { 0.5f, 2.0f }) {
        EditorFixture f(test::SMALL_MAP);
        viewport(f.editor, 100, 100);
        f.editor.camera.zoom = zoom;
        (void)f.editor.find({ FindEvent::Open {} });
        (void)f.editor.find({ FindEvent::Query { "c" } });
        ASSERT_TRUE(f.editor.camera.glide);
        EXPECT_EQ(f.editor.camera.glide->to.zoom, zoom < 0.75f ? 0.75f : zoom);
        auto const& c = *f.editor.boxes.find(f.id_of("C"));
        // Only the raised zoom has its position checked: the match is then centred. At 2.0 the
        // zoom is kept and just that is tested.
        if (zoom < 0.75f) {
            EXPECT_FLOAT_EQ(f.editor.camera.glide->to.x, c.x + c.width / 2);
        }
    }
}

// A match in sight moves only as far as clears it of the bars over the canvas (the find
// bar along the top, the undo, hint and zoom bars along the bottom, the style palette at
// the left); one out of sight is centred. A row per place the match is found at, as
// where its box's top left corner stands on an 800 x 600 viewport.
TEST(MapFindBar, AMatchIsBroughtClearOfTheBars)
{
    struct Case {
        char const* name;
        float left, top;
        // Where the box's corner stands after the reveal; centred, when none.
        std::optional<std::pair<float, float>> after;
    };
    EditorFixture f(test::SMALL_MAP);
    auto const& c = *f.editor.boxes.find(f.id_of("C"));
    std::vector<Case> const cases {
        { "clear of every bar", 300, 300, std::pair { 300.0f, 300.0f } },
        { "under the find bar", 300, 20, std::pair { 300.0f, 64.0f } },
        { "under the bottom bars", 300, 600 - c.height - 20, std::pair { 300.0f, 600 - c.height - 64 } },
        { "under the style palette", 30, 300, std::pair { 72.0f, 300.0f } },
        { "cut by the right edge", 800 - c.width / 2, 300, std::pair { 800 - c.width - 48, 300.0f } },
        { "below the viewport", 300, 900, std::nullopt },
        { "far to the left", -2000, 300, std::nullopt },
    };
    // One editor serves all the rows. Each ends by closing the bar and emptying the query, since a
    // closed bar keeps its query and the next row has to search afresh.
    for (auto const& row : cases) {
        SCOPED_TRACE(row.name);
        viewport(f.editor, 800, 600);
        // A glide left from the row before would make base() report that row's target.
        f.editor.camera.glide.reset();
        f.editor.camera.zoom = 1;
        // The screen point p shows the map point centre + p - half the viewport.
        f.editor.camera.x = c.x - row.left + 400;
        // With top = 20 the camera is at c.y + 280, and the box's corner shows at c.y - (c.y +
        // 280) + 300 = 20. The checks below turn the same sum round to get the corner from the
        // target.
        f.editor.camera.y = c.y - row.top + 300;
        auto const before = f.editor.camera.view();
        (void)f.editor.find({ FindEvent::Open {} });
        (void)f.editor.find({ FindEvent::Query { "c" } });
        auto const to = f.editor.camera.base();
        if (!row.after) {
            EXPECT_FLOAT_EQ(to.x, c.x + c.width / 2);
            EXPECT_FLOAT_EQ(to.y, c.y + c.height / 2);
        } else {
            EXPECT_FLOAT_EQ(c.x - to.x + 400, row.after->first);
            EXPECT_FLOAT_EQ(c.y - to.y + 300, row.after->second);
            // Where the corner is to stay put, the whole view must, its zoom included.
            if (row.after == std::pair { row.left, row.top })
                EXPECT_EQ(to, before);
        }
        (void)f.editor.find({ FindEvent::Close {} });
        (void)f.editor.find({ FindEvent::Query { "" } });
    }
}

// Five nodes match "a" in tree order: A, A1, A2, Ab, Ac; the main topic does not.
constexpr std::string_view FIVE_MATCHES = R"({"version":1,"nodes":[
{"id":"00000001","text":"Root"},
{"id":"00000002","parent":"00000001","text":"A","side":"right"},
{"id":"00000003","parent":"00000002","text":"A1"},
{"id":"00000004","parent":"00000002","text":"A2"},
{"id":"00000005","parent":"00000001","text":"B","side":"left"},
{"id":"00000006","parent":"00000005","text":"Ab"},
{"id":"00000007","parent":"00000001","text":"Ac","side":"right"}
]})";

TEST(MapFindBar, StepsThroughMatchesAndWraps)
{
    EditorFixture f(FIVE_MATCHES);
    EXPECT_FALSE(f.editor.find({ FindEvent::Open {} }).is_none()); // focuses the input
    (void)f.editor.find({ FindEvent::Query { "A" } });
    EXPECT_EQ(f.editor.find_bar.matches.size(), 5u);
    EXPECT_EQ(f.editor.find_bar.status, "1 of 5");
    for (int i = 0; i < 3; ++i)
        (void)f.editor.find({ FindEvent::Next {} });
    // The index counts from 0 and the status from 1: three steps from the first match give index
    // 3, the fourth of five.
    EXPECT_EQ(f.editor.find_bar.current, 3u);
    (void)f.editor.find({ FindEvent::Next {} });
    EXPECT_EQ(f.editor.find_bar.status, "5 of 5");
    (void)f.editor.find({ FindEvent::Submit {} });
    // Submit steps forward as Next does, and wraps from the last match to the first; Previous then
    // wraps back.
    EXPECT_EQ(f.editor.find_bar.current, 0u);
    EXPECT_EQ(f.editor.find_bar.status, "1 of 5");
    (void)f.editor.find({ FindEvent::Previous {} });
    EXPECT_EQ(f.editor.find_bar.status, "5 of 5");

    (void)f.editor.find({ FindEvent::Query { "zz" } });
    EXPECT_EQ(f.editor.find_bar.status, "No matches");
    EXPECT_FALSE(f.editor.find_bar.current);
    (void)f.editor.find({ FindEvent::Next {} });
    // Stepping with no matches is harmless, and the focus is on the main topic: matches take it
    // when the bar closes, not while they are stepped through.
    EXPECT_EQ(f.editor.focused, f.editor.map.main_topic());
}

TEST(MapFindBar, FindNextWithTheBarClosedStartsAfterTheFocus)
{
    EditorFixture f(FIVE_MATCHES);
    (void)f.editor.find({ FindEvent::Open {} });
    (void)f.editor.find({ FindEvent::Query { "a" } });
    (void)f.editor.find({ FindEvent::Close {} });
    // Moves the focus away from the match that closing selected, so that the search has to start
    // from the focus and not from its old current match.
    f.editor.select_only(f.id_of("A2"));
    // No task comes back, unlike for Open, whose task focuses the input.
    EXPECT_TRUE(f.editor.find({ FindEvent::Next {} }).is_none()); // opens without the keyboard
    EXPECT_TRUE(f.editor.find_bar.open);
    EXPECT_EQ(f.editor.find_bar.matches[*f.editor.find_bar.current], f.id_of("Ab"));

    (void)f.editor.find({ FindEvent::Close {} }); // selects Ab, the current match
    (void)f.editor.find({ FindEvent::Previous {} });
    EXPECT_EQ(f.editor.find_bar.matches[*f.editor.find_bar.current], f.id_of("A2")); // the last one before Ab
}

TEST(MapFindBar, ClosingSelectsTheMatchUnlessMovedByHand)
{
    for (bool moved : { false, true }) {
        EditorFixture f(FIVE_MATCHES);
        (void)f.editor.find({ FindEvent::Open {} });
        (void)f.editor.find({ FindEvent::Query { "ab" } });
        if (moved)
            (void)f.editor.update({ mindmap::editor::MapMessage::Navigate { command::Direction::Right } });
        // Read after the optional move and before closing, so it holds the node the user went to.
        // Without a move the focus must change to Ab, the only match.
        NodeId before = *f.editor.focused;
        (void)f.editor.find({ FindEvent::Close {} });
        EXPECT_EQ(f.editor.focused, moved ? before : f.id_of("Ab"));
        EXPECT_FALSE(f.editor.find_bar.open);
        EXPECT_EQ(f.editor.find_bar.query, "ab"); // shown again at the next open
    }
}


constexpr char const* HUB = R"({"version":1,"nodes":[
{"id":"00000001","text":"Hub"},
{"id":"00000002","parent":"00000001","text":"a","side":"right"},
{"id":"00000003","parent":"00000002","text":"a1"},
{"id":"00000004","parent":"00000001","text":"b","side":"right"}
]})";

// Every edit lays the map out again; an open find follows the edited map.
TEST(MapFindBar, FollowsEditsOfTheMap)
{
    using command::Command;
    using command::Kind;
    using mindmap::editor::MapMessage;
    // Wraps a command as the message update() takes, so that each row's edit is a plain list of
    // messages.
    auto command = [](Kind kind) { return MapMessage { MapMessage::Command { Command::of(kind) } }; };
    struct Case {
        char const* name;
        char const* current; // the current match before the edit
        char const* edited;
        std::vector<MapMessage> edit;
        char const* status;
        char const* current_after; // none for no matches
    };
    // Deleting a takes its child a1 along, which leaves no matches. Renaming b to "ba" adds a
    // third match after a1 in tree order, so a1 stays second: "2 of 3". When the current match
    // itself goes, the find falls back to one that remains.
    std::vector<Case> const cases = {
        { "delete another match", "a", "a1", { command(Kind::Delete) }, "1 of 1", "a" },
        { "delete the current match", "a1", "a1", { command(Kind::Delete) }, "1 of 1", "a" },
        { "delete every match", "a", "a", { command(Kind::Delete) }, "No matches", nullptr },
        { "a new match before the current one", "a1", "b", { command(Kind::Rename), MapMessage { MapMessage::RenameText { "ba" } }, MapMessage { MapMessage::CommitRename {} } }, "2 of 3", "a1" },
        { "undo brings a match back", "a", "a1", { command(Kind::Delete), command(Kind::Undo) }, "1 of 2", "a" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f(HUB);
        (void)f.editor.find({ FindEvent::Open {} });
        (void)f.editor.find({ FindEvent::Query { "a" } });
        ASSERT_EQ(f.editor.find_bar.status, "1 of 2");
        // The query starts at a, the first match, so one step reaches a1.
        if (std::string_view(c.current) == "a1")
            (void)f.editor.find({ FindEvent::Next {} });
        (void)f.editor.update(MapMessage { MapMessage::Canvas { { mindmap::editor::MapCanvasEvent::SelectNodes { { f.id_of(c.edited) }, false } } } });
        // The edits act on the node selected just above, not on the current match. No find event
        // is sent after them, so the matches have to be refreshed by the edits themselves.
        for (auto const& message : c.edit)
            (void)f.editor.update(message);
        auto const& find = f.editor.find_bar;
        EXPECT_EQ(find.status, c.status);
        if (c.current_after) {
            ASSERT_TRUE(find.current);
            // Compared by node and not by index, because an edit may shift the current match's
            // place in the list.
            EXPECT_EQ(find.matches.at(*find.current), f.id_of(c.current_after));
        } else {
            EXPECT_FALSE(find.current);
        }
        // Ids of deleted nodes must have left the list, or a later step could reveal or select a
        // node that is gone.
        for (auto id : find.matches)
            EXPECT_TRUE(f.editor.map.is_live(id));
    }
}

}
