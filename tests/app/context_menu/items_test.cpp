// Which entries each context-menu target offers, in order, and where a menu is
// placed in its window.

#include "app/context_menu/model/items.hpp"

#include <gtest/gtest.h>

namespace {

using namespace app::context_menu;
using app::context_menu::ContextMenuTarget;
using A = ContextMenuAction;
using K = ContextMenuTarget::Kind;

// The entries as one line: labels, "-" for a divider, "(off)" after a greyed-out
// action, "[x]" and "[ ]" before a toggle.
std::string shown(std::vector<MenuItem> const& items)
{
    std::string out;
    for (auto const& item : items) {
        // The separator goes before each entry but the first, dividers included, so Cut, a divider
        // and Paste read "Cut | - | Paste".
        if (!out.empty())
            out += " | ";
        if (item.kind == MenuItem::Kind::Divider) {
            out += "-";
            continue;
        }
        // flag has two meanings here: for a toggle it says whether the toggle is on, and for an
        // action whether it can be chosen.
        if (item.kind == MenuItem::Kind::Toggle)
            out += item.flag ? "[x] " : "[ ] ";
        out += label(item.id);
        if (item.kind == MenuItem::Kind::Action && !item.flag)
            out += " (off)";
    }
    return out;
}

// Everything but the kind stays at its default. The helpers below start from this and set just the
// fields that matter for their kind.
ContextMenuTarget of_kind(K kind)
{
    ContextMenuTarget t;
    t.kind = kind;
    return t;
}

// favorite and journal are not part of the target but go to menu_items beside it. favorite swaps
// "Add to Favorites" for "Remove from Favorites", while journal ticks "Use as Journal" and adds
// "New Journal Entry" to a folder's menu.
struct MenuCase {
    char const* name;
    ContextMenuTarget target;
    bool favorite;
    bool journal;
    std::string expected;
};

ContextMenuTarget file(char const* path)
{
    auto t = of_kind(K::File);
    t.path = path;
    return t;
}

// removable greys out Cut and Delete when false, and bold ticks the Bold toggle. link and
// connections add entries: a linked node gains "Open Linked Note" and "Remove Link" but loses "New
// Note from Node".
ContextMenuTarget node(bool removable, bool bold, bool link, bool connections)
{
    auto t = of_kind(K::Node);
    t.removable = removable;
    t.all_bold = bold;
    t.has_link = link;
    t.has_connections = connections;
    return t;
}

// done is not a plain yes or no: 0 gives "[ ] Done" and 2 means there is no checkbox, which leaves
// the entry out. With three cards selected, Open and Rename are greyed out and Done is dropped,
// even though the card is renamable.
ContextMenuTarget card(std::uint8_t done, bool renamable, std::uint64_t selected)
{
    auto t = of_kind(K::Card);
    t.done = done;
    t.renamable = renamable;
    t.selected_cards = selected;
    return t;
}

// headed brings in Rename and Delete Column, and archivable brings in Archive All Cards. With both
// false only "Add Card" is left, and no divider trails after it.
ContextMenuTarget column(bool headed, bool archivable)
{
    auto t = of_kind(K::Column);
    t.headed = headed;
    t.archivable = archivable;
    return t;
}

// heads selects which of the three arrow toggles is ticked; 1 ticks "Arrows Both Ways" and leaves
// the other two clear.
ContextMenuTarget connection(std::uint8_t heads)
{
    auto t = of_kind(K::Connection);
    t.heads = heads;
    return t;
}

TEST(ContextMenu, EachTargetOffersItsEntriesInOrder)
{
    MenuCase const cases[] = {
        { "a note opens in no window of its own", file("notes.md"), false, false,
            "Open | Open in New Tab | - | Add to Favorites | - | Rename | Duplicate | - | Show in Folder | Copy Path | - | Move to Trash" },
        { "a map does", file("plan.tovra"), true, false,
            "Open | Open in New Tab | Open in New Window | - | Remove from Favorites | - | Rename | Duplicate | - | Show in Folder | Copy Path | - | "
            "Move to Trash" },
        { "only exactly md is a note", file("plan.MD"), false, false,
            "Open | Open in New Tab | Open in New Window | - | Add to Favorites | - | Rename | Duplicate | - | Show in Folder | Copy Path | - | "
            "Move to Trash" },
        { "a journal folder", of_kind(K::Folder), false, true,
            "New Mind Map | New Markdown Note | New Board | New Folder | New Journal Entry | - | [x] Use as Journal | - | Rename | - | Show in Folder | "
            "Copy Path | - | Move to Trash" },
        { "a notebook", of_kind(K::Notebook), false, false,
            "New Mind Map | New Markdown Note | New Board | New Folder | - | [ ] Use as Journal | - | Show in Folder | Copy Path | - | Remove from Sidebar" },
        { "the main topic alone", node(false, false, false, false), false, false,
            "Add Child | Add Sibling | - | Rename | [ ] Bold | - | Link to Note\u2026 | New Note from Node | - | Connect To\u2026 | - | Cut (off) | Copy | Paste | - | "
            "Delete (off)" },
        { "bold linked nodes with connections", node(true, true, true, true), false, false,
            "Add Child | Add Sibling | - | Rename | [x] Bold | - | Open Linked Note | Link to Note\u2026 | Remove Link | - | Connect To\u2026 | Go to Connected Node | "
            "Remove Connection | - | Cut | Copy | Paste | - | Delete" },
        { "a connection both ways", connection(1), false, false,
            "[ ] Arrow One Way | [x] Arrows Both Ways | [ ] No Arrows | - | Reverse Direction | Go to Connected Node | - | Remove Connection" },
        { "the map background", of_kind(K::Background), false, false, "New Node | - | Select All | Zoom to Fit" },
        { "one open todo card", card(0, true, 1), false, false, "Open | Rename | [ ] Done | - | Archive | Delete" },
        { "a card without a checkbox", card(2, false, 0), false, false, "Open | Rename (off) | - | Archive | Delete" },
        { "three selected cards", card(1, true, 3), false, false, "Open (off) | Rename (off) | - | Archive | Delete" },
        { "a headed column with cards", column(true, true), false, false, "Add Card | Rename | - | Archive All Cards | Delete Column" },
        { "a headed empty column", column(true, false), false, false, "Add Card | Rename | - | Delete Column" },
        { "an unheaded column with cards", column(false, true), false, false, "Add Card | - | Archive All Cards" },
        { "an unheaded empty column", column(false, false), false, false, "Add Card" },
    };
    // The whole line is compared, so a divider that is missing or doubled fails as surely as a
    // wrong label.
    for (auto const& c : cases)
        EXPECT_EQ(shown(menu_items(c.target, c.favorite, c.journal)), c.expected) << c.name;
}

TEST(ContextMenu, RenameGoesOutsideTheNotebooksLeavingTheDividers)
{
    auto items = file_menu_items("/elsewhere/a.tovra", false);
    drop_file_rename(items);
    EXPECT_EQ(shown(items),
        "Open | Open in New Tab | Open in New Window | - | Add to Favorites | - | Duplicate | - | Show in Folder | Copy Path | - | Move to Trash");
    auto folder = folder_menu_items(false, false);
    // The items are edited in place and only Rename goes. In a folder's menu it stood alone
    // between two dividers, so these now follow each other as "- | -", whereas a file's menu still
    // has Duplicate in that group.
    drop_file_rename(folder);
    EXPECT_EQ(shown(folder), "New Mind Map | New Markdown Note | New Board | New Folder | - | [ ] Use as Journal | - | - | Show in Folder | Copy Path | - | "
                             "Move to Trash");
}

TEST(ContextMenu, EntriesStandForTheCommandsWhoseShortcutsTheyShow)
{
    using ::command::Command;
    using ::command::Kind;
    EXPECT_EQ(action_command(A::AddChild), Command::of(Kind::AddChild));
    EXPECT_EQ(action_command(A::ArrowsBothWays), Command::arrowheads(map_style::Heads::Both));
    EXPECT_EQ(action_command(A::Delete), Command::of(Kind::Delete));
    EXPECT_EQ(action_command(A::ZoomToFit), Command::of(Kind::FitView));
    EXPECT_EQ(action_command(A::Archive), Command::of(Kind::ArchiveCard));
    // These entries stand for no command, so they have no shortcut to show.
    for (auto id : { A::Open, A::NewNode, A::OpenCard, A::DeleteColumn })
        EXPECT_FALSE(action_command(id)) << label(id);
    // An id one past the last has to be answered as well, with no command and an empty label.
    auto const past_last = static_cast<A>(std::uint8_t(LAST_ACTION) + 1);
    EXPECT_FALSE(action_command(past_last));
    EXPECT_EQ(label(past_last), "");
}

TEST(ContextMenu, PlacementKeepsTheMenuInsideTheWindow)
{
    std::vector<MenuItem> const three { MenuItem::action(A::Cut), MenuItem::action(A::Copy), MenuItem::divider(), MenuItem::action(A::Paste) };
    // The divider counts towards the height together with the three actions. The upward placement
    // below follows from this number: 380 - 99.7 = 280.3.
    EXPECT_FLOAT_EQ(estimated_height(three), 99.7f);
    struct Case {
        float x, y, want_x, want_y;
    } const cases[] = {
        { 490, 100, 276, 100 }, // at the right edge of a 500 wide window
        { 2, 100, 4, 100 }, // at the left edge
        { 100, 380, 100, 280.3f }, // near the bottom it opens upwards
        { 100, 80, 100, 80 }, // 80 + 99.7 is within 400 - 4
    };
    // The margin is 4 on each side and the menu is 220 wide unless told otherwise, so the right
    // edge case gives 500 - 4 - 220 = 276, and a width of 260 gives 236. At y 380 the menu would
    // end at 479.7, beyond 396, and so opens upwards. In the window 120 high, 50 + 99.7 does not
    // fit either, and 50 - 99.7 is negative, so the result is held at 4.
    for (auto const& c : cases) {
        auto place = place_menu(c.x, c.y, 500, 400, three);
        EXPECT_FLOAT_EQ(place.x, c.want_x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(place.y, c.want_y) << c.x << "," << c.y;
    }
    // A window lower than the menu: upwards, but never above the top margin.
    EXPECT_FLOAT_EQ(place_menu(100, 50, 500, 120, three).y, 4);
    // A menu made wider for a long entry is kept inside by its own width.
    EXPECT_FLOAT_EQ(place_menu(490, 100, 500, 400, three, 260).x, 236);
}

}
