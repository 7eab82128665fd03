/*
 * Checks the table of commands from each side it is read: names and their reading back, equality,
 * icons, the split into app and other commands, and the titles. A command is a kind with a member
 * or a notebook number, and an action is either a command or a navigation in a direction. Two
 * tests walk the full set built by every_command(), so a newly added kind is covered without a new
 * row here; the others pin chosen examples.
 */
#include "command/command.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace command;

namespace {

// Every command there is: each kind with each of its members or numbers.
std::vector<Command> every_command()
{
    std::vector<Command> all;
    for (std::size_t k = 0; k < KIND_COUNT; ++k) {
        auto kind = static_cast<Kind>(k);
        // A plain kind must report one member as well, since with a count of 0 it would be left
        // out of the list and escape the tests that walk it.
        for (std::size_t m = 0; m < member_count(kind); ++m) {
            auto n = static_cast<std::uint8_t>(m);
            // The number goes where the kind keeps it: a notebook's through notebook_at, a
            // family's into member. A plain kind takes no number, so its member stays as of() sets
            // it.
            all.push_back(kind == Kind::Notebook ? Command::notebook_at(n) : is_family(kind) ? Command { kind, n, 0 } : Command::of(kind));
        }
    }
    return all;
}

}

TEST(CommandName, NamesOfPlainFamilyAndNotebookCommands)
{
    struct Case {
        Command command;
        std::string_view name;
    };
    // Families and notebooks put their member or number after the kind's own name: theme 11 reads
    // "theme-rose-pine" and notebook 7 reads "notebook-7". A node shape and a map's node shape
    // share the member's name and differ in the front part.
    Case const cases[] = {
        { Command::of(Kind::NewFile), "new-file" },
        { Command::of(Kind::SaveAs), "save-as" },
        { Command::of(Kind::ToggleSidebar), "toggle-sidebar" },
        { Command::of(Kind::Quit), "quit" },
        { Command::of(Kind::RemoveConnections), "remove-connections" },
        { Command::of(Kind::WhatsNew), "whats-new" },
        { Command::export_as(ExportFormat::Png), "export-png" },
        { Command::export_as(ExportFormat::Markdown), "export-markdown" },
        { Command::arrowheads(Heads::Both), "arrowheads-both" },
        { Command::theme(11), "theme-rose-pine" },
        { Command::theme(0), "theme-tokyo-night" },
        { Command::note_font(NoteFont::Mono), "note-font-mono" },
        { Command::node_shape(NodeShape::Underline), "node-shape-underline" },
        { Command::lines(LineStyle::Straight), "lines-straight" },
        { Command::map_node_shape(NodeShape::Square), "map-node-shape-square" },
        { Command::map_lines(LineStyle::Angled), "map-lines-angled" },
        { Command::notebook_at(7), "notebook-7" },
        { Command::notebook_at(0), "notebook-0" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.command.name(), c.name);
}

TEST(CommandName, EveryNameIsDistinctAndReadsBack)
{
    auto all = every_command();
    // The set holds views of the names, and the commands they came from stay in "all" until the
    // test ends.
    std::set<std::string_view> names;
    for (auto const& command : all) {
        SCOPED_TRACE(std::string(command.name()));
        // insert() reports false when the name is already there, so two commands of one name fail
        // here.
        EXPECT_TRUE(names.insert(command.name()).second);
        auto action = Action::from_name(command.name());
        ASSERT_TRUE(action);
        ASSERT_TRUE(action->is_command());
        EXPECT_TRUE(action->command.eq(command));
        // eq() passes over a stray member on a plain kind, so the member and the number are
        // compared on their own as well.
        EXPECT_EQ(action->command.member, command.member);
        EXPECT_EQ(action->command.notebook, command.notebook);
    }
}

TEST(ActionFromName, ExactNamesOnly)
{
    EXPECT_EQ(Action::from_name("navigate-left"), Action::navigate(Direction::Left));
    EXPECT_EQ(Action::from_name("navigate-up"), Action::navigate(Direction::Up));
    EXPECT_EQ(Action::from_name("theme-nord"), Action(Command::theme(8)));
    EXPECT_EQ(Action::from_name("new"), Action(Command::of(Kind::New)));
    // A name must match whole: a front part without its member, a leading space, a capital letter
    // and a notebook number of two digits are all refused.
    for (std::string_view bad : { "Save", "notebook-10", "notebook-", "theme-", "export-jpeg", "", " save", "navigate-Left" }) {
        SCOPED_TRACE(std::string(bad));
        EXPECT_FALSE(Action::from_name(bad));
    }
}

TEST(ActionName, NavigateNames)
{
    EXPECT_EQ(Action::navigate(Direction::Down).name(), "navigate-down");
    EXPECT_EQ(Action::navigate(Direction::Right).name(), "navigate-right");
    EXPECT_EQ(Action(Command::of(Kind::Save)).name(), "save");
}

TEST(CommandEq, MembersAndNumbersCount)
{
    EXPECT_FALSE(Command::export_as(ExportFormat::Png).eq(Command::export_as(ExportFormat::Pdf)));
    EXPECT_FALSE(Command::notebook_at(1).eq(Command::notebook_at(2)));
    EXPECT_TRUE(Command::of(Kind::Undo).eq(Command::of(Kind::Undo)));
    // The member is the same, Pill, but the kinds differ: one shapes a node, the other a map's
    // nodes.
    EXPECT_FALSE(Command::node_shape(NodeShape::Pill).eq(Command::map_node_shape(NodeShape::Pill)));
    // A stray member on a plain kind does not make two undos differ.
    EXPECT_TRUE((Command { Kind::Undo, 3, 0 }).eq(Command::of(Kind::Undo)));
}

TEST(CommandIcon, GlyphsAndCommandsWithout)
{
    // An empty icon is a valid answer, so callers must be ready for a command without a glyph.
    for (auto kind : { Kind::ActualSize, Kind::NextPane, Kind::PreviousPane, Kind::NextTab, Kind::PreviousTab })
        EXPECT_FALSE(Command::of(kind).icon());
    EXPECT_EQ(Command::arrowheads(Heads::One).icon(), Icon::ArrowheadOne);
    EXPECT_EQ(Command::arrowheads(Heads::Both).icon(), Icon::ArrowheadsBoth);
    EXPECT_EQ(Command::arrowheads(Heads::None).icon(), Icon::ArrowheadsNone);
    EXPECT_EQ(Command::of(Kind::NewFile).icon(), Icon::Plus);
    EXPECT_EQ(Command::theme(3).icon(), Icon::Palette);
    EXPECT_EQ(Command::notebook_at(4).icon(), Icon::Notebook);
    EXPECT_EQ(Command::of(Kind::WhatsNew).icon(), Icon::WhatsNew);
}

TEST(CommandIsAppCommand, RangesOfKinds)
{
    struct Case {
        Command command;
        bool app;
    };
    // The rows include kinds that look alike but fall on different sides: lines() is an app
    // command and map_lines() is not. A kind moved in the enumeration may change its answer.
    Case const cases[] = {
        { Command::of(Kind::Quit), true },
        { Command::of(Kind::NewFile), true },
        { Command::of(Kind::Undo), false },
        { Command::of(Kind::LinkToNote), false },
        { Command::of(Kind::OpenLinkedNoteInSplit), false },
        { Command::of(Kind::FitView), false },
        { Command::of(Kind::ToggleSidebar), true },
        { Command::of(Kind::CommandPalette), true },
        { Command::map_lines(LineStyle::Curved), false },
        { Command::map_node_shape(NodeShape::Pill), false },
        { Command::lines(LineStyle::Curved), true },
        { Command::theme(0), true },
        { Command::notebook_at(0), true },
        { Command::of(Kind::WhatsNew), true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.command.name()));
        EXPECT_EQ(is_app_command(c.command), c.app);
    }
}

TEST(CommandTitles, ListOrder)
{
    EXPECT_EQ(TITLES.front().title, "New…");
    EXPECT_EQ(TITLES.back().title, "Exit");
    EXPECT_TRUE(TITLES.back().command.eq(Command::of(Kind::Quit)));
    // These positions are fixed, so a row added or removed above one of them shifts it and has to
    // be matched here.
    EXPECT_EQ(TITLES[12].title, "Show Todos");
    EXPECT_EQ(TITLES[126].title, "What's New");

    std::vector<std::string_view> exports;
    // Collects the export rows in list order, which puts PNG first and Markdown last, wherever
    // else they stand in the table.
    for (auto const& row : TITLES) {
        if (row.command.kind == Kind::Export)
            exports.push_back(row.title);
    }
    std::vector<std::string_view> const expected = {
        "Export as PNG…", "Export as PDF…", "Export as SVG…", "Export as HTML…", "Export as OPML…", "Export as Markdown…",
    };
    EXPECT_EQ(exports, expected);
}

TEST(CommandTitles, OneRowPerCommandAndNoneForTheUnlisted)
{
    std::set<std::string_view> names;
    for (auto const& row : TITLES) {
        EXPECT_FALSE(row.title.empty());
        // Names stand for commands here, which holds because each command has a name of its own.
        EXPECT_TRUE(names.insert(row.command.name()).second) << row.command.name();
    }
    for (auto const& command : every_command()) {
        // No row is expected for the palette, the notebooks and the families, save exports and
        // arrowheads. The check below goes both ways: a listed command without a row fails, and so
        // does an unlisted one with a row.
        bool unlisted = command.kind == Kind::CommandPalette || command.kind == Kind::Notebook
            || (is_family(command.kind) && command.kind != Kind::Export && command.kind != Kind::Arrowheads);
        EXPECT_EQ(names.contains(command.name()), !unlisted) << command.name();
    }
}

TEST(CommandActionTitle, TitlesOfActions)
{
    EXPECT_EQ(action_title(Command::of(Kind::Save)), "Save");
    EXPECT_EQ(action_title(Command::of(Kind::CommandPalette)), "Command Palette…");
    EXPECT_EQ(action_title(Action::navigate(Direction::Up)), "Select Node Above");
    EXPECT_EQ(action_title(Action::navigate(Direction::Left)), "Select Node to the Left");
    // A command without a row falls back to its name, as theme 8 and notebook 3 do. The command
    // palette has no row either, yet has a title of its own.
    EXPECT_EQ(action_title(Command::theme(8)), "theme-nord");
    EXPECT_EQ(action_title(Command::notebook_at(3)), "notebook-3");
    EXPECT_EQ(action_title(Command::arrowheads(Heads::None)), "Connection: No Arrows");
    EXPECT_EQ(action_title(Command::export_as(ExportFormat::Opml)), "Export as OPML…");
}
