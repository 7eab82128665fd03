/*
 * Builds the content of two starter documents in memory and returns it; nothing here writes to
 * disk. The map comes from a fixed table of branches, walked once to add and attach nodes under
 * the main topic. The note is one Markdown template whose placeholders are filled with shortcut
 * texts, looked up by command name through a callable the caller passes in. The overload without
 * arguments passes the keymap's own lookup, so both ways share the same template.
 */
#include "app/files/examples.hpp"

#include "keymap/keymap.hpp"
#include "tags/note_link.hpp"

#include <fmt/format.h>

#include <array>

namespace app::files {

namespace {

// The views point at string literals, which live as long as the program, so a branch owns no text;
// the map gets its own std::string copies.
struct Branch {
    std::string_view text;
    map_style::Side side;
    std::vector<std::string_view> children;
};

}

// Gives 16 nodes below the main topic: 4 branches and their 5, 3, 2 and 2 children. The key names
// in the texts are fixed words, so unlike the note they don't follow a change of the keymap.
mindmap::Map welcome_map()
{
    using map_style::Side;
    std::array<Branch, 4> const branches { {
        { "Mind maps", Side::Right, { "Tab adds a child", "Enter adds a sibling", "Space renames", "Arrow keys move around", "Drag a node to move it" } },
        { "Notes", Side::Right, { "Plain Markdown files", "Link to notes and maps", "Checklists become todos" } },
        { "Notebooks", Side::Left, { "Folders on your disk", "Work with Git and any sync service" } },
        { "Make it yours", Side::Left, { "Rename this map's main topic", "Or delete it when you're done" } },
    } };
    auto map = mindmap::Map::from_main_topic("Welcome to Tovra");
    auto const root = map.main_topic();
    for (auto const& branch : branches) {
        // The branch needs its id before the loop below can attach children to it. Children take
        // their branch's side, so a whole branch stays on one side of the main topic.
        auto id = map.add_node(std::string(branch.text), branch.side);
        map.attach(id, root, std::nullopt, branch.side);
        map.node(id).bold = true;
        for (auto child : branch.children) {
            auto c = map.add_node(std::string(child), branch.side);
            map.attach(c, id, std::nullopt, branch.side);
        }
    }
    return map;
}

std::string getting_started_note(ShortcutText const& shortcut)
{
    // An action name that isn't known gives an empty text, not an error: the sidebar line would
    // then end in "()". The shortcut is escaped because it lands in Markdown, where some key
    // characters could be read as markup.
    auto key = [&](std::string_view name) {
        auto action = ::command::Action::from_name(name);
        return action ? tags::escape_markdown(shortcut(*action)) : std::string();
    };
    auto const todos = key("show-todos");
    // Each placeholder needs a named argument of the same name below. A literal brace in the text
    // would have to be doubled, while square brackets need no escape.
    return fmt::format(
        "# {title}\n"
        "\n"
        "Every box below is a todo: tick it when you have tried it. Open notes with todos are gathered in the Todos view ({todos}).\n"
        "\n"
        "> [!TIP]\n"
        "> A quote that begins with [!TIP] becomes a callout. [!NOTE], [!IMPORTANT], [!WARNING] and [!CAUTION] work too.\n"
        "\n"
        "## The basics\n"
        "\n"
        "- [ ] Open the example map [[Welcome to Tovra]]\n"
        "- [ ] Find any command in the command palette ({palette})\n"
        "- [ ] Make a new mind map ({new_file})\n"
        "- [ ] Save with {save}, or everything at once with {save_all}\n"
        "- [ ] Show or hide the sidebar ({sidebar})\n"
        "\n"
        "## Mind maps\n"
        "\n"
        "- [ ] Add a child topic ({child}) and a sibling ({sibling})\n"
        "- [ ] Rename the selected topic ({rename})\n"
        "- [ ] Fit the whole map into view ({fit})\n"
        "- [ ] Make a topic bold ({bold})\n"
        "\n"
        "## Notes\n"
        "\n"
        "- [ ] Write in italics ({italic})\n"
        "- [ ] Turn a line into a heading ({h1} up to {h6}) and back into body text ({body})\n"
        "- [ ] Turn a line into a checklist item ({checklist})\n"
        "- [ ] Move a line up ({up}) or down ({down}), or duplicate it ({duplicate})\n"
        "- [ ] Open the Markdown commands ({markdown})\n"
        "- [ ] Type [[ to link another note, or pick one ({link})\n"
        "- [ ] Edit the note's Markdown source ({source})\n"
        "\n"
        "## Boards\n"
        "\n"
        "- [ ] Make a board: its columns are headings and its cards are list items\n"
        "- [ ] Move a card up ({card_up}) or down ({card_down})\n"
        "\n"
        "## Your workspace\n"
        "\n"
        "- [ ] Open a document beside this one ({split})\n"
        "- [ ] See every open todo in the Todos view ({todos})\n"
        "- [ ] Choose a theme and more in the settings ({settings})\n",
        fmt::arg("title", GETTING_STARTED_TITLE), fmt::arg("todos", todos), fmt::arg("palette", key("command-palette")),
        fmt::arg("new_file", key("new-file")), fmt::arg("save", key("save")), fmt::arg("save_all", key("save-all")),
        fmt::arg("sidebar", key("toggle-sidebar")), fmt::arg("child", key("add-child")), fmt::arg("sibling", key("add-sibling")),
        fmt::arg("rename", key("rename")), fmt::arg("fit", key("fit-view")), fmt::arg("bold", key("toggle-bold")),
        fmt::arg("italic", key("italic")), fmt::arg("h1", key("heading-1")), fmt::arg("h6", key("heading-6")),
        fmt::arg("body", key("body-text")), fmt::arg("checklist", key("checklist")), fmt::arg("up", key("move-line-up")),
        fmt::arg("down", key("move-line-down")), fmt::arg("duplicate", key("duplicate-line")),
        fmt::arg("markdown", key("markdown-commands")), fmt::arg("link", key("link-to-note")), fmt::arg("source", key("edit-source")),
        fmt::arg("card_up", key("move-card-up")), fmt::arg("card_down", key("move-card-down")), fmt::arg("split", key("split-right")),
        fmt::arg("settings", key("settings")));
}

std::string getting_started_note()
{
    return getting_started_note([](::command::Action action) { return std::string(keymap::shortcut_text(action)); });
}

}
