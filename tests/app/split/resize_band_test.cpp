// A press in the window's resize bands, asked of the window the frame sees, in a window
// driven headless at 1200 × 800: where a view draws a scroll bar along the window's
// edge the press is the bar's, wherever the bar is drawn; elsewhere the band resizes.

#include "window_loop.hpp"
#include "app/base/msg/todos_scanned.hpp"
#include "app/todos/update.hpp"
#include "platform/title_bar/title_bar.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using platform::title_bar::Edges;

struct ResizeBand : test::WindowLoop {
    test::TempDir dir;

    // The size matches the one `edges_at` passes on, so the distances to the window's edges agree
    // with the layout.
    ResizeBand() { deliver(kit::core::window_event::Resized { { 1200, 800 } }); }

    void open(std::string const& name, std::string const& text)
    {
        auto const path = dir / name;
        test::write_file(path, text);
        run(app.open_path(first, path));
    }

    // The Todos view over a note with `count` open todos.
    void show_todos(int count)
    {
        std::string text = "# Errands\n\n";
        for (int i = 0; i < count; ++i)
            text += "- [ ] errand " + std::to_string(i) + "\n";
        auto const note = dir / "Errands.md";
        test::write_file(note, text);
        library::Time const when {};
        std::vector<library::TreeEntry> tree { { library::TreeEntry::File { note, "Errands", "errands", when, library::DocumentKind::Note } } };
        // The library is built in memory from a one-note tree, with the same path and time that
        // the scan below gets.
        app.library = app::indexes::LibraryModel::of({ std::make_shared<library::NotebookIndex const>(library::NotebookIndex { dir.path(), std::move(tree) }) });
        library::todos::NotebookScan scan;
        scan.requested.push_back(note);
        scan.scans.push_back(library::todos::scan_note(note, when, text));
        run(app.update(app::Message(app::msg::TodosScanned { std::make_shared<app::TodoScan>(app::TodoScan { std::move(scan) }) })));
        run(app::todos::update(app, first, app::todos::TodosMessage { app::todos::TodosMessage::ShowTodos {} }));
    }

    // What the frame decides for a press there, asking the widgets as the window would.
    std::uint8_t edges_at(kit::Point p)
    {
        // A frame comes first so that the widgets asked below are those of the state just set up.
        sim->frame();
        // The answer depends on where the pointer is, so the callback moves it to the pressed
        // point before reading the interaction.
        return platform::title_bar::edges_at(p.x, p.y, 1200, 800, false, [&] {
            (void)sim->move_to(p);
            return sim->interaction();
        });
    }
};

// The front matter selects the board view, and each second-level heading starts a column with one
// card: `board_of(2)` gives Column 0 with card 0 and Column 1 with card 1.
std::string board_of(int columns)
{
    std::string text = "---\nview: board\n---\n";
    for (int i = 0; i < columns; ++i)
        text += "\n## Column " + std::to_string(i) + "\n\n- [ ] card " + std::to_string(i) + "\n";
    return text;
}

std::string long_note()
{
    // The blank line after each sentence keeps it a paragraph of its own; Markdown would otherwise
    // join the lines into one and the note would be much shorter.
    std::string text = "# Long\n\n";
    for (int i = 0; i < 80; ++i)
        text += "Line " + std::to_string(i) + " of a note longer than its pane.\n\n";
    return text;
}

TEST_F(ResizeBand, AScrollBarOnTheWindowsEdgeTakesThePressWhereItIsDrawn)
{
    // Edges combine as bits, so a corner is `right | bottom`, and 0 means that the press resizes
    // nothing and stays with the view.
    auto const bottom = std::uint8_t(Edges::Bottom);
    auto const right = std::uint8_t(Edges::Right);
    auto const top = std::uint8_t(Edges::Top);
    struct Press {
        char const* where;
        kit::Point at;
        std::uint8_t edges;
    };
    // `show` brings up the view and must run before its presses are checked, as they hold no state
    // of their own.
    struct Case {
        char const* view;
        std::function<void()> show;
        std::vector<Press> presses;
    };
    std::vector<Case> const cases {
        { "a board wider than its pane, its bar along the bottom",
            [&] { open("Wide.md", board_of(8)); },
            {
                { "the bar's lower half", { 700, 797 }, 0 },
                { "the bar's last pixel row", { 700, 799.5f }, 0 },
                { "the bar's upper half, above the band", { 700, 791 }, 0 },
                { "the bar's end in the corner", { 1198, 798 }, 0 },
                { "the sidebar's foot beside the bar", { 120, 797 }, bottom },
                { "the right edge, above the bar", { 1197, 400 }, right },
                { "the top edge", { 700, 2 }, top },
            } },
        { "a board that fits, with no bar", [&] { open("Narrow.md", board_of(1)); }, { { "the bottom edge", { 700, 797 }, bottom } } },
        { "a note longer than its pane, its bar along the right",
            [&] { open("Long.md", long_note()); },
            {
                { "the bar", { 1196, 400 }, 0 },
                { "the bar's end in the corner", { 1198, 798 }, 0 },
                { "the bottom edge, left of the bar", { 700, 797 }, bottom },
                { "the right edge over the title bar", { 1196, 30 }, right },
            } },
        { "a note that fits, with no bar", [&] { open("Short.md", "# Short\n\nOne line.\n"); }, { { "the right edge", { 1196, 400 }, right } } },
        { "a map, which draws no bar", [&] { open("Plans.tovra", R"({"version":1,"nodes":[{"id":"00000001","text":"Plans"}]})"); },
            {
                { "the right edge", { 1196, 400 }, right },
                { "the bottom edge", { 700, 797 }, bottom },
                { "the corner", { 1198, 798 }, right | bottom },
            } },
        { "the Todos list longer than its pane, its 4 px bar along the right",
            [&] { show_todos(60); },
            {
                { "the bar", { 1197, 400 }, 0 },
                { "the band left of the bar", { 1194, 400 }, right },
            } },
    };
    // The cases share one window and run in order, each opening its view over what the previous
    // one left, so a new case has to set up all that it depends on.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.view);
        c.show();
        for (auto const& p : c.presses) {
            SCOPED_TRACE(p.where);
            // Compared as `int` so that a failure prints numbers instead of characters. A mismatch
            // doesn't stop the loop, and the two traces name the view and the point.
            EXPECT_EQ(int(edges_at(p.at)), int(p.edges));
        }
    }
}

}
