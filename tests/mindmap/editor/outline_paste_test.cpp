#include "editor_fixture.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/outline/outline.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <span>
#include <tuple>

namespace {

using mindmap::editor::MapMessage;
using mindmap::NodeId;
using outline::parse_outline;
using outline::strip_bullets;
using test::EditorFixture;

// Each node's text with its depth below the main topic, in tree order.
std::string shape(mindmap::Map const& map)
{
    std::string out;
    std::vector<std::pair<NodeId, std::size_t>> stack { { map.main_topic(), 0 } };
    while (!stack.empty()) {
        auto [id, depth] = stack.back();
        stack.pop_back();
        out += std::string(depth, '.') + map.node(id).text + (map.node(id).parent && !map.node(*map.node(id).parent).parent ? (map.node(id).side == map_style::Side::Left ? "<" : ">") : "") + "\n";
        auto const& children = map.node(id).children;
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.push_back({ *child, depth + 1 });
    }
    return out;
}

TEST(OutlineText, StripBullet)
{
    struct Case {
        char const* line;
        std::size_t indent;
        char const* text; // nullptr: skipped
    };
    Case const cases[] = {
        { "- one", 0, "one" },
        { "\t* two  ", 4, "two" },
        { "  + three", 2, "three" },
        { " \t\u2022 four", 5, "four" },
        { "-five", 0, "-five" },
        { "   ", 0, nullptr },
        { "  - ", 0, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        auto line = outline::strip_bullet(c.line);
        ASSERT_EQ(line.has_value(), c.text != nullptr);
        if (line) {
            EXPECT_EQ(line->indent, c.indent);
            EXPECT_EQ(line->text, c.text);
        }
    }
    auto lines = strip_bullets("a\r\n\r\n  b\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "b");
}

TEST(OutlineText, PastingBuildsTheTreeUnderTheFocus)
{
    struct Case {
        char const* name;
        std::string text;
        char const* shape;
    };
    Case const cases[] = {
        { "a deeper line is a child", "- one\n  - two\n- three", "Main\n.B<\n..one\n...two\n..three\n" },
        { "a later line that goes back less far is a sibling of the parent", "a\n    b\n  c\nd",
            "Main\n.B<\n..a\n...b\n..c\n..d\n" },
        { "the least indent counts for the first line too", "    a\nb", "Main\n.B<\n..a\n..b\n" },
        { "line and paragraph separators part lines", "a\u2028\tb\u2029c", "Main\n.B<\n..a\n...b\n..c\n" },
        { "control characters never reach a node", std::string("a\x00" "b\x1b" "c\x7f\n\x07\n\td\xC2\x9F", 13), "Main\n.B<\n..abc\n...d\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f(R"({"version":1,"nodes":[{"id":"00000001","text":"Main"},{"id":"00000002","parent":"00000001","text":"B","side":"left"}]})");
        f.editor.select_only(f.id_of("B"));
        (void)f.editor.update({ MapMessage::Paste { c.text } });
        EXPECT_EQ(shape(f.editor.map), c.shape);
        EXPECT_EQ(f.editor.history.undo_steps().size(), 1u);
    }

    EditorFixture f(R"({"version":1,"nodes":[{"id":"00000001","text":"Main"},{"id":"00000002","parent":"00000001","text":"B","side":"left"}]})");
    f.editor.select_only(f.id_of("B"));
    (void)f.editor.update({ MapMessage::Paste { "- one\n  - two\n- three" } });
    EXPECT_EQ(f.editor.selected, (std::set<NodeId> { f.id_of("one"), f.id_of("three") }));
    EXPECT_EQ(f.editor.focused, f.id_of("three"));
}

TEST(OutlineText, BlankPastesChangeNothing)
{
    for (auto text : { std::optional<std::string>("\n  \n- \n"), std::optional<std::string>() }) {
        EditorFixture f(test::SMALL_MAP);
        std::string before = f.text();
        (void)f.editor.update({ MapMessage::Paste { text } });
        EXPECT_EQ(f.text(), before);
        EXPECT_TRUE(f.editor.history.undo_steps().empty());
    }
}

TEST(OutlineText, PastingWithNothingFocusedSpreadsOverBothSides)
{
    EditorFixture f;
    f.editor.focused.reset();
    (void)f.editor.update({ MapMessage::Paste { "a\nb\nc\nd" } });
    EXPECT_EQ(shape(f.editor.map), "Main\n.a>\n.b<\n.c>\n.d<\n");
}

TEST(OutlineText, CopyWritesTabsAndCoversSelectedChildrenOnce)
{
    EditorFixture f(test::SMALL_MAP);
    f.editor.selected = { f.id_of("A"), f.id_of("A1"), f.id_of("C") };
    EXPECT_EQ(mindmap::outline::subtrees_text(f.editor.map, f.editor.map.nodes_in_order(f.editor.selected)), "A\n\tA1\n\tA2\nC");
    EXPECT_FALSE(f.editor.copy_outline().is_none());
    f.editor.selected.clear();
    EXPECT_TRUE(f.editor.copy_outline().is_none());
}

// Copy a map as outline, paste it into an empty map: the same tree.
TEST(OutlineText, RoundTrip)
{
    EditorFixture source(test::SMALL_MAP);
    source.editor.select_all();
    source.editor.selected.erase(source.editor.map.main_topic());
    auto text = mindmap::outline::subtrees_text(source.editor.map, source.editor.map.nodes_in_order(source.editor.selected));
    ASSERT_TRUE(text);
    EditorFixture target;
    (void)target.editor.update({ MapMessage::Paste { *text } });
    EXPECT_EQ(shape(target.editor.map), shape(source.editor.map));
    target.editor.map.node(target.editor.map.main_topic()).text = "Main";
    EXPECT_EQ(test::file_text(target.editor.map), test::file_text(source.editor.map));
}

TEST(OutlineText, DeepAndWideOutlinesPasteWithoutRecursion)
{
    // As text such an outline would take gigabytes of indentation; its lines
    // are made directly, each one deeper than the one before.
    constexpr std::size_t DEPTH = 100'000;
    std::vector<outline::Line> lines;
    for (std::size_t i = 0; i < DEPTH; ++i)
        lines.push_back({ i, "n" });
    auto items = parse_outline(lines, 0, 0);
    ASSERT_EQ(items.size(), 1u);
    auto map = test::read_fixture(R"({"version":1,"nodes":[{"id":"00000001","text":"Main"}]})");
    auto tops = mindmap::outline::insert_outline(map, map.main_topic(), items);
    ASSERT_EQ(tops.size(), 1u);
    std::size_t depth = 0;
    for (NodeId at = tops[0]; !map.node(at).children.empty(); at = map.node(at).children[0])
        ++depth;
    EXPECT_EQ(depth, DEPTH - 1);

    // Through the editor, laid out and undone (the layout of a chain takes
    // time by the square of its depth, so this one is shallower).
    std::string text;
    for (std::size_t i = 0; i < 1000; ++i)
        text += std::string(i, ' ') + "n\n";
    EditorFixture f;
    (void)f.editor.update({ MapMessage::Paste { text } });
    EXPECT_EQ(f.editor.map.slot_count(), 1001u);
    f.editor.undo();
    EXPECT_EQ(f.editor.map.slot_count(), 1u);

    std::string wide;
    for (int i = 0; i < 10'000; ++i)
        wide += "- w\n";
    EditorFixture g;
    (void)g.editor.update({ MapMessage::Paste { wide } });
    EXPECT_EQ(g.editor.map.node(g.editor.map.main_topic()).children.size(), 10'000u);
    EXPECT_EQ(g.editor.selected.size(), 10'000u);
}

}

// An undo of a paste large enough to give memory back to the system, and its redo,
// show exactly the map, selection and boxes they showed before.
TEST(OutlineText, ALargePasteUndoesAndRedoesToTheSameMap)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += std::string(i % 3 == 2 ? 2 : 0, ' ') + "- line " + std::to_string(i) + "\n";
    EditorFixture f;
    auto const boxes = [&] {
        std::vector<std::optional<std::array<float, 4>>> out;
        for (auto const& box : f.editor.boxes.boxes)
            out.push_back(box ? std::optional(std::array { box->x, box->y, box->width, box->height }) : std::nullopt);
        while (!out.empty() && !out.back())
            out.pop_back();
        return out;
    };
    auto const before = shape(f.editor.map);
    auto const boxes_before = boxes();
    (void)f.editor.update({ MapMessage::Paste { text } });
    auto const pasted = shape(f.editor.map);
    auto const boxes_pasted = boxes();
    auto const selected = f.editor.selected;
    auto const focused = f.editor.focused;
    ASSERT_EQ(selected.size(), 2000u);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        f.editor.undo();
        EXPECT_EQ(shape(f.editor.map), before);
        EXPECT_EQ(boxes(), boxes_before);
        f.editor.redo();
        EXPECT_EQ(shape(f.editor.map), pasted);
        EXPECT_EQ(boxes(), boxes_pasted);
        EXPECT_EQ(f.editor.selected, selected);
        EXPECT_EQ(f.editor.focused, focused);
    }
}

// Lines pasted into a name field go in as the outline they are, however the rename
// began: the first item's text goes in at the field's caret, its children under the
// node, the items after it follow the node; the field stays open on the new name, so
// what is typed next follows the pasted line, and one undo or Escape takes the whole
// rename back, the pasted nodes with it.
TEST(OutlineText, LinesPastedIntoTheNameFieldAreAnOutline)
{
    constexpr std::string_view MAP = R"({"version":1,"nodes":[{"id":"00000001","text":"Main"},{"id":"00000002","parent":"00000001","text":"Three","side":"left"}]})";
    struct Case {
        char const* name;
        // Starts the rename and gives the field's text and the selection's ends.
        std::function<std::tuple<std::string, std::size_t, std::size_t>(EditorFixture&)> start;
        char const* pasted;
        char const* after_typing; // the map once "zz" is added to the name and Enter pressed
        char const* after_undo; // the map after one undo
    };
    auto const rename = [](EditorFixture& f, std::string field, std::size_t from, std::size_t to) {
        (void)f.editor.start_rename(f.id_of("Three"), mindmap::editor::RenameOf::Existing);
        (void)f.editor.update({ MapMessage::RenameText { field } });
        return std::tuple { field, from, to };
    };
    Case const cases[] = {
        { "typed at the end of an existing name",
            [&](EditorFixture& f) { return rename(f, "ThreeQ", 6, 6); },
            "P1\nP2", "Main\n.ThreeQP1zz<\n.P2>\n", "Main\n.Three<\n" },
        { "over a selection in the middle, with children and bullets",
            [&](EditorFixture& f) { return rename(f, "Three", 1, 3); },
            "- P1\n  - C1\n- P2\n", "Main\n.TP1eezz<\n..C1\n.P2>\n", "Main\n.Three<\n" },
        { "a node just added for its name",
            [](EditorFixture& f) {
                (void)f.editor.add_child(f.id_of("Three"));
                return std::tuple { std::string(), std::size_t(0), std::size_t(0) };
            },
            "one\n  two\nthree\n", "Main\n.Three<\n..onezz\n...two\n..three\n", "Main\n.Three<\n" },
        { "a rename begun by typing a letter",
            [](EditorFixture& f) {
                f.editor.select_only(f.id_of("Three"));
                (void)f.editor.start_rename_with_text("x");
                return std::tuple { std::string("x"), std::size_t(1), std::size_t(1) };
            },
            "P1\n\nP2\n", "Main\n.xP1zz<\n.P2>\n", "Main\n.Three<\n" },
        { "blank lines around one line, which goes in as one line does",
            [&](EditorFixture& f) { return rename(f, "ThreeQ", 6, 6); },
            "\n  P1\n\n", "Main\n.ThreeQP1zz<\n", "Main\n.Three<\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f(MAP);
        auto [field, from, to] = c.start(f);
        ASSERT_TRUE(f.editor.rename);
        (void)f.editor.update({ MapMessage::PasteIntoName { c.pasted, field, from, to } });
        ASSERT_TRUE(f.editor.rename);
        std::string const name = f.editor.map.node(f.editor.rename->node).text;
        (void)f.editor.update({ MapMessage::RenameText { name + "zz" } });
        (void)f.editor.update({ MapMessage::CommitRename {} });
        EXPECT_EQ(shape(f.editor.map), c.after_typing);
        // The paste and the typing after it are the rename's one step.
        f.editor.undo();
        EXPECT_EQ(shape(f.editor.map), c.after_undo);
        f.editor.redo();
        EXPECT_EQ(shape(f.editor.map), c.after_typing);

        // Undo with the field still open on the pasted name takes the paste back at once.
        EditorFixture g(MAP);
        std::tie(field, from, to) = c.start(g);
        (void)g.editor.update({ MapMessage::PasteIntoName { c.pasted, field, from, to } });
        g.editor.undo();
        EXPECT_EQ(shape(g.editor.map), c.after_undo);

        // Escape after the paste ends the rename as it began: the old name, no new nodes.
        EditorFixture h(MAP);
        std::tie(field, from, to) = c.start(h);
        (void)h.editor.update({ MapMessage::PasteIntoName { c.pasted, field, from, to } });
        (void)h.editor.update({ MapMessage::CancelRename {} });
        EXPECT_FALSE(h.editor.rename);
        EXPECT_EQ(shape(h.editor.map), c.after_undo);
        EXPECT_TRUE(h.editor.history.undo_steps().empty()) << "nothing to undo";
    }

    // Many lines stay many nodes, each of one line.
    std::string many;
    for (int i = 0; i < 2000; ++i)
        many += "line " + std::to_string(i) + "\n";
    EditorFixture g(R"({"version":1,"nodes":[{"id":"00000001","text":"Main"}]})");
    (void)g.editor.add_child(g.editor.map.main_topic());
    (void)g.editor.update({ MapMessage::PasteIntoName { many } });
    EXPECT_EQ(g.editor.map.node(g.editor.map.main_topic()).children.size(), 2000u);
    EXPECT_EQ(g.editor.map.node(g.editor.map.node(g.editor.map.main_topic()).children.front()).text, "line 0");
}

// A paste of thousands of lines takes the view far down its column; taking it back, or
// bringing it back, shows the node the map is back at, or the main topic when no node
// is selected, whichever road takes it back.
TEST(OutlineText, APasteTakenBackOrBroughtBackIsInView)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "line " + std::to_string(i) + "\n";
    auto const in_name = [&](EditorFixture& f) {
        (void)f.editor.add_child(f.editor.map.main_topic());
        (void)f.editor.update({ MapMessage::PasteIntoName { text } });
    };
    auto const on_canvas = [&](EditorFixture& f) { (void)f.editor.update({ MapMessage::Paste { text } }); };
    struct Road {
        char const* name;
        bool selected_before; // the main topic, else nothing
        std::function<void(EditorFixture&)> paste;
        std::function<void(EditorFixture&)> take_back;
    };
    std::vector<Road> const roads {
        { "Escape in the name", true, in_name, [](EditorFixture& f) { (void)f.editor.update({ MapMessage::CancelRename {} }); } },
        { "Ctrl+Z in the name", true, in_name, [](EditorFixture& f) { f.editor.undo(); } },
        { "Ctrl+Z on the canvas", true, on_canvas, [](EditorFixture& f) { f.editor.undo(); } },
        { "Ctrl+Z on the canvas with nothing selected", false, on_canvas, [](EditorFixture& f) { f.editor.undo(); } },
        { "Ctrl+Shift+Z after the undo", true, on_canvas, [](EditorFixture& f) {
             f.editor.undo();
             f.editor.camera.x = f.editor.camera.y = 1e6f;
             f.editor.redo();
         } },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        EditorFixture f(R"({"version":1,"nodes":[{"id":"00000001","text":"Main"}]})");
        f.editor.camera.viewport_width = 800;
        f.editor.camera.viewport_height = 600;
        if (!road.selected_before)
            (void)f.editor.update({ MapMessage::ClearSelection {} });
        auto const shows = [&](NodeId node) {
            auto const* box = f.editor.boxes.find(node);
            return box && f.editor.camera.shows(box->x, box->y, box->width, box->height);
        };
        road.paste(f);
        ASSERT_FALSE(shows(f.editor.map.main_topic())) << "the paste took the view away";
        road.take_back(f);
        EXPECT_FALSE(f.editor.rename);
        ASSERT_TRUE(f.editor.focused || !road.selected_before);
        EXPECT_TRUE(shows(f.editor.focused.value_or(f.editor.map.main_topic())));
    }
}

// A paste of many lines has its texts measured before the layout, in one batch, each
// new text once, by both roads; the boxes are those of a layout measuring node by node.
TEST(OutlineText, ALargePasteIsMeasuredInOneBatchToTheSameBoxes)
{
    struct Batching : test::FakeMeasurer {
        int batches { 0 };
        std::vector<mindmap::layout::LaidOutText> node_texts(std::span<mindmap::layout::TextRequest const> requests) override
        {
            ++batches;
            return Measurer::node_texts(requests);
        }
    };
    // Three depths under the main topic, texts of many lengths, one repeated.
    std::string text;
    for (int i = 0; i < 1500; ++i)
        text += std::string(i % 3 * 2, ' ') + (i % 7 ? "- line " + std::to_string(i * i) : "- same") + "\n";
    struct Case {
        char const* name;
        std::function<void(mindmap::editor::MapEditor&)> paste;
        std::size_t measured; // the texts measured on the road
    };
    Case const cases[] = {
        { "on the canvas", [&](auto& editor) { (void)editor.update({ MapMessage::Paste { text } }); }, 1500 },
        // The new child, then the 1,499 new nodes (the first line goes into its name).
        { "in a name field",
            [&](auto& editor) {
                (void)editor.add_child(editor.map.main_topic());
                (void)editor.update({ MapMessage::PasteIntoName { text } });
            },
            1 + 1499 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto measurer = std::make_shared<Batching>();
        mindmap::editor::MapEditor editor(test::read_fixture(R"({"version":1,"nodes":[{"id":"00000001","text":"Main"}]})"), std::nullopt, std::nullopt, measurer);
        auto const before = measurer->calls.size();
        c.paste(editor);
        EXPECT_EQ(measurer->batches, 1);
        EXPECT_EQ(measurer->calls.size() - before, c.measured);
        test::FakeMeasurer alone;
        mindmap::layout::MeasureCache fresh;
        auto const expected = mindmap::layout::lay_out_for_export(editor.map, fresh, editor.map.shape, alone);
        ASSERT_EQ(editor.boxes.boxes.size(), expected.boxes.size());
        for (std::size_t id = 0; id < expected.boxes.size(); ++id) {
            SCOPED_TRACE(id);
            ASSERT_EQ(editor.boxes.boxes[id].has_value(), expected.boxes[id].has_value());
            if (expected.boxes[id]) {
                auto const& a = *editor.boxes.boxes[id];
                auto const& b = *expected.boxes[id];
                EXPECT_EQ(std::tuple(a.x, a.y, a.width, a.height), std::tuple(b.x, b.y, b.width, b.height));
            }
        }
    }
}
