#include "app/context_menu/model/items.hpp"
#include "platform/words.hpp"

#include <algorithm>
#include <array>

namespace app::context_menu {

namespace {

using A = ContextMenuAction;
using ::command::Command;
using ::command::Kind;

struct Labelled {
    A id;
    std::string_view label;
};

// One row per entry, in the entries' order, so an entry's row is found by its id.
constexpr std::array<Labelled, std::size_t(LAST_ACTION) + 1> LABELS = { {
    { A::Open, "Open" },
    { A::OpenInNewTab, "Open in New Tab" },
    { A::OpenInNewWindow, "Open in New Window" },
    { A::NewMindMap, "New Mind Map" },
    { A::NewMarkdownNote, "New Markdown Note" },
    { A::NewBoard, "New Board" },
    { A::NewFolder, "New Folder" },
    { A::NewJournalEntry, "New Journal Entry" },
    { A::UseAsJournal, "Use as Journal" },
    { A::Rename, "Rename" },
    { A::Duplicate, "Duplicate" },
    { A::ShowInFileManager, platform::words::SHOW_IN_FILE_MANAGER },
    { A::CopyPath, "Copy Path" },
    { A::MoveToRecycleBin, platform::words::MOVE_TO_TRASH },
    { A::AddToFavorites, "Add to Favorites" },
    { A::RemoveFromFavorites, "Remove from Favorites" },
    { A::RemoveFromSidebar, "Remove from Sidebar" },
    { A::AddChild, "Add Child" },
    { A::AddSibling, "Add Sibling" },
    { A::RenameNode, "Rename" },
    { A::Bold, "Bold" },
    { A::LinkToNote, "Link to Note\u2026" },
    { A::NewNoteFromNode, "New Note from Node" },
    { A::OpenLinkedNote, "Open Linked Note" },
    { A::RemoveLink, "Remove Link" },
    { A::ConnectTo, "Connect To\u2026" },
    { A::GoToConnectedNode, "Go to Connected Node" },
    { A::ArrowOneWay, "Arrow One Way" },
    { A::ArrowsBothWays, "Arrows Both Ways" },
    { A::NoArrows, "No Arrows" },
    { A::ReverseDirection, "Reverse Direction" },
    { A::RemoveConnection, "Remove Connection" },
    { A::Cut, "Cut" },
    { A::Copy, "Copy" },
    { A::Paste, "Paste" },
    { A::Delete, "Delete" },
    { A::NewNode, "New Node" },
    { A::SelectAll, "Select All" },
    { A::ZoomToFit, "Zoom to Fit" },
    { A::OpenCard, "Open" },
    { A::RenameCard, "Rename" },
    { A::Done, "Done" },
    { A::Archive, "Archive" },
    { A::AddCard, "Add Card" },
    { A::RenameColumn, "Rename" },
    { A::ArchiveAllCards, "Archive All Cards" },
    { A::DeleteColumn, "Delete Column" },
} };

constexpr bool rows_in_order()
{
    for (std::size_t i = 0; i < LABELS.size(); ++i)
        if (std::size_t(LABELS[i].id) != i)
            return false;
    return true;
}
static_assert(rows_in_order());

MenuItem act(A id, bool enabled = true) { return MenuItem::action(id, enabled); }
MenuItem div() { return MenuItem::divider(); }

}

std::string_view label(ContextMenuAction id)
{
    auto const row = std::size_t(id);
    return row < LABELS.size() ? LABELS[row].label : std::string_view {};
}

std::optional<::command::Command> action_command(ContextMenuAction id)
{
    switch (id) {
    case A::AddChild:
        return Command::of(Kind::AddChild);
    case A::AddSibling:
        return Command::of(Kind::AddSibling);
    case A::RenameNode:
        return Command::of(Kind::Rename);
    case A::Bold:
        return Command::of(Kind::ToggleBold);
    case A::LinkToNote:
        return Command::of(Kind::LinkToNote);
    case A::NewNoteFromNode:
        return Command::of(Kind::NewNoteFromNode);
    case A::OpenLinkedNote:
        return Command::of(Kind::OpenLinkedNote);
    case A::RemoveLink:
        return Command::of(Kind::RemoveNoteLink);
    case A::ConnectTo:
        return Command::of(Kind::Connect);
    case A::GoToConnectedNode:
        return Command::of(Kind::FollowConnection);
    case A::ArrowOneWay:
        return Command::arrowheads(map_style::Heads::One);
    case A::ArrowsBothWays:
        return Command::arrowheads(map_style::Heads::Both);
    case A::NoArrows:
        return Command::arrowheads(map_style::Heads::None);
    case A::ReverseDirection:
        return Command::of(Kind::ReverseConnection);
    case A::RemoveConnection:
        return Command::of(Kind::RemoveConnections);
    case A::Cut:
        return Command::of(Kind::Cut);
    case A::Copy:
        return Command::of(Kind::Copy);
    case A::Paste:
        return Command::of(Kind::Paste);
    case A::Delete:
        return Command::of(Kind::Delete);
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
