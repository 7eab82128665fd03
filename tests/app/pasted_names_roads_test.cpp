// Names made from pasted text, on every road that makes one: a one-line field (a node's
// name, a card's task, the sidebar's rename), lines pasted on a map with a node selected
// or with nothing selected, lines pasted into a node's name field, and a card's title.
// Each makes the same name of a pasted line: its controls dropped, each tab and line
// break a space; lines pasted where names are many make a name each.

#include "kit/simulator.hpp"
#include "kit/text_keys.hpp"
#include "kit/widget/text_input.hpp"
#include "mindmap/editor/editor_fixture.hpp"
#include "mindmap/editor/message.hpp"
#include "note/board/board_fixture.hpp"
#include "note/message.hpp"
#include "kit/gui.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using mindmap::editor::MapMessage;
using Names = std::vector<std::string>;

// The names the road makes of the pasted text; `many` tells whether the road makes a
// name of each line.
struct Road {
    char const* name;
    bool many;
    std::function<Names(std::string const& pasted)> paste;
};

Names in_a_field(std::string const& pasted)
{
    std::string value;
    kit::Simulator sim([&] { return kit::widget::text_input("", value).on_input([](std::string s) { return kit::core::AnyMessage(std::move(s)); }); },
        { 300, 40 }, test::text_theme());
    sim.click({ 150, 15 });
    sim.clipboard().write(pasted);
    sim.key(test::ctrl('v'));
    for (auto& m : sim.take_messages())
        value = std::any_cast<std::string>(m);
    return { value };
}

// Every node's text but the main topic's and the node pasted on, in tree order.
Names new_nodes(mindmap::Map const& map)
{
    Names out;
    map.walk([&](mindmap::NodeId id, std::size_t) {
        if (map.node(id).text != "Main" && map.node(id).text != "Two")
            out.push_back(map.node(id).text);
        return mindmap::Walk::Into;
    });
    return out;
}

constexpr std::string_view MAP = R"({"version":1,"nodes":[{"id":"00000001","text":"Main"},{"id":"00000002","parent":"00000001","text":"Two","side":"right"}]})";

Names on_a_selected_node(std::string const& pasted)
{
    test::EditorFixture f(MAP);
    f.editor.select_only(f.id_of("Two"));
    (void)f.editor.update({ MapMessage::Paste { pasted } });
    return new_nodes(f.editor.map);
}

Names with_nothing_selected(std::string const& pasted)
{
    test::EditorFixture f(MAP);
    f.editor.selected.clear();
    f.editor.focused.reset();
    (void)f.editor.update({ MapMessage::Paste { pasted } });
    return new_nodes(f.editor.map);
}

// Into the empty name of a node just added: the first line is its name.
Names into_a_name_field(std::string const& pasted)
{
    test::EditorFixture f(MAP);
    f.editor.select_only(f.id_of("Two"));
    (void)f.editor.add_child(f.id_of("Two"));
    (void)f.editor.update({ MapMessage::PasteIntoName { pasted, "", 0, 0 } });
    (void)f.editor.update({ MapMessage::CommitRename {} });
    return new_nodes(f.editor.map);
}

Names into_a_cards_title(std::string const& pasted)
{
    using namespace board_test;
    auto doc = board_of(FRONT + "## To do\n\n- card\n");
    DocView view;
    (void)apply_action(doc, view, BoardAction::of(BoardAction::Kind::OpenCard, card_id(doc, "card")));
    doc.board->card_panel->title_content.select_all();
    note::NoteMessage m { note::NoteMessage::Tag::CardTitleAction };
    m.action = kit::core::editor::Action::paste(pasted);
    (void)doc.update(view, std::move(m));
    return { doc.board->card_panel->title };
}

struct PastedNamesRoads : test::Gui { };

}

TEST_F(PastedNamesRoads, EveryRoadMakesTheSameNameOfAPastedLine)
{
    Road const roads[] {
        { "one-line field", false, in_a_field },
        { "map, a node selected", true, on_a_selected_node },
        { "map, nothing selected", true, with_nothing_selected },
        { "a node's name field", true, into_a_name_field },
        { "a card's title", false, into_a_cards_title },
    };
    struct Case {
        char const* name;
        std::string pasted;
        Names one; // the name of a road that makes one
        Names each; // the names of a road that makes a name of each line
    };
    Case const cases[] {
        { "a tab inside", "a\tb", { "a b" }, { "a b" } },
        { "a tab and a control inside", "M3\t\x01Z", { "M3 Z" }, { "M3 Z" } },
        { "line breaks of every kind", "M1\u2029M2\r\nM3\t\x01Z", { "M1 M2 M3 Z" }, { "M1", "M2", "M3 Z" } },
    };
    for (Road const& road : roads)
        for (Case const& c : cases) {
            SCOPED_TRACE(::testing::Message() << road.name << ": " << c.name);
            EXPECT_EQ(road.paste(c.pasted), road.many ? c.each : c.one);
        }
}
