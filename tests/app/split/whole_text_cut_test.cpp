// The whole text of one block taken away, by every road a user has, in a window driven
// headless: the block stays, empty, with the caret in it, so the next letter typed is
// the block's text and lands nowhere else.

#include "notes_in_a_window.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using app::PaneAddress;

using WholeTextCut = test::NotesInAWindow;

TEST_F(WholeTextCut, KeepsTheEmptyBlockForTheNextTyping)
{
    using Road = std::function<void(WholeTextCut&, PaneAddress)>;
    struct RoadCase {
        char const* name;
        Road road;
    } const roads[] = {
        { "Ctrl+X", [](WholeTextCut& t, PaneAddress) { t.keys({ "ctrl-x" }); } },
        { "Shift+Delete", [](WholeTextCut& t, PaneAddress) { t.keys({ "shift-delete" }); } },
        { "the Cut command of the palette and the menus", [](WholeTextCut& t, PaneAddress a) { t.command(a, ::command::Kind::Cut); } },
        { "Backspace", [](WholeTextCut& t, PaneAddress) { t.keys({ "backspace" }); } },
        { "Delete", [](WholeTextCut& t, PaneAddress) { t.keys({ "delete" }); } },
    };
    std::string const above = "# Note\n\nSecond line of text.\n\n";
    struct Block {
        char const* name;
        std::string text;
        // The keys that select the block's whole text from the note's end.
        std::initializer_list<std::string_view> select;
        std::string written;
    } const blocks[] = {
        { "a list item, the last block", "- item one\n", { "shift-home" }, "- Z\n" },
        { "a list item before another", "- item one\n- item two\n", { "up", "end", "shift-home" }, "- Z\n- item two\n" },
        { "a numbered item", "1. item one\n", { "shift-home" }, "1. Z\n" },
        { "a task", "- [ ] item one\n", { "shift-home" }, "- [ ] Z\n" },
        { "a quote", "> item one\n", { "shift-home" }, "> Z\n" },
        { "a heading", "## item one\n", { "shift-home" }, "## Z\n" },
        { "a table cell", "| k | v |\n|---|---|\n| d | cell |\n", { "shift-tab", "tab" }, "| k | v |\n|---|---|\n| d | Z |\n" },
    };
    for (auto const& block : blocks) {
        for (auto const& road : roads) {
            SCOPED_TRACE(std::string(block.name) + ", " + road.name);
            auto const address = open(above + block.text);
            keys({ "ctrl-end" });
            for (auto key : block.select)
                deliver(test::press_of(key));
            road.road(*this, address);
            type("Z");
            EXPECT_EQ(text_of(address), above + block.written);
        }
    }
}

}
