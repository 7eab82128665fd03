// Pins the whole command table as users and files see it: every command's name (the
// name in keymap.json), icon, title and side (application or pane), the list order, and
// the palette's rows in every context. Any command that moves, is renamed or changes
// where it is listed fails here; the expected text is command_table.inc.

#include "app/command_palette/model/command_rows.hpp"
#include "keymap/keymap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace app::command_palette;
using ::command::Action;
using ::command::Command;
using ::command::Kind;
using Context = PaletteContext;

namespace {

std::string icon_text(std::optional<Icon> icon)
{
    // The icon is written as its enum number, so putting a new enumerator before others changes
    // this text even when no command has changed. "-" stands for a command without an icon.
    return icon ? std::to_string(static_cast<int>(*icon)) : "-";
}

// Every command by name: name, icon, side and the title its key bindings are listed under.
std::string commands_by_name()
{
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < ::command::KIND_COUNT; ++k) {
        auto const kind = static_cast<Kind>(k);
        for (std::size_t m = 0; m < ::command::member_count(kind); ++m) {
            auto const n = static_cast<std::uint8_t>(m);
            // A notebook command is made from its number by notebook_at. For the other kinds the
            // member number goes in the second field, and it stays 0 when the kind is not a
            // family.
            Command const command = kind == Kind::Notebook ? Command::notebook_at(n) : Command { kind, ::command::is_family(kind) ? n : std::uint8_t(0), 0 };
            auto const name = command.name();
            // The name is looked up again to test the way back: the line gets its "NOT FOUND BY
            // NAME" mark when from_name finds nothing or finds a different action.
            auto const back = Action::from_name(name);
            lines.push_back(std::string(name) + " | " + icon_text(command.icon()) + " | " + (::command::is_app_command(command) ? "app" : "pane") + " | "
                + std::string(::command::action_title(command)) + (back && *back == Action(command) ? "" : " | NOT FOUND BY NAME"));
        }
    }
    // Sorting makes this section independent of the order of the Kind enumerators. Order is pinned
    // by the other two sections.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (auto const& line : lines)
        out += line + "\n";
    return out;
}

std::string titles_in_order()
{
    std::string out;
    // Left in the table's own order, so a row that moves within TITLES changes the text.
    for (auto const& row : ::command::TITLES)
        out += std::string(row.command.name()) + " | " + std::string(row.title) + "\n";
    return out;
}

std::string palette_rows(std::string_view label, CommandState const& state)
{
    static auto const keymap = keymap::build({});
    std::vector<PaletteEntry> rows;
    command_items(state, keymap, rows);
    std::string out = "## " + std::string(label) + "\n";
    for (auto const& row : rows)
        out += std::string(std::get<RunCommand>(row.action).command.name()) + " | " + row.title + " | " + row.detail + " | " + icon_text(row.icon) + "\n";
    return out;
}

std::string whole_table()
{
    std::string out = "# Commands by name\n" + commands_by_name() + "# Titles in order\n" + titles_in_order() + "# Palette rows\n";
    struct Named {
        std::string_view name;
        Context context;
    };
    for (auto [name, context] : { Named { "note", Context::Note }, Named { "source", Context::Source }, Named { "start", Context::Start },
             Named { "map", Context::Map }, Named { "board", Context::Board }, Named { "todos", Context::Todos }, Named { "graph", Context::Graph },
             Named { "settings", Context::Settings } }) {
        CommandState state;
        state.context = context;
        out += palette_rows(name, state);
    }
    struct MapCase {
        std::string_view name;
        bool focused, linked, connections;
    };
    for (auto c : { MapCase { "map, focused node", true, false, false }, MapCase { "map, focused linked node", true, true, false },
             MapCase { "map, connections", false, false, true }, MapCase { "map, linked node and connections", true, true, true } }) {
        // The context is left at its default here, so these rows also change if that default does.
        CommandState state;
        state.focused_node = c.focused;
        state.linked_node = c.linked;
        state.connections_apply = c.connections;
        out += palette_rows(c.name, state);
    }
    for (auto [name, favorite] : { std::pair { "note, favorite", FavoriteState::Favorite }, std::pair { "board, not favorite", FavoriteState::NotFavorite } }) {
        CommandState state;
        // The favorite value picks the context, to match the labels: Favorite goes with Note and
        // NotFavorite with Board.
        state.context = favorite == FavoriteState::Favorite ? Context::Note : Context::Board;
        state.favorite = favorite;
        out += palette_rows(name, state);
    }
    return out;
}

// The included file supplies the initializer itself, so it has to hold a constant expression that
// converts to string_view, such as a string literal, with no semicolon of its own.
constexpr std::string_view PINNED =
#include "command_table.inc"
    ;

}

TEST(CommandTable, NamesTitlesOrderAndContextsStayAsTheyAre)
{
    auto const actual = whole_table();
    if (actual != PINNED) {
        auto const path = testing::TempDir() + "command_table_actual.txt";
        // The stream is a temporary, so it is flushed and closed at the end of this statement, and
        // the file is complete by the time the failure names it. Its text has the same form as
        // PINNED and can be compared with it directly.
        std::ofstream(path) << actual;
        ADD_FAILURE() << "The command table changed; the table as it is now is in " << path;
    }
}
