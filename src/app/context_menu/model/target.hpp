#pragma once

#include <cstdint>
#include <filesystem>

namespace app::context_menu {

// What a context menu is opened on, with what its entries depend on.
struct ContextMenuTarget {
    enum class Kind : std::uint8_t {
        File = 0,
        Folder = 1,
        Notebook = 2,
        Node = 3,
        Connection = 4,
        Background = 5,
        Card = 6,
        Column = 7,
    };

    Kind kind { Kind::File };
    // File, folder and notebook.
    std::filesystem::path path {};
    // Node: the selection holds a node other than the main topic; every selected node
    // is bold; the focused node has a note link the pane shows its map for; a
    // connection is selected or touches a selected node.
    bool removable { false };
    bool all_bold { false };
    bool has_link { false };
    bool has_connections { false };
    // Connection: 0 one way, 1 both ways, 2 none.
    std::uint8_t heads { 0 };
    // Background: where the click was, in map coordinates.
    float x { 0 };
    float y { 0 };
    // Card: 0 an open todo, 1 done, 2 without a checkbox; its title can be edited;
    // how many cards are selected.
    std::uint8_t done { 2 };
    bool renamable { false };
    std::uint64_t selected_cards { 0 };
    // Column: it has a heading; it has cards and is not the Archive column.
    bool headed { false };
    bool archivable { false };
    // Card and column: the block the menu was opened on.
    std::uint64_t block { 0 };
};

}
