/*
 * Turns one command list, commands.inc, into tables and answers from them what a command is
 * called, which icon and title it has and which executor runs it. The list is included twice under
 * different macros, once for a row per kind and once for the titled rows. Names go both ways:
 * name() gives an action's text and from_name() finds the action again, both using the same cached
 * member names. The tables are indexed by a kind's number, so the list must keep the order of the
 * Kind enum.
 */
#include "command/command.hpp"

#include <cassert>
#include <string>
#include <vector>

namespace command {

namespace {

// The words of the table's columns.
constexpr std::optional<Icon> NO_ICON = std::nullopt;
// One bit per context, numbered by the enum, so sets join with "|": number 3 gives 8. The set has
// 16 bits, so a context numbered 16 or more would vanish in the cast.
constexpr Contexts in(Context c) { return { static_cast<std::uint16_t>(1u << static_cast<unsigned>(c)) }; }
constexpr Contexts NOWHERE {};
constexpr Contexts NOTE = in(Context::Note);
constexpr Contexts SOURCE = in(Context::Source);
constexpr Contexts START = in(Context::Start);
constexpr Contexts MAP = in(Context::Map);
constexpr Contexts BOARD = in(Context::Board);
constexpr Contexts TODOS = in(Context::Todos);
constexpr Contexts GRAPH = in(Context::Graph);
constexpr Contexts SETTINGS = in(Context::Settings);
// Joined by hand: a context added to the enum belongs to no set here until it is named.
constexpr Contexts EVERY = NOTE | SOURCE | START | MAP | BOARD | TODOS | GRAPH | SETTINGS;
// Panes that show a document, and those with a text or map to edit.
constexpr Contexts DOCUMENTS = NOTE | SOURCE | MAP | BOARD;
constexpr Contexts TEXTS = NOTE | SOURCE | MAP;

// The executors of the table's runs column.
enum class Runs : std::uint8_t { App, Map, Note, Panes, Links, NoteLinks };

// Per kind: its name (for a family the prefix of its members' names), its icon, its
// members and its executor.
struct KindRow {
    Kind kind;
    std::string_view name;
    std::optional<Icon> icon;
    Family family;
    Runs runs;
};

// MEMBER expands to nothing, so a kind gives one row however many members it has. More rows than
// KIND_COUNT do not compile.
constexpr std::array<KindRow, KIND_COUNT> KINDS = { {
#define COMMAND(kind, name, icon, family, runs, ...) { Kind::kind, name, icon, Family::family, Runs::runs },
#define MEMBER(...)
#include "command/commands.inc"
#undef COMMAND
#undef MEMBER
} };

// The kind's number among its executor's kinds, counted in table order as the enums are;
// none for the kinds another executor runs.
template<typename SideKind>
constexpr std::array<std::optional<SideKind>, KIND_COUNT> side_kinds(bool (*runs)(Runs))
{
    std::array<std::optional<SideKind>, KIND_COUNT> out {};
    // Advances only for kinds this side runs. If the first four kinds run App, Map, App, Map, the
    // App side gets 0, none, 1, none, so each side's enum must list its kinds in table order.
    std::uint8_t next = 0;
    for (std::size_t k = 0; k < KIND_COUNT; ++k)
        if (runs(KINDS[k].runs))
            out[k] = static_cast<SideKind>(next++);
    return out;
}
constexpr auto APP_KINDS = side_kinds<AppKind>([](Runs r) { return r == Runs::App; });
// The sides overlap: a Panes kind has a number for both map and note, and a NoteLinks kind for
// both note and links.
constexpr auto MAP_KINDS = side_kinds<MapKind>([](Runs r) { return r == Runs::Map || r == Runs::Panes; });
constexpr auto NOTE_KINDS = side_kinds<NoteKind>([](Runs r) { return r == Runs::Note || r == Runs::Panes || r == Runs::NoteLinks; });
constexpr auto LINK_KINDS = side_kinds<LinkKind>([](Runs r) { return r == Runs::Links || r == Runs::NoteLinks; });
// The numbers are the enums': a kind late in each side's list has its enum's number.
static_assert(APP_KINDS[static_cast<std::size_t>(Kind::Quit)] == AppKind::Quit);
static_assert(MAP_KINDS[static_cast<std::size_t>(Kind::FitView)] == MapKind::FitView);
static_assert(NOTE_KINDS[static_cast<std::size_t>(Kind::SelectNextOccurrence)] == NoteKind::SelectNextOccurrence);
static_assert(LINK_KINDS[static_cast<std::size_t>(Kind::OpenLinkedNoteInSplit)] == LinkKind::OpenLinkedNoteInSplit);

// Keeps the icon beside the row, as TITLES takes over only the row and Command::icon reads the
// icon from here.
struct TitleSource {
    TitleRow row;
    std::optional<Icon> icon;
};

// The titled rows in table order, which is the list order; a family with a row per member
// has no row of its own.
constexpr auto TITLE_SOURCES = [] {
    // Both macros add a row here, untitled ones included; the loop below drops those with an empty
    // title.
    constexpr TitleSource ROWS[] = {
#define COMMAND(kind, name, icon, family, runs, title, listed, first, needs) { { Command::of(Kind::kind), title, listed, first, Needs::needs }, icon },
#define MEMBER(kind, member, icon, title, listed, first, needs)                                                                           \
    { { Command { Kind::kind, static_cast<std::uint8_t>(member), 0 }, title, listed, first, Needs::needs }, icon },
#include "command/commands.inc"
#undef COMMAND
#undef MEMBER
    };
    // This runs at compile time, so more titled rows than TITLE_COUNT would write past the end and
    // stop the build, while fewer would leave empty rows at the end.
    std::array<TitleSource, TITLE_COUNT> titled {};
    std::size_t at = 0;
    for (auto const& source : ROWS)
        if (!source.row.title.empty())
            titled[at++] = source;
    return titled;
}();

// The position is the member's number: member 3 is "pdf". The size also serves as the family's
// member count.
constexpr std::array<std::string_view, 6> EXPORT_MEMBERS = { "svg", "html", "png", "pdf", "opml", "markdown" };

std::size_t index(Kind kind) { return static_cast<std::size_t>(kind); }

Family family_of(Kind kind) { return KINDS[index(kind)].family; }

// Indexes the word tables unchecked, so member must be below member_count(kind); member_names
// loops only that far.
std::string_view member_text(Kind kind, std::size_t member)
{
    switch (family_of(kind)) {
    case Family::Export:
        return EXPORT_MEMBERS[member];
    case Family::Heads:
        return map_style::HEADS_WORDS[member];
    case Family::Theme:
        return theme::key(static_cast<theme::ThemeId>(member));
    case Family::NoteFont:
        return settings::NOTE_FONT_KEYS[member];
    case Family::NodeShape:
        return map_style::NODE_SHAPE_WORDS[member];
    case Family::LineStyle:
        return map_style::LINE_STYLE_WORDS[member];
    case Family::Single:
    case Family::Notebook:
        break;
    }
    return {};
}


// The names of family members and notebook commands, made once: prefix and member.
std::vector<std::string> const& member_names(Kind kind)
{
    // Built on the first call, which C++ guards against concurrent callers, and kept until the
    // program ends, so the views that name() returns into these strings stay valid. Kinds that are
    // neither family nor notebook keep an empty list.
    static std::array<std::vector<std::string>, KIND_COUNT> const names = [] {
        std::array<std::vector<std::string>, KIND_COUNT> all;
        for (std::size_t k = 0; k < KIND_COUNT; ++k) {
            auto kind = static_cast<Kind>(k);
            std::string_view prefix = KINDS[k].name;
            if (kind == Kind::Notebook) {
                // Adds a single digit, which works for at most ten notebooks; with the prefix
                // "p-", number 3 gives "p-3".
                for (std::size_t n = 0; n < NOTEBOOK_COUNT; ++n)
                    all[k].push_back(std::string(prefix) + static_cast<char>('0' + n));
            } else if (is_family(kind)) {
                for (std::size_t m = 0; m < member_count(kind); ++m)
                    all[k].push_back(std::string(prefix) + std::string(member_text(kind, m)));
            }
        }
        return all;
    }();
    return names[index(kind)];
}

// This array and the titles below are indexed by Direction, so its values must run up, down, left,
// right from 0.
constexpr std::array<std::string_view, 4> NAVIGATE_NAMES = { "navigate-up", "navigate-down", "navigate-left", "navigate-right" };
constexpr std::array<std::string_view, 4> NAVIGATE_TITLES = {
    "Select Node Above",
    "Select Node Below",
    "Select Node to the Left",
    "Select Node to the Right",
};

}

// Has the same order and indexes as TITLE_SOURCES. Pointers from title_row lead into this array
// and stay valid while the program runs.
std::array<TitleRow, TITLE_COUNT> const TITLES = [] {
    std::array<TitleRow, TITLE_COUNT> rows {};
    for (std::size_t i = 0; i < TITLE_COUNT; ++i)
        rows[i] = TITLE_SOURCES[i].row;
    return rows;
}();

// Notebook commands have numbered names too, but their number is in notebook and not in member, so
// they are no family and callers handle them apart.
bool is_family(Kind kind)
{
    auto const family = family_of(kind);
    return family != Family::Single && family != Family::Notebook;
}

std::size_t member_count(Kind kind)
{
    // There is no default case, so a compiler that warns about unhandled enum values points here
    // when a family is added.
    switch (family_of(kind)) {
    case Family::Single:
        return 1;
    case Family::Export:
        return EXPORT_MEMBERS.size();
    case Family::Heads:
        return map_style::HEADS_WORDS.size();
    case Family::Theme:
        return theme::COUNT;
    case Family::NoteFont:
        return settings::NOTE_FONT_KEYS.size();
    case Family::NodeShape:
        return map_style::NODE_SHAPE_WORDS.size();
    case Family::LineStyle:
        return map_style::LINE_STYLE_WORDS.size();
    case Family::Notebook:
        return NOTEBOOK_COUNT;
    }
    return 1;
}

std::string_view Command::name() const
{
    // The number the kind uses must be in range, because the name lists are indexed unchecked. A
    // plain command may carry any member, since it is not read.
    assert(kind == Kind::Notebook ? notebook < NOTEBOOK_COUNT : member < member_count(kind) || !is_family(kind));
    if (kind == Kind::Notebook)
        return member_names(kind)[notebook];
    if (is_family(kind))
        return member_names(kind)[member];
    return KINDS[index(kind)].name;
}

std::optional<Icon> Command::icon() const
{
    // A family with a row per member may show an icon per member.
    if (is_family(kind))
        for (auto const& source : TITLE_SOURCES)
            if (source.row.command.eq(*this))
                return source.icon;
    // Also reached by a family member without a titled row. A member that has a row but no icon
    // does not get here: its empty icon has already been returned.
    return KINDS[index(kind)].icon;
}

bool Command::eq(Command other) const
{
    if (kind != other.kind)
        return false;
    // Only the number the kind uses is compared, so a leftover value in the other field does not
    // make equal commands differ.
    if (kind == Kind::Notebook)
        return notebook == other.notebook;
    if (is_family(kind))
        return member == other.member;
    return true;
}

std::string_view Action::name() const
{
    switch (tag) {
    case Tag::Command:
        return command.name();
    case Tag::Navigate:
        return NAVIGATE_NAMES[static_cast<std::size_t>(direction)];
    case Tag::None:
        break;
    }
    return {};
}

std::optional<Action> Action::from_name(std::string_view name)
{
    // Navigation names are tried first, so they win over a command of the same name.
    for (std::size_t d = 0; d < NAVIGATE_NAMES.size(); ++d) {
        if (NAVIGATE_NAMES[d] == name)
            return Action::navigate(static_cast<Direction>(d));
    }
    for (std::size_t k = 0; k < KIND_COUNT; ++k) {
        auto kind = static_cast<Kind>(k);
        // A command without members must match as a whole, and its kind is the entire answer.
        if (kind != Kind::Notebook && !is_family(kind)) {
            if (KINDS[k].name == name)
                return Action(Command::of(kind));
            continue;
        }
        // Every member name starts with the family's prefix, so most families are
        // passed over by one comparison.
        if (!name.starts_with(KINDS[k].name))
            continue;
        auto const& names = member_names(kind);
        // The lists were filled in number order, so the position found is the member or notebook
        // number: the third name gives 2. If no member matches despite the prefix, the search goes
        // on with later kinds.
        for (std::size_t m = 0; m < names.size(); ++m) {
            if (names[m] != name)
                continue;
            auto n = static_cast<std::uint8_t>(m);
            return Action(kind == Kind::Notebook ? Command::notebook_at(n) : Command { kind, n, 0 });
        }
    }
    return std::nullopt;
}

bool Action::operator==(Action const& other) const
{
    if (tag != other.tag)
        return false;
    // Only the part the tag selects is compared; two actions tagged None are equal.
    switch (tag) {
    case Tag::Command:
        return command.eq(other.command);
    case Tag::Navigate:
        return direction == other.direction;
    case Tag::None:
        break;
    }
    return true;
}

// This and the next three lookups are empty when another executor runs the kind.
std::optional<AppKind> app_kind(Kind kind) { return APP_KINDS[index(kind)]; }

std::optional<MapKind> map_kind(Kind kind) { return MAP_KINDS[index(kind)]; }

std::optional<NoteKind> note_kind(Kind kind) { return NOTE_KINDS[index(kind)]; }

std::optional<LinkKind> link_kind(Kind kind) { return LINK_KINDS[index(kind)]; }

bool is_app_command(Command command) { return app_kind(command.kind).has_value(); }

TitleRow const* title_row(Command command)
{
    // Where each kind's first row is in TITLES; a family's member rows are found from it.
    static auto const first_row = [] {
        std::array<std::size_t, KIND_COUNT> at {};
        // TITLE_COUNT marks a kind without a row, which ends the search below before its first
        // step.
        at.fill(TITLE_COUNT);
        // Going backwards makes the last write for a kind its lowest index, which is its first
        // row.
        for (std::size_t i = TITLE_COUNT; i-- > 0;)
            at[index(TITLES[i].command.kind)] = i;
        return at;
    }();
    // Stops at the first row of another kind, so all rows of a family must stand together in the
    // table. If they start at 5 and each member has one in order, member 2 is found at 7.
    for (std::size_t i = first_row[index(command.kind)]; i < TITLE_COUNT && TITLES[i].command.kind == command.kind; ++i)
        if (TITLES[i].command.eq(command))
            return &TITLES[i];
    return nullptr;
}

std::string_view action_title(Action action)
{
    switch (action.tag) {
    case Action::Tag::Command:
        // A titled row wins; the palette's fixed text below is used only when TITLES has no row
        // for it.
        if (auto const* row = title_row(action.command))
            return row->title;
        if (action.command.kind == Kind::CommandPalette)
            return "Command Palette…";
        // An untitled command falls back to its name, so it can still be shown.
        return action.command.name();
    case Action::Tag::Navigate:
        return NAVIGATE_TITLES[static_cast<std::size_t>(action.direction)];
    case Action::Tag::None:
        break;
    }
    return {};
}

}
