/*
 * Checks context expressions and the context sets they are evaluated against. ContextExpr::parse
 * turns a text into an expression or an error message, and eval then answers for one ContextSet.
 * pane_contexts supplies such sets from the facts of a pane, and holds_where_typing joins the two
 * sides by asking whether an expression can be true in a pane that takes typed text. The sets
 * defined at the top are shared, constant inputs; the remaining cases build their own.
 */
#include "keymap/context.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace keymap;

namespace {

ContextSet const NONE {};
ContextSet const MAP = ContextSet::of({ Context::Map });
ContextSet const MAP_EDITING = ContextSet::of({ Context::Map, Context::Editing });
ContextSet const START = ContextSet::of({ Context::Start });
ContextSet const NOTE_SOURCE = ContextSet::of({ Context::Note, Context::Source, Context::Editing });
ContextSet const BOARD = ContextSet::of({ Context::Board });

}

TEST(KeymapContextExpr, Evaluation)
{
    struct Case {
        std::string_view text;
        ContextSet set;
        bool holds;
    };
    // Names ignore case, and Unicode blanks such as U+00A0 separate like plain ones. The rows on
    // precedence pick sets for which the grouping matters: with only map set, "map || note &&
    // board" is true through its left side, while "(map || note) && board" is false for want of
    // board.
    Case const cases[] = {
        { "map && !editing", MAP, true },
        { "map && !editing", MAP_EDITING, false },
        { "map && !editing", START, false },
        { "MAP", MAP, true },
        { "Map", MAP, true },
        { "map||note", NOTE_SOURCE, true },
        { "map&&!editing", MAP, true },
        { "!!map", MAP, true },
        { "!!map", START, false },
        { "!map || note", START, true },
        { "!map || note", MAP, false },
        // "&&" binds tighter than "||".
        { "map || note && board", MAP, true },
        { "map || note && board", NOTE_SOURCE, false },
        { "(map || note) && board", MAP, false },
        { "!editing", NONE, true },
        { "note", NOTE_SOURCE, true },
        { "source && editing", NOTE_SOURCE, true },
        { "board && !editing", BOARD, true },
        { " ( ( map ) ) ", MAP, true },
        { "map\u00a0&&\u2003todos", MAP, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        auto expr = ContextExpr::parse(c.text);
        // The assertion has to come before eval, because a failed parse leaves no expression to
        // evaluate.
        ASSERT_TRUE(expr) << expr.error();
        EXPECT_EQ(expr->eval(c.set), c.holds);
    }
}

TEST(KeymapContextExpr, ParseErrors)
{
    struct Case {
        std::string_view text;
        std::string_view error;
    };
    // Text left over after a complete expression is quoted from the point where reading stopped,
    // but inside an open bracket the same leftover is reported as a missing “)”. An operator or
    // bracket with no name after it gives the missing name error, as the third & in "map &&& note"
    // does. Digits and underscores belong to a name, so map_1 is one unknown name, not map with a
    // rest. Unknown names are quoted as written, case included.
    Case const cases[] = {
        { "map | note", "unexpected “| note” in context “map | note”" },
        { "map note", "unexpected “note” in context “map note”" },
        { "map)", "unexpected “)” in context “map)”" },
        { "(map || note", "missing “)” in context" },
        { "(map note)", "missing “)” in context" },
        { "!", "a context is missing a name" },
        { "()", "a context is missing a name" },
        { "map &&", "a context is missing a name" },
        { "", "a context is missing a name" },
        { "   ", "a context is missing a name" },
        { "map &&& note", "a context is missing a name" },
        { "maps", "unknown context “maps”, known ones are map, note, source, todos, graph, start, editing, board, typing" },
        { "map || Foo", "unknown context “Foo”, known ones are map, note, source, todos, graph, start, editing, board, typing" },
        { "map_1", "unknown context “map_1”, known ones are map, note, source, todos, graph, start, editing, board, typing" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        auto expr = ContextExpr::parse(c.text);
        ASSERT_FALSE(expr);
        EXPECT_EQ(expr.error(), c.error);
    }
}

TEST(KeymapContextExpr, NestingIsLimited)
{
    // Wraps "map" in depth copies of open and close: depth 2 with brackets gives "((map))".
    auto nested = [](std::size_t depth, std::string_view open, std::string_view close) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i)
            text += open;
        text += "map";
        for (std::size_t i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    auto limit = ContextExpr::MAX_NESTING;

    auto deepest = ContextExpr::parse(nested(limit, "(", ")"));
    ASSERT_TRUE(deepest);
    EXPECT_TRUE(deepest->eval(MAP));
    // An even number of negations cancels out, so expecting true here relies on MAX_NESTING being
    // even.
    auto negations = ContextExpr::parse(nested(limit, "!", ""));
    ASSERT_TRUE(negations);
    EXPECT_TRUE(negations->eval(MAP));

    auto too_deep = nested(limit + 1, "(", ")");
    auto refused = ContextExpr::parse(too_deep);
    ASSERT_FALSE(refused);
    // The first limit brackets are accepted, so the quoted rest starts at index limit, which is
    // the one bracket too many.
    EXPECT_EQ(refused.error(), "unexpected “" + too_deep.substr(limit) + "” in context “" + too_deep + "”");

    // Brackets and negations draw on the same allowance. Half the limit of "!(" pairs uses it up
    // exactly, so a single further "!" is refused.
    auto mixed = nested(limit / 2, "!(", ")");
    EXPECT_TRUE(ContextExpr::parse(mixed));
    EXPECT_FALSE(ContextExpr::parse("!" + mixed));
}

TEST(KeymapContextExpr, HostileTextsNeitherOverflowNorRecurse)
{
    // A million open brackets are refused at the first one too many.
    EXPECT_FALSE(ContextExpr::parse(std::string(1'000'000, '(') + "map"));
    EXPECT_FALSE(ContextExpr::parse(std::string(1'000'000, '!') + "map"));

    // Long chains need no nesting; they are kept flat, so evaluating, copying and
    // destroying them is safe too.
    std::string chain = "map";
    // Builds "map || note && map || note && map ...", ending in "&& map". Since && binds tighter,
    // the first map alone makes the chain true for MAP, while for START each of the terms is false
    // and the whole chain has to be walked.
    for (int i = 0; i < 200'000; ++i)
        chain += i % 2 ? " && map" : " || note";
    auto expr = ContextExpr::parse(chain);
    ASSERT_TRUE(expr);
    auto copy = *expr;
    EXPECT_TRUE(copy.eval(MAP));
    EXPECT_FALSE(copy.eval(START));
}

TEST(KeymapPaneContexts, FromWhatThePaneShows)
{
    using View = PaneFacts::View;
    using C = Context;
    // Starts from a default PaneFacts, which is a plain map, and lets the given function set only
    // the facts that a row is about.
    auto facts = [](auto change) {
        PaneFacts pane;
        change(pane);
        return pane;
    };
    struct Case {
        std::string_view name;
        PaneFacts pane;
        ContextSet set;
    };
    Case const cases[] = {
        { "a map", {}, ContextSet::of({ C::Map }) },
        // A letter typed on the focused node starts its rename, so the map types.
        { "a map with a focused node", facts([](auto& p) { p.has_focused_node = true; }), ContextSet::of({ C::Map, C::Typing }) },
        { "a map while renaming", facts([](auto& p) { p.is_renaming = true; }), ContextSet::of({ C::Map, C::Editing, C::Typing }) },
        { "a map with a picker", facts([](auto& p) { p.has_map_picker = true; }), ContextSet::of({ C::Map, C::Editing, C::Typing }) },
        // Its chooser takes the typed text.
        { "a start pane", facts([](auto& p) { p.is_start = true; }), ContextSet::of({ C::Start, C::Typing }) },
        { "a start pane's picker is not editing", facts([](auto& p) { p.is_start = p.has_map_picker = true; }), ContextSet::of({ C::Start, C::Typing }) },
        { "a start pane while renaming", facts([](auto& p) { p.is_start = p.is_renaming = true; }), ContextSet::of({ C::Start, C::Editing, C::Typing }) },
        { "the Todos view", facts([](auto& p) { p.view = View::Todos; p.is_renaming = p.has_focused_node = true; }), ContextSet::of({ C::Todos }) },
        { "a tag's view", facts([](auto& p) { p.view = View::Tag; }), ContextSet::of({ C::Todos }) },
        { "the graph", facts([](auto& p) { p.view = View::Graph; }), ContextSet::of({ C::Graph }) },
        { "settings", facts([](auto& p) { p.view = View::Settings; }), ContextSet {} },
        { "keyboard shortcuts", facts([](auto& p) { p.view = View::KeyboardShortcuts; p.has_note = true; }), ContextSet {} },
        { "a note", facts([](auto& p) { p.has_note = true; }), ContextSet::of({ C::Note }) },
        { "a note over a map with a focused node", facts([](auto& p) { p.has_note = p.has_focused_node = true; }), ContextSet::of({ C::Note }) },
        { "a note's source", facts([](auto& p) { p.has_note = p.shows_source = true; }), ContextSet::of({ C::Note, C::Source, C::Editing, C::Typing }) },
        { "a just renamed note", facts([](auto& p) { p.has_note = p.note_takes_typing = true; }), ContextSet::of({ C::Note, C::Editing, C::Typing }) },
        { "a note's pop-up", facts([](auto& p) { p.has_note = p.has_note_popup = true; }), ContextSet::of({ C::Note, C::Editing, C::Typing }) },
        { "a note over a renaming map", facts([](auto& p) { p.has_note = p.is_renaming = true; }), ContextSet::of({ C::Note, C::Editing, C::Typing }) },
        { "a board", facts([](auto& p) { p.has_note = p.is_board = true; }), ContextSet::of({ C::Board }) },
        { "a board's source", facts([](auto& p) { p.has_note = p.is_board = p.shows_source = true; }), ContextSet::of({ C::Board, C::Editing, C::Typing }) },
        { "a board's title editor", facts([](auto& p) { p.has_note = p.is_board = p.is_editing_board_title = true; }), ContextSet::of({ C::Board, C::Editing, C::Typing }) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(pane_contexts(c.pane).bits, c.set.bits);
    }
}

// Whether a context can hold where a printable key types, over every pane there is.
TEST(KeymapContextExpr, HoldsWhereTyping)
{
    struct Case {
        std::string_view text;
        bool holds;
    };
    // An expression holds if at least one pane that types makes it true. "map && !editing" does,
    // through a map with a focused node, whose set is Map and Typing. "graph || board && !editing"
    // does not: the graph never types, and a board types only while it is editing.
    Case const cases[] = {
        { "!editing", true }, // a map with a focused node is not editing
        { "map && !editing", true },
        { "!typing", false },
        { "map && !editing && !typing", false },
        { "editing", true },
        { "todos", false },
        { "graph || board && !editing", false },
        { "board", true }, // its title editor
        { "start", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        auto expr = ContextExpr::parse(c.text);
        ASSERT_TRUE(expr) << expr.error();
        EXPECT_EQ(holds_where_typing(*expr), c.holds);
    }
}
