#pragma once

#include "export_format/format.hpp"
#include "map_style/style.hpp"
#include "settings/settings.hpp"
#include "theme/theme.hpp"
#include "ui/icons/kind.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace command {

// Every kind of command, numbered in the order of the command table.
enum class Kind : std::uint8_t {
#define COMMAND(kind, ...) kind,
#define MEMBER(...)
#include "command/commands.inc"
#undef COMMAND
#undef MEMBER
};
inline constexpr std::size_t KIND_COUNT = 0
#define COMMAND(...) +1
#define MEMBER(...)
#include "command/commands.inc"
#undef COMMAND
#undef MEMBER
    ;

// The kinds of each executor, in table order: the application's, the map editor's, the
// note's and the map's node links'; a Panes kind is both editors', a NoteLinks kind the
// note's and, on a map, the node links'. Each executor switches over its own kinds alone.
#define RUNS_App(kind) ON_App(kind)
#define RUNS_Map(kind) ON_Map(kind)
#define RUNS_Note(kind) ON_Note(kind)
#define RUNS_Panes(kind) ON_Map(kind) ON_Note(kind)
#define RUNS_Links(kind) ON_Links(kind)
#define RUNS_NoteLinks(kind) ON_Note(kind) ON_Links(kind)
#define COMMAND(kind, name, icon, family, runs, ...) RUNS_##runs(kind)
#define MEMBER(...)
#define ON_App(kind) kind,
#define ON_Map(kind)
#define ON_Note(kind)
#define ON_Links(kind)
enum class AppKind : std::uint8_t {
#include "command/commands.inc"
};
#undef ON_App
#undef ON_Map
#define ON_App(kind)
#define ON_Map(kind) kind,
enum class MapKind : std::uint8_t {
#include "command/commands.inc"
};
#undef ON_Map
#undef ON_Note
#define ON_Map(kind)
#define ON_Note(kind) kind,
enum class NoteKind : std::uint8_t {
#include "command/commands.inc"
};
#undef ON_Note
#undef ON_Links
#define ON_Note(kind)
#define ON_Links(kind) kind,
enum class LinkKind : std::uint8_t {
#include "command/commands.inc"
};
#undef ON_App
#undef ON_Map
#undef ON_Note
#undef ON_Links
#undef RUNS_App
#undef RUNS_Map
#undef RUNS_Note
#undef RUNS_Panes
#undef RUNS_Links
#undef RUNS_NoteLinks
#undef COMMAND
#undef MEMBER

// The kind as its executor names it; none for the kinds another executor runs.
std::optional<AppKind> app_kind(Kind);
std::optional<MapKind> map_kind(Kind);
std::optional<NoteKind> note_kind(Kind);
std::optional<LinkKind> link_kind(Kind);

// The members a kind carries: none (Single), a family's, or a notebook's number.
enum class Family : std::uint8_t { Single, Export, Heads, Theme, NoteFont, NodeShape, LineStyle, Notebook };

// What the focused pane shows, as the palette's command rows see it.
enum class Context : std::uint8_t {
    Note = 0,
    Source = 1,
    Start = 2,
    Map = 3,
    Board = 5,
    Todos = 6,
    Graph = 7,
    Settings = 8,
};

// A set of contexts, one bit per context.
struct Contexts {
    std::uint16_t bits { 0 };

    constexpr bool has(Context c) const { return (bits >> static_cast<unsigned>(c)) & 1u; }
    constexpr Contexts operator|(Contexts other) const { return { static_cast<std::uint16_t>(bits | other.bits) }; }
    constexpr Contexts operator&(Contexts other) const { return { static_cast<std::uint16_t>(bits & other.bits) }; }
    constexpr Contexts operator~() const { return { static_cast<std::uint16_t>(~bits) }; }
};

// What a palette row needs of the focused pane besides its context. The node and
// connection needs are of the map: in other contexts they hold.
enum class Needs : std::uint8_t {
    Nothing,
    Document, // a document with a file path
    FocusedNode,
    PlainNode, // a focused node without a note link
    LinkedNode, // a focused node with a note link
    Connections, // the map's connection commands apply to the selection
};

// Members of the command families, in member order.
using export_format::ExportFormat;
using map_style::Heads;
using map_style::LineStyle;
using map_style::NodeShape;
using settings::NoteFont;

inline constexpr std::size_t NOTEBOOK_COUNT = 10;

// Whether the kind carries a family member.
bool is_family(Kind);
// How many members the family of the kind has; 1 for kinds without members,
// NOTEBOOK_COUNT for the notebook commands.
std::size_t member_count(Kind);

// One command: a kind, and for families the member, for notebook-N the number.
struct Command {
    Kind kind { Kind::NewFile };
    std::uint8_t member { 0 };
    std::uint8_t notebook { 0 };

    static constexpr Command of(Kind kind) { return { kind, 0, 0 }; }
    static constexpr Command export_as(ExportFormat f) { return { Kind::Export, static_cast<std::uint8_t>(f), 0 }; }
    static constexpr Command arrowheads(Heads h) { return { Kind::Arrowheads, static_cast<std::uint8_t>(h), 0 }; }
    static constexpr Command theme(theme::ThemeId id) { return { Kind::Theme, id, 0 }; }
    static constexpr Command note_font(NoteFont f) { return { Kind::NoteFont, static_cast<std::uint8_t>(f), 0 }; }
    static constexpr Command node_shape(NodeShape s) { return { Kind::NodeShape, static_cast<std::uint8_t>(s), 0 }; }
    static constexpr Command lines(LineStyle s) { return { Kind::Lines, static_cast<std::uint8_t>(s), 0 }; }
    static constexpr Command map_node_shape(NodeShape s) { return { Kind::MapNodeShape, static_cast<std::uint8_t>(s), 0 }; }
    static constexpr Command map_lines(LineStyle s) { return { Kind::MapLines, static_cast<std::uint8_t>(s), 0 }; }
    static constexpr Command notebook_at(std::uint8_t n) { return { Kind::Notebook, 0, n }; }

    // The kebab-case name, also the name in keymap.json; constant text.
    std::string_view name() const;
    // Its icon, if it shows one.
    std::optional<Icon> icon() const;
    // Same kind, and the same member or notebook number where the kind has one.
    bool eq(Command other) const;
    bool operator==(Command const& other) const { return eq(other); }

    ExportFormat export_format() const { return static_cast<ExportFormat>(member); }
    Heads heads() const { return static_cast<Heads>(member); }
    theme::ThemeId theme_id() const { return member; }
    NoteFont note_font() const { return static_cast<NoteFont>(member); }
    NodeShape node_shape() const { return static_cast<NodeShape>(member); }
    LineStyle line_style() const { return static_cast<LineStyle>(member); }
};

enum class Direction : std::uint8_t { Up, Down, Left, Right };

// What a key binding runs: a command, a move of the selection, or nothing (a
// binding to null, which only takes its keys away).
struct Action {
    enum class Tag : std::uint8_t { Command, Navigate, None };

    Tag tag { Tag::None };
    Command command {};
    Direction direction { Direction::Up };

    Action() = default;
    Action(Command c)
        : tag(Tag::Command)
        , command(c)
    {
    }
    static Action navigate(Direction d)
    {
        Action action;
        action.tag = Tag::Navigate;
        action.direction = d;
        return action;
    }
    static Action none() { return {}; }

    bool is_none() const { return tag == Tag::None; }
    bool is_command() const { return tag == Tag::Command; }
    bool is_navigate() const { return tag == Tag::Navigate; }

    // The name in keymap.json. A none action has no name: callers skip it first.
    std::string_view name() const;
    // Exact, case-sensitive lookup of every action name.
    static std::optional<Action> from_name(std::string_view name);

    bool operator==(Action const& other) const;
};

// Application commands run in the application's executor; the others go to the
// focused pane.
bool is_app_command(Command);

struct TitleRow {
    Command command;
    std::string_view title;
    // The palette contexts the row is listed in, and those it comes first in.
    Contexts listed;
    Contexts first;
    Needs needs;
};
inline constexpr std::size_t TITLE_COUNT = 0
#define COMMAND(kind, name, icon, family, runs, title, ...) +(sizeof(title) > 1 ? 1 : 0)
#define MEMBER(...) +1
#include "command/commands.inc"
#undef COMMAND
#undef MEMBER
    ;
// The titles in list order: the order of the palette and of the Keyboard
// Shortcuts window, "New…" first and "Exit" last.
extern std::array<TitleRow, TITLE_COUNT> const TITLES;

// The row of the command in TITLES; none for commands without a title.
TitleRow const* title_row(Command);

// The title under which key bindings of the action are listed or reported.
std::string_view action_title(Action);

}
