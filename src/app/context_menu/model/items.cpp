#include "app/context_menu/model/items.hpp"
#include "platform/words.hpp"

#include <algorithm>
#include <array>

namespace app::context_menu {

namespace {

using A = ContextMenuAction;
using ::command::Command;
using ::command::Kind;

constexpr std::array<std::string_view, LAST_ACTION + 1> LABELS = {
    "Open",
    "Open in New Tab",
    "Open in New Window",
    "New Mind Map",
    "New Markdown Note",
    "New Board",
    "New Folder",
    "New Journal Entry",
    "Use as Journal",
    "Rename",
    "Duplicate",
    platform::words::SHOW_IN_FILE_MANAGER,
    "Copy Path",
    platform::words::MOVE_TO_TRASH,
    "Add to Favorites",
    "Remove from Favorites",
    "Remove from Sidebar",
    "Add Child",
    "Add Sibling",
    "Rename",
    "Bold",
    "Link to Note\u2026",
    "New Note from Node",
    "Open Linked Note",
    "Remove Link",
    "Connect To\u2026",
    "Go to Connected Node",
    "Arrow One Way",
    "Arrows Both Ways",
    "No Arrows",
    "Reverse Direction",
    "Remove Connection",
    "Cut",
    "Copy",
    "Paste",
    "Delete",
    "New Node",
    "Select All",
    "Zoom to Fit",
    "Open",
    "Rename",
    "Done",
    "Archive",
    "Add Card",
    "Rename",
    "Archive All Cards",
    "Delete Column",
};

// One per entry from ContextMenuAction::AddChild to ::Delete, in the entries' order.
constexpr std::array<Command, 19> NODE_COMMANDS = {
    Command::of(Kind::AddChild),
    Command::of(Kind::AddSibling),
    Command::of(Kind::Rename),
    Command::of(Kind::ToggleBold),
    Command::of(Kind::LinkToNote),
    Command::of(Kind::NewNoteFromNode),
    Command::of(Kind::OpenLinkedNote),
    Command::of(Kind::RemoveNoteLink),
    Command::of(Kind::Connect),
    Command::of(Kind::FollowConnection),
    Command::arrowheads(map_style::Heads::One),
    Command::arrowheads(map_style::Heads::Both),
    Command::arrowheads(map_style::Heads::None),
    Command::of(Kind::ReverseConnection),
    Command::of(Kind::RemoveConnections),
    Command::of(Kind::Cut),
    Command::of(Kind::Copy),
    Command::of(Kind::Paste),
    Command::of(Kind::Delete),
};
static_assert(NODE_COMMANDS.size() == std::size_t(A::Delete) - std::size_t(A::AddChild) + 1);

MenuItem act(A id, bool enabled = true) { return MenuItem::action(id, enabled); }
MenuItem div() { return MenuItem::divider(); }

}

std::string_view label(std::uint8_t id)
{
    return id <= LAST_ACTION ? LABELS[id] : std::string_view {};
}

std::optional<::command::Command> action_command(std::uint8_t id)
{
    if (id >= std::uint8_t(A::AddChild) && id <= std::uint8_t(A::Delete))
        return NODE_COMMANDS[id - std::uint8_t(A::AddChild)];
    switch (A(id)) {
    case A::SelectAll:
        return Command::of(Kind::SelectAll);
    case A::ZoomToFit:
        return Command::of(Kind::FitView);
    case A::Archive:
        return Command::of(Kind::ArchiveCard);
    default:
        return std::nullopt;
    }
}

std::vector<MenuItem> file_menu_items(std::filesystem::path const& path, bool favorite)
{
    std::vector<MenuItem> items { act(A::Open), act(A::OpenInNewTab) };
    // A note never gets a window of its own: it opens over a map.
    if (path.extension() != ".md")
        items.push_back(act(A::OpenInNewWindow));
    items.insert(items.end(),
        { div(), act(favorite ? A::RemoveFromFavorites : A::AddToFavorites), div(), act(A::Rename), act(A::Duplicate), div(),
            act(A::ShowInFileManager), act(A::CopyPath), div(), act(A::MoveToRecycleBin) });
    return items;
}

std::vector<MenuItem> folder_menu_items(bool journal, bool notebook)
{
    std::vector<MenuItem> items { act(A::NewMindMap), act(A::NewMarkdownNote), act(A::NewBoard), act(A::NewFolder) };
    if (journal)
        items.push_back(act(A::NewJournalEntry));
    items.insert(items.end(), { div(), MenuItem::toggle(A::UseAsJournal, journal), div() });
    if (!notebook)
        items.insert(items.end(), { act(A::Rename), div() });
    items.insert(items.end(), { act(A::ShowInFileManager), act(A::CopyPath), div(), act(notebook ? A::RemoveFromSidebar : A::MoveToRecycleBin) });
    return items;
}

std::vector<MenuItem> node_menu_items(ContextMenuTarget const& node)
{
    std::vector<MenuItem> items { act(A::AddChild), act(A::AddSibling), div(), act(A::RenameNode), MenuItem::toggle(A::Bold, node.all_bold), div() };
    if (node.has_link)
        items.insert(items.end(), { act(A::OpenLinkedNote), act(A::LinkToNote), act(A::RemoveLink) });
    else
        items.insert(items.end(), { act(A::LinkToNote), act(A::NewNoteFromNode) });
    items.insert(items.end(), { div(), act(A::ConnectTo) });
    if (node.has_connections)
        items.insert(items.end(), { act(A::GoToConnectedNode), act(A::RemoveConnection) });
    items.insert(items.end(), { div(), act(A::Cut, node.removable), act(A::Copy), act(A::Paste), div(), act(A::Delete, node.removable) });
    return items;
}

std::vector<MenuItem> connection_menu_items(std::uint8_t heads)
{
    return { MenuItem::toggle(A::ArrowOneWay, heads == 0), MenuItem::toggle(A::ArrowsBothWays, heads == 1), MenuItem::toggle(A::NoArrows, heads == 2), div(),
        act(A::ReverseDirection), act(A::GoToConnectedNode), div(), act(A::RemoveConnection) };
}

std::vector<MenuItem> background_menu_items()
{
    return { act(A::NewNode), div(), act(A::SelectAll), act(A::ZoomToFit) };
}

std::vector<MenuItem> card_menu_items(ContextMenuTarget const& card)
{
    bool const single = card.selected_cards < 2;
    std::vector<MenuItem> items { act(A::OpenCard, single), act(A::RenameCard, single && card.renamable) };
    if (single && card.done != 2)
        items.push_back(MenuItem::toggle(A::Done, card.done == 1));
    items.insert(items.end(), { div(), act(A::Archive), act(A::Delete) });
    return items;
}

std::vector<MenuItem> column_menu_items(bool headed, bool archivable)
{
    std::vector<MenuItem> items { act(A::AddCard) };
    if (headed)
        items.push_back(act(A::RenameColumn));
    if (archivable)
        items.insert(items.end(), { div(), act(A::ArchiveAllCards) });
    if (headed) {
        if (!archivable)
            items.push_back(div());
        items.push_back(act(A::DeleteColumn));
    }
    return items;
}

std::vector<MenuItem> menu_items(ContextMenuTarget const& target, bool favorite, bool journal)
{
    using K = ContextMenuTarget::Kind;
    switch (target.kind) {
    case K::File:
        return file_menu_items(target.path, favorite);
    case K::Folder:
    case K::Notebook:
        return folder_menu_items(journal, target.kind == K::Notebook);
    case K::Node:
        return node_menu_items(target);
    case K::Connection:
        return connection_menu_items(target.heads);
    case K::Background:
        return background_menu_items();
    case K::Card:
        return card_menu_items(target);
    case K::Column:
        return column_menu_items(target.headed, target.archivable);
    }
    return {};
}

void drop_file_rename(std::vector<MenuItem>& items)
{
    std::erase(items, MenuItem::action(A::Rename));
}

float estimated_height(std::vector<MenuItem> const& items)
{
    float h = 10;
    for (auto const& item : items)
        h += item.kind == MenuItem::Kind::Divider ? 9.0f : 26.9f;
    return h;
}

MenuPlace place_menu(float x, float y, float width, float height, std::vector<MenuItem> const& items)
{
    constexpr float margin = 4;
    float const h = estimated_height(items);
    MenuPlace place;
    place.x = std::max(std::min(x, width - MENU_WIDTH - margin), margin);
    place.y = y + h <= height - margin ? y : std::max(y - h, margin);
    return place;
}

}
