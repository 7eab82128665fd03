/*
 * Checks what the map pane shows and which messages it sends. The first tests call plain functions
 * for the picker's scrolling, the place and content of the note preview card, and the lookup of
 * known notes. The others run the whole pane in a simulator: a frame or a pointer event goes in,
 * and the messages taken out or the rendered picture are examined. Nothing hands those messages
 * back to the editor, so its state changes only where a test sets it.
 */
#include "../../kit/gui.hpp"
#include "../editor/editor_fixture.hpp"
#include "../node_box.hpp"
#include "kit/simulator.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/view/preview_digest.hpp"
#include "mindmap/view/view.hpp"
#include "../../support/paint.hpp"

#include <gtest/gtest.h>

namespace {

using mindmap::editor::MapMessage;
using mindmap::view::card_place;
using mindmap::view::preview_digest;
using note::doc::Block;
using note::doc::BlockKind;

TEST(MapPickerRows, TheHighlightedRowIsAlwaysShown)
{
    struct Case {
        std::size_t highlighted;
        std::size_t first;
    };
    // Eight rows fit. Up to row 7 the list stays at the top; after that it scrolls just far enough
    // to make the highlighted row the last one: row 8 needs rows 1 to 8, row 10 needs rows 3 to
    // 10.
    for (auto const& c : { Case { 0, 0 }, Case { 6, 0 }, Case { 7, 0 }, Case { 8, 1 }, Case { 10, 3 } }) {
        SCOPED_TRACE(c.highlighted);
        EXPECT_EQ(mindmap::view::first_picker_row(c.highlighted), c.first);
    }
}

TEST(MapPreviewCard, HangsBelowHighNodesAndStandsAboveLowOnes)
{
    mindmap::editor::MapCamera camera;
    camera.viewport_width = 800;
    camera.viewport_height = 600;
    struct Case {
        char const* name;
        mindmap::layout::Rect box;
        float width;
        float left;
        bool below;
        // Measured from the pane's top for a card below its node, and from the pane's bottom for
        // one above it.
        float margin;
    };
    // The default camera puts the map's zero point in the middle of the pane, at (400, 300). The
    // first box so starts at x = 350 and y = 50, and its card at 50 + 30 + 8 = 88. The low box has
    // its top at 400, which leaves 200 under it, plus 8. The third would start at 750 and is held
    // at 800 - 328 = 472. In a pane 300 wide that limit is negative, and the least left edge of 8
    // wins.
    Case cases[] = {
        { "near the top: 8 under its bottom", { -50, -250, 100, 30 }, 800, 350, true, 50 + 30 + 8 },
        { "in the lowest 40 %: 8 over its top", { -50, 100, 100, 30 }, 800, 350, false, 600 - 400 + 8 },
        { "near the right edge: pulled in", { 350, -250, 100, 30 }, 800, 800 - 328, true, 88 },
        { "narrow pane: at 8, cut by the clip", { -50, -250, 100, 30 }, 300, 8, true, 88 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        camera.viewport_width = c.width;
        auto box = test::node_box(c.box, 1, map_style::Side::Right);
        auto place = card_place(camera, box);
        if (c.width == 800)
            EXPECT_FLOAT_EQ(place.left, c.left);
        else
            EXPECT_FLOAT_EQ(place.left, 8);
        EXPECT_EQ(place.below, c.below);
        EXPECT_FLOAT_EQ(c.below ? place.top : place.bottom, c.margin);
    }
}

std::shared_ptr<Block> block(BlockKind kind, std::string text, std::uint8_t depth = 0)
{
    auto b = std::make_shared<Block>(Block::plain(kind, std::move(text)));
    b->depth = depth;
    return b;
}

TEST(MapPreviewCard, DigestsTheNote)
{
    mindmap::editor::NotePreview empty { "/notes/Plan.md", {} };
    auto nothing = preview_digest(empty);
    // The title is the file's name without folder and extension, so it is there even for a note
    // with no blocks.
    EXPECT_EQ(nothing.title, "Plan");
    EXPECT_TRUE(nothing.lines.empty());
    EXPECT_EQ(nothing.todos, 0u);

    BlockKind todo { .tag = BlockKind::Tag::Todo };
    BlockKind done = todo;
    done.checked = true;
    mindmap::editor::NotePreview note { "/notes/Plan.md", {} };
    note.blocks.push_back(block(todo, "one"));
    note.blocks.push_back(block(done, "two"));
    note.blocks.push_back(block(todo, "three\nmore", 2));
    note.blocks.push_back(block({ .tag = BlockKind::Tag::Paragraph }, ""));
    note.blocks.push_back(block({ .tag = BlockKind::Tag::Paragraph }, std::string(170, 'a')));
    auto digest = preview_digest(note);
    // The checked block counts in both numbers: three to-dos in all, one of them done.
    EXPECT_EQ(digest.todos, 3u);
    EXPECT_EQ(digest.done, 1u);
    ASSERT_EQ(digest.lines.size(), 4u); // the empty paragraph is passed over
    EXPECT_EQ(digest.lines[2].text, "three…") << "the rest of the block is left out";
    EXPECT_EQ(digest.lines[2].depth, 2);
    // A line is cut after 160 characters, and the ellipsis is added to those.
    EXPECT_EQ(digest.lines[3].text, std::string(160, 'a') + "…");
    // Shortened lines do not set this flag; it tells of blocks that found no room.
    EXPECT_FALSE(digest.truncated);
    // Six more paragraphs make ten lines in all, of which the card keeps eight.
    for (int i = 0; i < 6; ++i)
        note.blocks.push_back(block({ .tag = BlockKind::Tag::Paragraph }, "more"));
    auto longer = preview_digest(note);
    EXPECT_EQ(longer.lines.size(), 8u);
    EXPECT_TRUE(longer.truncated);
}

TEST(MapNoteLinks, KnownNamesAreLookedUpByTheLinksNoteName)
{
    // The set holds lower-case names, so a link has its folder, extension and heading taken off
    // and its case folded before the lookup.
    std::unordered_set<std::string> const names { "plan", "straße" };
    auto known = mindmap::view::note_link_known(names, true);
    EXPECT_TRUE(known("Plan"));
    EXPECT_TRUE(known("folder/PLAN.md#part"));
    // The ß is not widened to ss, so this spelling is another name, while Straße below differs in
    // case alone and is found.
    EXPECT_TRUE(known("STRASSE") == false);
    EXPECT_TRUE(known("Straße"));
    EXPECT_FALSE(known("Other"));
    // What comes back is an empty callable, which tests as false; the caller has to look at that
    // before calling it.
    EXPECT_FALSE(mindmap::view::note_link_known(names, false)); // no check: every link counts as known
}

// The simulator asks for the view through a lambda that reads f and context anew, so a test may
// change the editor between frames. Both are declared before sim, so they exist when it is made
// and are destroyed after it.
struct MapPane : test::Gui {
    test::EditorFixture f { test::SMALL_MAP };
    mindmap::view::MapPaneContext context;
    kit::Simulator sim { [this] { return mindmap::view::view_map(f.editor, context); }, { 800, 600 },
        kit::Theme("Test", { kit::Color { 0, 0, 0, 1 }, kit::Color { 1, 1, 1, 1 } }) };

    std::vector<MapMessage> messages() { return sim.take<MapMessage>(); }
};

TEST_F(MapPane, CanvasEventsArriveAsPaneMessages)
{
    sim.frame();
    auto first = messages();
    ASSERT_FALSE(first.empty());
    auto const* canvas = std::get_if<MapMessage::Canvas>(&first.front().value);
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(std::holds_alternative<mindmap::editor::MapCanvasEvent::Resized>(canvas->event.value));
}

TEST_F(MapPane, APressBesideThePickerClosesIt)
{
    f.editor.picker = mindmap::editor::MapPicker {};
    sim.frame();
    // Drops what the first frame sent, such as the canvas size, so that the count below is of the
    // click alone.
    messages();
    sim.click({ 40, 40 });
    auto pressed = messages();
    ASSERT_EQ(pressed.size(), 1u);
    auto const* key = std::get_if<MapMessage::PickerKey>(&pressed[0].value);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->key, mindmap::editor::PickerKey::Other);
    // The card (at the bottom centre, 320 wide) takes its presses: nothing closes.
    sim.click({ 400, 600 - 16 - 10 });
    auto on_card = messages();
    for (auto const& m : on_card)
        EXPECT_FALSE(std::holds_alternative<MapMessage::PickerKey>(m.value));
}

// The style palette parts its shapes from its lines with a 24 × 1 bar; the padding
// around the bar stays the palette's own.
TEST_F(MapPane, TheStylePalettesDividerIsAThinBar)
{
    // The palette shows once the pointer is near the left edge and its slide has run.
    sim.move_to({ 4, 300 });
    // Half a second in five steps, with a frame after each, so that the slide sees time pass and
    // comes to rest before the picture is taken.
    for (int i = 0; i < 5; ++i) {
        sim.advance(std::chrono::milliseconds(100));
        sim.frame();
    }
    QImage const image = sim.render();
    auto const bar = test::patch_of(image, test::role_rgb(theme::ColorRole::SurfaceHi), { 0, 0, 100, 600 });
    EXPECT_EQ(bar.bounds.size(), QSize(24, 1));
    // As many pixels as 24 × 1 holds, so the bar is filled and nothing else in this strip has its
    // colour.
    EXPECT_EQ(bar.count, 24);
    // The palette's box, 4 inside its edge at 16, and then the bar's own 6.
    EXPECT_EQ(bar.bounds.left(), 16 + 4 + 6);
}

}
