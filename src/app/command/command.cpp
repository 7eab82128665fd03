/*
 * Turns commands and actions into their names, icons and titles, and turns names back into
 * actions. A command's kind picks a row in the kind table; for families and notebook commands a
 * second index completes the name, built once from the row's prefix. Parsing walks the same
 * tables, so a name it accepts is one that naming gives out. Titles are written in kind order and
 * rearranged into list order when the title table is made, and an action with no title falls back
 * to its name. These tables are tied together by position, so the order of the kinds and of each
 * family's words must stay in step across them.
 */
#include "app/command/command.hpp"

#include <cassert>
#include <string>
#include <vector>

namespace app::command {

namespace {

// Per kind: its name (for a family the prefix of its members' names) and the
// code point of its icon, 0 for none.
struct KindRow {
    // For a family or the notebook kind this text alone names no command: parsing uses it to pass
    // over the kind quickly, then compares whole names.
    std::string_view name;
    char32_t icon;
};

// Rows are found by the numeric value of the kind, so they must stand in the order of the enum. A
// kind inserted in the enum needs its row at the same place here, or the kinds after it take their
// neighbour's name and icon. Too few rows would still compile, with empty names at the end.
constexpr std::array<KindRow, KIND_COUNT> KINDS = { {
    { "new-file", 0xE13D },
    { "new", 0xE125 },
    { "new-note", 0xE0CC },
    { "new-board", 0xE170 },
    { "new-journal-entry", 0xE596 },
    { "quick-note", 0xE303 },
    { "new-window", 0xE426 },
    { "new-tab", 0xE173 },
    { "open", 0xE247 },
    { "import", 0xE22F },
    { "import-markdown", 0xE125 },
    { "map-from-note", 0xE125 },
    { "save", 0xE14D },
    { "save-all", 0xE40F },
    { "save-as", 0xE14D },
    { "revert", 0xE148 },
    { "export-", 0xE155 },
    { "copy-map-as-image", 0xE0F6 },
    { "copy-map-as-outline", 0xE09E },
    { "new-notebook", 0xE595 },
    { "open-notebook", 0xE595 },
    { "quit", 0xE140 },
    { "undo", 0xE2A1 },
    { "redo", 0xE2A0 },
    { "cut", 0xE14E },
    { "copy", 0xE09E },
    { "paste", 0xE3E8 },
    { "select-all", 0xE6EA },
    { "move-line-up", 0xE04A },
    { "move-line-down", 0xE042 },
    { "duplicate-line", 0xE3FD },
    { "select-next-occurrence", 0xE264 },
    { "sort-todos-ascending", 0xE04C },
    { "sort-todos-descending", 0xE047 },
    { "delete", 0xE18E },
    { "add-child", 0xE0A2 },
    { "add-sibling", 0xE13D },
    { "rename", 0xE1F9 },
    { "toggle-bold", 0xE05D },
    { "italic", 0xE0FB },
    { "strikethrough", 0xE177 },
    { "inline-code", 0xE093 },
    { "link", 0xE102 },
    { "link-to-note", 0xE102 },
    { "new-note-from-node", 0xE0CC },
    { "open-linked-note", 0xE0CC },
    { "open-linked-note-in-split", 0xE098 },
    { "remove-note-link", 0xE19C },
    { "connect", 0xE38B },
    { "follow-connection", 0xE049 },
    { "reverse-connection", 0xE24A },
    { "arrowheads-", 0xE490 },
    { "remove-connections", 0xE19C },
    { "heading-1", 0xE385 },
    { "heading-2", 0xE386 },
    { "heading-3", 0xE387 },
    { "heading-4", 0xE388 },
    { "heading-5", 0xE389 },
    { "heading-6", 0xE38A },
    { "body-text", 0xE3A3 },
    { "bullet-list", 0xE106 },
    { "numbered-list", 0xE1D1 },
    { "checklist", 0xE1D0 },
    { "quote", 0xE49E },
    { "code-block", 0xE16B },
    { "insert-image", 0xE0F6 },
    { "markdown-commands", 0xE09A },
    { "edit-source", 0xE0C3 },
    { "toggle-board", 0xE170 },
    { "fold-section", 0xE228 },
    { "fold-all-sections", 0xE228 },
    { "unfold-all-sections", 0xE211 },
    { "open-card", 0xE170 },
    { "toggle-card-done", 0xE06C },
    { "archive-card", 0xE22F },
    { "archive-column", 0xE22F },
    { "show-archived-cards", 0xE170 },
    { "move-card-up", 0xE04A },
    { "move-card-down", 0xE042 },
    { "move-card-left", 0xE048 },
    { "move-card-right", 0xE049 },
    { "expand-all-subtasks", 0xE211 },
    { "collapse-all-subtasks", 0xE228 },
    { "find", 0xE151 },
    { "find-next", 0xE06D },
    { "find-previous", 0xE070 },
    { "zoom-in", 0xE1B6 },
    { "zoom-out", 0xE1B7 },
    { "actual-size", 0 },
    { "fit-view", 0xE257 },
    { "toggle-sidebar", 0xE12A },
    { "toggle-grid", 0xE0E9 },
    { "toggle-hints", 0xE284 },
    { "toggle-toolbar", 0xE435 },
    { "toggle-minimap", 0xE110 },
    { "toggle-app-icon", 0xE1DD },
    { "toggle-reminders", 0xE059 },
    { "command-palette", 0xE09A },
    { "settings", 0xE154 },
    { "keyboard-shortcuts", 0xE284 },
    { "open-keymap-file", 0xE0C3 },
    { "clear-recent", 0xE087 },
    { "toggle-favorite", 0xE176 },
    { "show-todos", 0xE1D0 },
    { "show-graph", 0xE542 },
    { "search-notebooks", 0xE151 },
    { "split-right", 0xE098 },
    { "split-down", 0xE439 },
    { "replace", 0xE24A },
    { "close", 0xE1B2 },
    { "go-back", 0xE048 },
    { "go-forward", 0xE049 },
    { "next-pane", 0 },
    { "previous-pane", 0 },
    { "next-tab", 0 },
    { "previous-tab", 0 },
    { "close-tab", 0xE1B2 },
    { "theme-", 0xE1DD },
    { "note-font-", 0xE198 },
    { "node-shape-", 0xE4B3 },
    { "lines-", 0xE38B },
    { "map-node-shape-", 0xE4B3 },
    { "map-lines-", 0xE38B },
    { "check-for-updates", 0xE145 },
    { "toggle-nightly-updates", 0xE11E },
    { "add-to-app-menu", 0xE13D },
    { "remove-from-app-menu", 0xE11C },
    { "whats-new", 0xE412 },
    { "notebook-", 0xE595 },
} };

// Indexed by a command's member, and its size is also the member count of the export family. A
// reordering here changes which member each export name stands for.
constexpr std::array<std::string_view, 6> EXPORT_MEMBERS = { "svg", "html", "png", "pdf", "opml", "markdown" };
// One icon per arrowheads member, in the order of mindmap::HEADS_WORDS. A word added there needs
// an icon here, since the member indexes both.
constexpr std::array<char32_t, 3> HEADS_ICONS = { 0xE490, 0xE1C6, 0xE11C };

// Gives the part of a family member's name that follows the prefix. The member is not checked
// here: callers keep it below member_count, which takes its limits from the same tables. Since
// these words become part of command names, changing one changes the name that Action::from_name
// accepts. Kinds outside the families give an empty text.
std::string_view member_text(Kind kind, std::size_t member)
{
    switch (kind) {
    case Kind::Export:
        return EXPORT_MEMBERS[member];
    case Kind::Arrowheads:
        return mindmap::HEADS_WORDS[member];
    case Kind::Theme:
        return theme::key(static_cast<theme::ThemeId>(member));
    case Kind::NoteFont:
        return library::settings::NOTE_FONT_KEYS[member];
    case Kind::NodeShape:
    case Kind::MapNodeShape:
        return mindmap::NODE_SHAPE_WORDS[member];
    case Kind::Lines:
    case Kind::MapLines:
        return mindmap::LINE_STYLE_WORDS[member];
    default:
        return {};
    }
}

// The one place where a kind becomes a table position; is_app_command also uses it to compare
// kinds by their place in the enum.
std::size_t index(Kind kind) { return static_cast<std::size_t>(kind); }

// The names of family members and notebook commands, made once: prefix and member.
std::vector<std::string> const& member_names(Kind kind)
{
    // Built on the first call and constant from then on. Command::name hands out views into these
    // strings, so they must not be changed or rebuilt while the program runs. Kinds with a single
    // name keep an empty list here.
    static std::array<std::vector<std::string>, KIND_COUNT> const names = [] {
        std::array<std::vector<std::string>, KIND_COUNT> all;
        for (std::size_t k = 0; k < KIND_COUNT; ++k) {
            auto kind = static_cast<Kind>(k);
            std::string_view prefix = KINDS[k].name;
            if (kind == Kind::Notebook) {
                // The number is written as one character, so notebook 3 becomes "notebook-3". This
                // holds for numbers 0 to 9; a NOTEBOOK_COUNT above 10 would need another way of
                // writing them.
                for (std::size_t n = 0; n < NOTEBOOK_COUNT; ++n)
                    all[k].push_back(std::string(prefix) + static_cast<char>('0' + n));
            } else if (is_family(kind)) {
                // A member's position in the list equals its number, which Action::from_name
                // relies on to get the number back. For the export kind, "export-" and "svg" give
                // "export-svg" at position 0.
                for (std::size_t m = 0; m < member_count(kind); ++m)
                    all[k].push_back(std::string(prefix) + std::string(member_text(kind, m)));
            }
        }
        return all;
    }();
    return names[index(kind)];
}

// A title as it is written down, before sorting. The order is used only to place the row and is
// dropped from the finished table.
struct TitleSource {
    Command command;
    std::string_view title;
    std::size_t order;
};

// In kind order, each with its place in the list order.
constexpr std::array<TitleSource, TITLE_COUNT> TITLES_BY_KIND = { {
    { Command::of(Kind::NewFile), "New…", 0 },
    { Command::of(Kind::New), "New Mind Map", 1 },
    { Command::of(Kind::NewNote), "New Markdown Note", 2 },
    { Command::of(Kind::NewBoard), "New Board", 3 },
    { Command::of(Kind::NewJournalEntry), "New Journal Entry", 4 },
    { Command::of(Kind::QuickNote), "New Quick Note", 5 },
    { Command::of(Kind::NewWindow), "New Window", 6 },
    { Command::of(Kind::NewTab), "New Tab", 7 },
    { Command::of(Kind::Open), "Open…", 8 },
    { Command::of(Kind::Import), "Import…", 9 },
    { Command::of(Kind::ImportMarkdown), "Import Markdown Outline as Map…", 10 },
    { Command::of(Kind::MapFromNote), "Make Map from Note", 11 },
    { Command::of(Kind::Save), "Save", 15 },
    { Command::of(Kind::SaveAll), "Save All", 16 },
    { Command::of(Kind::SaveAs), "Save As…", 17 },
    { Command::of(Kind::Revert), "Revert to Saved", 18 },
    { Command::export_as(ExportFormat::Svg), "Export as SVG…", 21 },
    { Command::export_as(ExportFormat::Html), "Export as HTML…", 22 },
    { Command::export_as(ExportFormat::Png), "Export as PNG…", 19 },
    { Command::export_as(ExportFormat::Pdf), "Export as PDF…", 20 },
    { Command::export_as(ExportFormat::Opml), "Export as OPML…", 23 },
    { Command::export_as(ExportFormat::Markdown), "Export as Markdown…", 24 },
    { Command::of(Kind::CopyMapAsImage), "Copy Map as Image", 25 },
    { Command::of(Kind::CopyMapAsOutline), "Copy Map as Outline", 26 },
    { Command::of(Kind::NewNotebook), "New Notebook…", 120 },
    { Command::of(Kind::OpenNotebook), "Open Notebook…", 121 },
    { Command::of(Kind::Quit), "Exit", 127 },
    { Command::of(Kind::Undo), "Undo", 104 },
    { Command::of(Kind::Redo), "Redo", 105 },
    { Command::of(Kind::Cut), "Cut", 106 },
    { Command::of(Kind::Copy), "Copy", 107 },
    { Command::of(Kind::Paste), "Paste", 108 },
    { Command::of(Kind::SelectAll), "Select All", 109 },
    { Command::of(Kind::MoveLineUp), "Move Line Up", 110 },
    { Command::of(Kind::MoveLineDown), "Move Line Down", 113 },
    { Command::of(Kind::DuplicateLine), "Duplicate Line", 114 },
    { Command::of(Kind::SelectNextOccurrence), "Select Next Occurrence", 115 },
    { Command::of(Kind::SortTodosAscending), "Sort Todos (Ascending)", 111 },
    { Command::of(Kind::SortTodosDescending), "Sort Todos (Descending)", 112 },
    { Command::of(Kind::Delete), "Delete", 103 },
    { Command::of(Kind::AddChild), "Add Child", 50 },
    { Command::of(Kind::AddSibling), "Add Sibling", 51 },
    { Command::of(Kind::Rename), "Rename", 52 },
    { Command::of(Kind::ToggleBold), "Bold", 53 },
    { Command::of(Kind::Italic), "Italic", 54 },
    { Command::of(Kind::Strikethrough), "Strikethrough", 55 },
    { Command::of(Kind::InlineCode), "Code", 56 },
    { Command::of(Kind::Link), "Link", 57 },
    { Command::of(Kind::LinkToNote), "Link to Note…", 58 },
    { Command::of(Kind::NewNoteFromNode), "New Note from Node", 59 },
    { Command::of(Kind::OpenLinkedNote), "Open Linked Note", 60 },
    { Command::of(Kind::OpenLinkedNoteInSplit), "Open Linked Note in Split", 61 },
    { Command::of(Kind::RemoveNoteLink), "Remove Link", 62 },
    { Command::of(Kind::Connect), "Connect To…", 63 },
    { Command::of(Kind::FollowConnection), "Go to Connected Node", 64 },
    { Command::of(Kind::ReverseConnection), "Reverse Connection", 65 },
    { Command::arrowheads(Heads::One), "Connection: Arrow One Way", 66 },
    { Command::arrowheads(Heads::Both), "Connection: Arrows Both Ways", 67 },
    { Command::arrowheads(Heads::None), "Connection: No Arrows", 68 },
    { Command::of(Kind::RemoveConnections), "Remove Connection", 69 },
    { Command::of(Kind::Heading1), "Heading 1", 70 },
    { Command::of(Kind::Heading2), "Heading 2", 71 },
    { Command::of(Kind::Heading3), "Heading 3", 72 },
    { Command::of(Kind::Heading4), "Heading 4", 73 },
    { Command::of(Kind::Heading5), "Heading 5", 74 },
    { Command::of(Kind::Heading6), "Heading 6", 75 },
    { Command::of(Kind::BodyText), "Body Text", 76 },
    { Command::of(Kind::BulletList), "Bulleted List", 77 },
    { Command::of(Kind::NumberedList), "Numbered List", 78 },
    { Command::of(Kind::Checklist), "Checklist", 79 },
    { Command::of(Kind::Quote), "Block Quote", 80 },
    { Command::of(Kind::CodeBlock), "Code Block", 81 },
    { Command::of(Kind::InsertImage), "Insert Image…", 82 },
    { Command::of(Kind::MarkdownCommands), "Markdown Commands…", 83 },
    { Command::of(Kind::EditSource), "View Markdown Source", 84 },
    { Command::of(Kind::ToggleBoard), "Show as Board", 85 },
    { Command::of(Kind::FoldSection), "Fold Section", 86 },
    { Command::of(Kind::FoldAllSections), "Fold All Sections", 87 },
    { Command::of(Kind::UnfoldAllSections), "Unfold All Sections", 88 },
    { Command::of(Kind::OpenCard), "Open Card", 89 },
    { Command::of(Kind::ToggleCardDone), "Mark Card Done", 90 },
    { Command::of(Kind::ArchiveCard), "Archive Card", 91 },
    { Command::of(Kind::ArchiveColumn), "Archive All Cards in Column", 92 },
    { Command::of(Kind::ShowArchivedCards), "Show Archived Cards", 93 },
    { Command::of(Kind::MoveCardUp), "Move Card Up", 94 },
    { Command::of(Kind::MoveCardDown), "Move Card Down", 95 },
    { Command::of(Kind::MoveCardLeft), "Move Card Left", 96 },
    { Command::of(Kind::MoveCardRight), "Move Card Right", 97 },
    { Command::of(Kind::ExpandAllSubtasks), "Expand All Sub-tasks", 98 },
    { Command::of(Kind::CollapseAllSubtasks), "Collapse All Sub-tasks", 99 },
    { Command::of(Kind::Find), "Find…", 100 },
    { Command::of(Kind::FindNext), "Find Next", 101 },
    { Command::of(Kind::FindPrevious), "Find Previous", 102 },
    { Command::of(Kind::ZoomIn), "Zoom In", 116 },
    { Command::of(Kind::ZoomOut), "Zoom Out", 117 },
    { Command::of(Kind::ActualSize), "Actual Size", 118 },
    { Command::of(Kind::FitView), "Zoom to Fit", 119 },
    { Command::of(Kind::ToggleSidebar), "Toggle Sidebar", 27 },
    { Command::of(Kind::ToggleGrid), "Toggle Grid", 28 },
    { Command::of(Kind::ToggleHints), "Toggle Keyboard Hints", 29 },
    { Command::of(Kind::ToggleToolbar), "Toggle Note Toolbar", 30 },
    { Command::of(Kind::ToggleMinimap), "Toggle Minimap", 31 },
    { Command::of(Kind::ToggleAppIcon), "Toggle App Icon in Theme Colors", 32 },
    { Command::of(Kind::ToggleReminders), "Toggle Reminders of Todos Due", 33 },
    { Command::of(Kind::Settings), "Settings…", 34 },
    { Command::of(Kind::KeyboardShortcuts), "Keyboard Shortcuts…", 35 },
    { Command::of(Kind::OpenKeymapFile), "Open Keymap File", 36 },
    { Command::of(Kind::ClearRecent), "Clear Recent", 37 },
    { Command::of(Kind::ToggleFavorite), "Add to Favorites", 38 },
    { Command::of(Kind::ShowTodos), "Show Todos", 12 },
    { Command::of(Kind::ShowGraph), "Show Graph", 13 },
    { Command::of(Kind::SearchNotebooks), "Search in Notebooks…", 14 },
    { Command::of(Kind::SplitRight), "Split Right", 39 },
    { Command::of(Kind::SplitDown), "Split Down", 40 },
    { Command::of(Kind::Replace), "Replace With…", 41 },
    { Command::of(Kind::Close), "Close", 48 },
    { Command::of(Kind::GoBack), "Go Back", 42 },
    { Command::of(Kind::GoForward), "Go Forward", 43 },
    { Command::of(Kind::NextPane), "Select Next Pane", 44 },
    { Command::of(Kind::PreviousPane), "Select Previous Pane", 45 },
    { Command::of(Kind::NextTab), "Show Next Tab", 46 },
    { Command::of(Kind::PreviousTab), "Show Previous Tab", 47 },
    { Command::of(Kind::CloseTab), "Close Tab", 49 },
    { Command::of(Kind::CheckForUpdates), "Check for Updates…", 122 },
    { Command::of(Kind::ToggleNightlyUpdates), "Get Nightly Updates", 123 },
    { Command::of(Kind::AddToAppMenu), "Add to App Menu", 124 },
    { Command::of(Kind::RemoveFromAppMenu), "Remove from App Menu", 125 },
    { Command::of(Kind::WhatsNew), "What's New", 126 },
} };

constexpr std::array<TitleRow, TITLE_COUNT> in_list_order()
{
    std::array<TitleRow, TITLE_COUNT> rows {};
    for (auto const& source : TITLES_BY_KIND)
        rows[source.order] = { source.command, source.title };
    return rows;
}

// Indexed by the value of Direction, and Action::from_name casts the position back to a Direction.
// The titles below must keep the same order, or an action would show another direction's title.
constexpr std::array<std::string_view, 4> NAVIGATE_NAMES = { "navigate-up", "navigate-down", "navigate-left", "navigate-right" };
constexpr std::array<std::string_view, 4> NAVIGATE_TITLES = {
    "Select Node Above",
    "Select Node Below",
    "Select Node to the Left",
    "Select Node to the Right",
};

}

// The finished table, in list order. It holds only commands with a fixed title; action_title
// supplies a text for the others.
std::array<TitleRow, TITLE_COUNT> const TITLES = in_list_order();

// Tells whether the member field is part of the command's identity. Notebook commands also have
// several names but are left out, since they keep their number in the notebook field; naming,
// comparing and parsing handle them separately. A new family has to be added here as well as in
// member_count and member_text, or its prefix would be taken for a complete name.
bool is_family(Kind kind)
{
    switch (kind) {
    case Kind::Export:
    case Kind::Arrowheads:
    case Kind::Theme:
    case Kind::NoteFont:
    case Kind::NodeShape:
    case Kind::Lines:
    case Kind::MapNodeShape:
    case Kind::MapLines:
        return true;
    default:
        return false;
    }
}

// Sets the bound for the loop in member_names and for the check in Command::name. Where a family
// has a word table, its size is used directly, so the count follows when a word is added. Notebook
// commands are counted too, though they are no family, and a kind with a single name counts as 1.
std::size_t member_count(Kind kind)
{
    switch (kind) {
    case Kind::Export:
        return EXPORT_MEMBERS.size();
    case Kind::Arrowheads:
        return mindmap::HEADS_WORDS.size();
    case Kind::Theme:
        return theme::COUNT;
    case Kind::NoteFont:
        return library::settings::NOTE_FONT_KEYS.size();
    case Kind::NodeShape:
    case Kind::MapNodeShape:
        return mindmap::NODE_SHAPE_WORDS.size();
    case Kind::Lines:
    case Kind::MapLines:
        return mindmap::LINE_STYLE_WORDS.size();
    case Kind::Notebook:
        return NOTEBOOK_COUNT;
    default:
        return 1;
    }
}

// The returned view points to a string literal or to the names kept by member_names, so it does
// not depend on the lifetime of this command.
std::string_view Command::name() const
{
    // Reads as two cases: a notebook command needs its number below NOTEBOOK_COUNT, and any other
    // command needs its member in range only if its kind is a family. The lookups below do no
    // range check of their own, so callers must keep to this in builds without assertions too.
    assert(kind == Kind::Notebook ? notebook < NOTEBOOK_COUNT : member < member_count(kind) || !is_family(kind));
    if (kind == Kind::Notebook)
        return member_names(kind)[notebook];
    if (is_family(kind))
        return member_names(kind)[member];
    return KINDS[index(kind)].name;
}

std::optional<char32_t> Command::icon() const
{
    // Arrowheads are the one family whose members have different icons; the others share the icon
    // of their kind's row. Arrowheads member 1 gives 0xE1C6, whatever the row says. The member
    // must be in range here as well, and nothing in this method checks it.
    char32_t glyph = kind == Kind::Arrowheads ? HEADS_ICONS[member] : KINDS[index(kind)].icon;
    // A zero in the table becomes an empty result, as for "next-pane", so callers never get 0 as a
    // glyph to draw.
    if (glyph == 0)
        return std::nullopt;
    return glyph;
}

// Compares just the field that the kind uses. A leftover value in the other one does not make two
// commands differ: two theme commands with the same member are equal even if their notebook fields
// are not. For a kind with a single name, the kind alone decides.
bool Command::eq(Command other) const
{
    if (kind != other.kind)
        return false;
    if (kind == Kind::Notebook)
        return notebook == other.notebook;
    if (is_family(kind))
        return member == other.member;
    return true;
}

// The tag tells which field is meaningful, so only that one is read. An action with the tag None
// has an empty name, which Action::from_name does not turn back into an action.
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

// The reverse of Action::name, by exact and case-sensitive comparison. Directions are tried first,
// then the kinds in enum order, and the first match wins, so names must be unique across all of
// them. An unknown name gives nullopt, and so does a bare prefix such as "export-", which passes
// the prefix test but equals no member's name.
std::optional<Action> Action::from_name(std::string_view name)
{
    for (std::size_t d = 0; d < NAVIGATE_NAMES.size(); ++d) {
        if (NAVIGATE_NAMES[d] == name)
            return Action::navigate(static_cast<Direction>(d));
    }
    for (std::size_t k = 0; k < KIND_COUNT; ++k) {
        auto kind = static_cast<Kind>(k);
        if (kind != Kind::Notebook && !is_family(kind)) {
            // The whole name must match, so "new" does not catch "new-note", although its row
            // comes earlier.
            if (KINDS[k].name == name)
                return Action(Command::of(kind));
            continue;
        }
        // Every member name starts with the family's prefix, so most families are
        // passed over by one comparison.
        if (!name.starts_with(KINDS[k].name))
            continue;
        // When no member matches, the outer loop goes on to the remaining kinds, so sharing a
        // prefix with a family does not rule a name out.
        auto const& names = member_names(kind);
        for (std::size_t m = 0; m < names.size(); ++m) {
            if (names[m] != name)
                continue;
            auto n = static_cast<std::uint8_t>(m);
            // The position found is the number itself, stored in the field its kind uses. For
            // "export-png" the prefix matches the export kind and the name is found at m = 2,
            // which gives a command with member 2 and notebook 0. The cast to one byte above keeps
            // the number intact for lists of up to 256 names.
            return Action(kind == Kind::Notebook ? Command::notebook_at(n) : Command { kind, n, 0 });
        }
    }
    return std::nullopt;
}

// As in Command::eq, only the field the tag selects is compared, so a command left in a navigate
// action has no effect. Two actions tagged None are equal.
bool Action::operator==(Action const& other) const
{
    if (tag != other.tag)
        return false;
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

// Decided by the position of the kind in the enum: everything up to Quit and everything from
// ToggleSidebar on counts, while the stretch between them, from Undo to FitView, does not. Where a
// new kind is inserted in the enum therefore also settles its answer here.
bool is_app_command(Command command)
{
    auto k = index(command.kind);
    // These two stand after ToggleSidebar, so the range test below would accept them; they have to
    // be ruled out first.
    if (command.kind == Kind::MapNodeShape || command.kind == Kind::MapLines)
        return false;
    return k <= index(Kind::Quit) || k >= index(Kind::ToggleSidebar);
}

std::string_view action_title(Action action)
{
    switch (action.tag) {
    case Action::Tag::Command:
        // Command::eq takes the member into account, so the three arrowheads rows and the six
        // export rows each match their own command only.
        for (auto const& row : TITLES) {
            if (row.command.eq(action.command))
                return row.title;
        }
        // The palette's own command has no row in TITLES, so a list built from that table does not
        // offer it, yet its title can still be asked for here.
        if (action.command.kind == Kind::CommandPalette)
            return "Command Palette…";
        // Commands without a title, such as themes, note fonts and notebook commands, show their
        // name instead: notebook 3 gives "notebook-3". The result is empty only for an action
        // tagged None.
        return action.command.name();
    case Action::Tag::Navigate:
        return NAVIGATE_TITLES[static_cast<std::size_t>(action.direction)];
    case Action::Tag::None:
        break;
    }
    return {};
}

}
