#include "command/command.hpp"

#include <cassert>
#include <string>
#include <vector>

namespace app::command {

namespace {

// Per kind: its name (for a family the prefix of its members' names) and its icon.
struct KindRow {
    std::string_view name;
    std::optional<Icon> icon;
};

constexpr std::array<KindRow, KIND_COUNT> KINDS = { {
    { "new-file", Icon::Plus },
    { "new", Icon::MindMap },
    { "new-note", Icon::Note },
    { "new-board", Icon::Board },
    { "new-journal-entry", Icon::JournalEntry },
    { "quick-note", Icon::QuickNote },
    { "new-window", Icon::NewWindow },
    { "new-tab", Icon::NewTab },
    { "open", Icon::FolderOpen },
    { "import", Icon::Import },
    { "import-markdown", Icon::MindMap },
    { "map-from-note", Icon::MindMap },
    { "save", Icon::Save },
    { "save-all", Icon::SaveAll },
    { "save-as", Icon::Save },
    { "revert", Icon::Revert },
    { "export-", Icon::Export },
    { "copy-map-as-image", Icon::Image },
    { "copy-map-as-outline", Icon::Copy },
    { "new-notebook", Icon::Notebook },
    { "open-notebook", Icon::Notebook },
    { "quit", Icon::Quit },
    { "undo", Icon::Undo },
    { "redo", Icon::Redo },
    { "cut", Icon::Cut },
    { "copy", Icon::Copy },
    { "paste", Icon::Paste },
    { "select-all", Icon::SelectAll },
    { "move-line-up", Icon::ArrowUp },
    { "move-line-down", Icon::ArrowDown },
    { "duplicate-line", Icon::Duplicate },
    { "select-next-occurrence", Icon::SelectNext },
    { "sort-todos-ascending", Icon::SortAscending },
    { "sort-todos-descending", Icon::SortDescending },
    { "delete", Icon::Delete },
    { "add-child", Icon::AddChild },
    { "add-sibling", Icon::Plus },
    { "rename", Icon::Rename },
    { "toggle-bold", Icon::Bold },
    { "italic", Icon::Italic },
    { "strikethrough", Icon::Strikethrough },
    { "inline-code", Icon::InlineCode },
    { "link", Icon::Link },
    { "link-to-note", Icon::Link },
    { "new-note-from-node", Icon::Note },
    { "open-linked-note", Icon::Note },
    { "open-linked-note-in-split", Icon::SplitRight },
    { "remove-note-link", Icon::Unlink },
    { "connect", Icon::Connect },
    { "follow-connection", Icon::ArrowRight },
    { "reverse-connection", Icon::Reverse },
    { "arrowheads-", Icon::ArrowheadOne },
    { "remove-connections", Icon::Unlink },
    { "heading-1", Icon::Heading1 },
    { "heading-2", Icon::Heading2 },
    { "heading-3", Icon::Heading3 },
    { "heading-4", Icon::Heading4 },
    { "heading-5", Icon::Heading5 },
    { "heading-6", Icon::Heading6 },
    { "body-text", Icon::BodyText },
    { "bullet-list", Icon::BulletList },
    { "numbered-list", Icon::NumberedList },
    { "checklist", Icon::Checklist },
    { "quote", Icon::Quote },
    { "code-block", Icon::CodeBlock },
    { "insert-image", Icon::Image },
    { "markdown-commands", Icon::Command },
    { "edit-source", Icon::Source },
    { "toggle-board", Icon::Board },
    { "fold-section", Icon::Fold },
    { "fold-all-sections", Icon::Fold },
    { "unfold-all-sections", Icon::Unfold },
    { "open-card", Icon::Board },
    { "toggle-card-done", Icon::Check },
    { "archive-card", Icon::Import },
    { "archive-column", Icon::Import },
    { "show-archived-cards", Icon::Board },
    { "move-card-up", Icon::ArrowUp },
    { "move-card-down", Icon::ArrowDown },
    { "move-card-left", Icon::ArrowLeft },
    { "move-card-right", Icon::ArrowRight },
    { "expand-all-subtasks", Icon::Unfold },
    { "collapse-all-subtasks", Icon::Fold },
    { "find", Icon::Search },
    { "find-next", Icon::Expanded },
    { "find-previous", Icon::FindPrevious },
    { "zoom-in", Icon::ZoomIn },
    { "zoom-out", Icon::ZoomOut },
    { "actual-size", std::nullopt },
    { "fit-view", Icon::FitView },
    { "toggle-sidebar", Icon::Sidebar },
    { "toggle-grid", Icon::Grid },
    { "toggle-hints", Icon::Keyboard },
    { "toggle-toolbar", Icon::Toolbar },
    { "toggle-minimap", Icon::Minimap },
    { "toggle-app-icon", Icon::Palette },
    { "toggle-reminders", Icon::Reminders },
    { "command-palette", Icon::Command },
    { "settings", Icon::Settings },
    { "keyboard-shortcuts", Icon::Keyboard },
    { "open-keymap-file", Icon::Source },
    { "clear-recent", Icon::Recent },
    { "toggle-favorite", Icon::Favorite },
    { "show-todos", Icon::Todos },
    { "show-graph", Icon::Graph },
    { "search-notebooks", Icon::Search },
    { "split-right", Icon::SplitRight },
    { "split-down", Icon::SplitDown },
    { "replace", Icon::Reverse },
    { "close", Icon::Close },
    { "go-back", Icon::ArrowLeft },
    { "go-forward", Icon::ArrowRight },
    { "next-pane", std::nullopt },
    { "previous-pane", std::nullopt },
    { "next-tab", std::nullopt },
    { "previous-tab", std::nullopt },
    { "close-tab", Icon::Close },
    { "theme-", Icon::Palette },
    { "note-font-", Icon::Font },
    { "node-shape-", Icon::Shapes },
    { "lines-", Icon::Connect },
    { "map-node-shape-", Icon::Shapes },
    { "map-lines-", Icon::Connect },
    { "check-for-updates", Icon::CheckForUpdates },
    { "toggle-nightly-updates", Icon::NightlyUpdates },
    { "add-to-app-menu", Icon::Plus },
    { "remove-from-app-menu", Icon::ArrowheadsNone },
    { "whats-new", Icon::WhatsNew },
    { "notebook-", Icon::Notebook },
} };

constexpr std::array<std::string_view, 6> EXPORT_MEMBERS = { "svg", "html", "png", "pdf", "opml", "markdown" };
constexpr std::array<Icon, 3> HEADS_ICONS = { Icon::ArrowheadOne, Icon::ArrowheadsBoth, Icon::ArrowheadsNone };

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
        return settings::NOTE_FONT_KEYS[member];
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

std::size_t index(Kind kind) { return static_cast<std::size_t>(kind); }

// The names of family members and notebook commands, made once: prefix and member.
std::vector<std::string> const& member_names(Kind kind)
{
    static std::array<std::vector<std::string>, KIND_COUNT> const names = [] {
        std::array<std::vector<std::string>, KIND_COUNT> all;
        for (std::size_t k = 0; k < KIND_COUNT; ++k) {
            auto kind = static_cast<Kind>(k);
            std::string_view prefix = KINDS[k].name;
            if (kind == Kind::Notebook) {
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

constexpr std::array<std::string_view, 4> NAVIGATE_NAMES = { "navigate-up", "navigate-down", "navigate-left", "navigate-right" };
constexpr std::array<std::string_view, 4> NAVIGATE_TITLES = {
    "Select Node Above",
    "Select Node Below",
    "Select Node to the Left",
    "Select Node to the Right",
};

}

std::array<TitleRow, TITLE_COUNT> const TITLES = in_list_order();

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
        return settings::NOTE_FONT_KEYS.size();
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

std::string_view Command::name() const
{
    assert(kind == Kind::Notebook ? notebook < NOTEBOOK_COUNT : member < member_count(kind) || !is_family(kind));
    if (kind == Kind::Notebook)
        return member_names(kind)[notebook];
    if (is_family(kind))
        return member_names(kind)[member];
    return KINDS[index(kind)].name;
}

std::optional<Icon> Command::icon() const
{
    if (kind == Kind::Arrowheads)
        return HEADS_ICONS[member];
    return KINDS[index(kind)].icon;
}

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
    for (std::size_t d = 0; d < NAVIGATE_NAMES.size(); ++d) {
        if (NAVIGATE_NAMES[d] == name)
            return Action::navigate(static_cast<Direction>(d));
    }
    for (std::size_t k = 0; k < KIND_COUNT; ++k) {
        auto kind = static_cast<Kind>(k);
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

bool is_app_command(Command command)
{
    auto k = index(command.kind);
    if (command.kind == Kind::MapNodeShape || command.kind == Kind::MapLines)
        return false;
    return k <= index(Kind::Quit) || k >= index(Kind::ToggleSidebar);
}

std::string_view action_title(Action action)
{
    switch (action.tag) {
    case Action::Tag::Command:
        for (auto const& row : TITLES) {
            if (row.command.eq(action.command))
                return row.title;
        }
        if (action.command.kind == Kind::CommandPalette)
            return "Command Palette…";
        return action.command.name();
    case Action::Tag::Navigate:
        return NAVIGATE_TITLES[static_cast<std::size_t>(action.direction)];
    case Action::Tag::None:
        break;
    }
    return {};
}

}
