// The palette in the application, driven headless: opening it in its modes, typing,
// choosing rows, closing, the start pane's chooser and the notebook search's hits.

#include "app/state/app.hpp"
#include "app/command/handlers.hpp"
#include "app/base/msg/palette_documents.hpp"
#include "app/base/msg/pane.hpp"
#include "app/command_palette/update.hpp"
#include "app/document/open.hpp"
#include "app/document/start_argument.hpp"
#include "../app_driver.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/writer.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using app::App;
using app::PaneAddress;
using app::command_palette::PaletteMessage;
using app::command_palette::PaletteMode;
using Tag = PaletteMessage::Tag;
using ModeTag = PaletteMode::Tag;

// The stem serves as both of the entry's names, and any extension other than ".md" counts as a
// map: "alpha.tovra" gives "alpha" and Map. The file itself is not looked at, so an entry can
// stand for a path that was never written.
library::TreeEntry file_entry(app::Path path)
{
    auto name = path.stem().string();
    auto kind = path.extension() == ".md" ? library::DocumentKind::Note : library::DocumentKind::Map;
    return { library::TreeEntry::File { path, name, name, {}, kind } };
}

// An application with one notebook of three maps and one window whose only pane is blank. The maps
// are both written to disk and listed in the library, because the palette offers its rows from the
// library while a choice has to open a real file. A test that swaps the library or adds a name has
// to keep the two in step itself where it needs the file.
struct PaletteFixture : testing::Test {
    test::TempDir dir;
    App app;
    PaneAddress first;

    PaletteFixture()
    {
        app.settings.onboarded = true;
        std::vector<library::TreeEntry> tree;
        for (auto name : { "alpha", "beta", "gamma" }) {
            auto path = dir / (std::string(name) + ".tovra");
            test::write_file(path, mindmap::serialize_map(mindmap::Map::from_main_topic(name)));
            tree.push_back(file_entry(path));
        }
        // The library is put in place directly instead of being read from the folder, so the order
        // of its entries is the order of the loop above: alpha, beta, gamma.
        app.library = app::indexes::LibraryModel::of({ std::make_shared<library::NotebookIndex const>(library::NotebookIndex { dir.path(), std::move(tree) }) });
        // Opening a window gives its first pane's address and a task. The task is never passed to
        // run, so each test starts from the state that open_window itself leaves.
        auto [address, open] = app.open_window(app::Pane::blank(), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
    }
    // Looked up by id on each call, so a test gets the window as it is after the last message. A
    // closed window makes at() throw.
    app::Window& window() { return app.windows.at(first.window); }
    // Needs a window that is open and has a focused pane, since the optional is dereferenced
    // unchecked.
    PaneAddress focused() const { return *app.focused_pane(first.window); }
    test::Effects run(app::Task task) { return test::settle(app, std::move(task)); }
    // Sends the message as an event of the given pane, which is the route for the window's palette
    // as well as for a chooser in a start pane. Submit and Close therefore need an address even
    // where the palette covers the whole window.
    test::Effects palette(PaneAddress address, PaletteMessage message)
    {
        return test::send(app, app::msg::Pane::of(address, { app::PaneEvent::Palette { std::make_shared<PaletteMessage const>(std::move(message)) } }));
    }
    // The titles as shown: rows holds indexes into entries, so this follows the filter and its
    // order, while entries keeps everything that could be offered.
    std::vector<std::string> titles(app::command_palette::CommandPalette const& p) const
    {
        std::vector<std::string> out;
        for (auto row : p.rows)
            out.push_back(p.entries[row].title);
        return out;
    }
    // One word per pane of the active tab, in grid order: the map's name if it has a path,
    // otherwise "start" with a chooser and "blank" without one. Panes of other tabs and windows
    // are left out.
    std::vector<std::string> pane_names()
    {
        std::vector<std::string> out;
        for (auto const& [id, pane] : window().active_tab().grid.panes())
            out.push_back(pane.map.path ? pane.map_name(app.settings) : pane.chooser ? "start" : "blank");
        return out;
    }
};

}

TEST_F(PaletteFixture, TheCommandPaletteOpensClosesAndRunsItsRows)
{
    (void)run(app::command_palette::toggle_commands(app, first.window));
    ASSERT_TRUE(window().palette);
    // This reference is only good until the palette closes, so the checks after the first message
    // go through window() again.
    auto& p = *window().palette;
    EXPECT_TRUE(p.in_mode(ModeTag::Commands));
    // The map's own rows lead; documents follow the commands and families.
    EXPECT_EQ(std::get<app::command_palette::RunCommand>(p.entries.front().action).command.kind, ::command::Kind::Export);
    // The fixture lists gamma last, and no recent or outside file follows it here.
    EXPECT_EQ(p.entries.back().title, "gamma");

    (void)palette(first, PaletteMessage::query("gamma"));
    EXPECT_EQ(titles(*window().palette).front(), "gamma");
    (void)palette(first, PaletteMessage::of(Tag::Submit));
    EXPECT_FALSE(window().palette);
    // The list still has a single name, so the choice filled the blank pane and did not split it.
    EXPECT_EQ(pane_names(), std::vector<std::string> { "gamma" });

    // The command again closes an open palette, of any mode, and opens nothing.
    (void)run(app::command_palette::toggle_notebook_search(app, first.window));
    ASSERT_TRUE(window().palette);
    (void)run(app::command_palette::toggle_commands(app, first.window));
    EXPECT_FALSE(window().palette);

    // Enter with no matching row still closes it.
    (void)run(app::command_palette::toggle_commands(app, first.window));
    (void)palette(first, PaletteMessage::query("zzzzqqq"));
    // The palette stays open with no rows, which leaves the Submit below nothing to run.
    EXPECT_TRUE(window().palette->rows.empty());
    (void)palette(first, PaletteMessage::of(Tag::Submit));
    EXPECT_FALSE(window().palette);
}

// Typing goes on into the note the palette covered, whichever way the palette closed.
TEST_F(PaletteFixture, ClosingThePaletteGivesTheKeyboardBackToTheNote)
{
    // The note is written beside the maps but is not in the library, so it is opened by its path
    // and not through a row.
    auto const note = dir / "note.md";
    test::write_file(note, "beans\n");
    (void)run(app.open_path(first, note));
    ASSERT_TRUE(app.pane(first)->note);
    // Taken once before the cases. Each of them has to give the focus to this same page, so a case
    // that put another page in its place would fail too.
    auto const page = app.pane(first)->note.view().page_id;
    struct Case {
        char const* name;
        char const* query;
        Tag closing;
    };
    // The cases run one after another in the same application, so what one changes, such as the
    // sidebar, is still changed for the next.
    Case const cases[] = {
        { "a command that keeps the note", "revert to saved", Tag::Submit },
        { "a command about the window", "toggle sidebar", Tag::Submit },
        { "no row matching", "zzzzqqq", Tag::Submit },
        { "Escape", "revert", Tag::Close },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        (void)run(app::command_palette::toggle_commands(app, first.window));
        ASSERT_TRUE(window().palette);
        (void)palette(first, PaletteMessage::query(c.query));
        // Built by hand because the palette() helper settles the task at once, and here the task
        // has to be kept for the probe.
        auto m = app::msg::Pane::of(first, { app::PaneEvent::Palette { std::make_shared<PaletteMessage const>(PaletteMessage::of(c.closing)) } });
        // The probe gets the very task that update returns, so the focus has to be asked for by
        // the message that closes the palette, not by a later one.
        test::TaskProbe const closed(app.update(std::move(m)));
        EXPECT_FALSE(window().palette);
        EXPECT_TRUE(closed.focuses(page));
    }
}

TEST_F(PaletteFixture, DocumentModesOpenInANewPaneOrTheTargetPane)
{
    (void)run(app::command_palette::open_in_mode(app, first.window, PaletteMode::in_new_pane(app::command_palette::SplitDirection::Right)));
    ASSERT_TRUE(window().palette);
    EXPECT_EQ(window().palette->mode.placeholder(), "Open in new pane…");
    (void)palette(first, PaletteMessage::query("beta"));
    (void)palette(first, PaletteMessage::of(Tag::Submit));
    // The old pane stays blank and comes first; the new one follows it, as the split was to the
    // right.
    EXPECT_EQ(pane_names(), (std::vector<std::string> { "blank", "beta" }));
    auto const right = focused();
    EXPECT_NE(right, first);

    // Replace from the left pane; the focus moves before the choice is made.
    (void)run(app::command_palette::open_in_mode(app, first.window, PaletteMode::in_this_pane(first)));
    // The mode holds the pane to fill. With the focus and both messages now at the right pane, a
    // choice that went by the focus would give "blank", "alpha" instead of "alpha", "beta".
    window().focus_pane(right.tab, right.pane);
    (void)palette(right, PaletteMessage::query("alpha"));
    (void)palette(right, PaletteMessage::of(Tag::Submit));
    EXPECT_EQ(pane_names(), (std::vector<std::string> { "alpha", "beta" }));

    // The Switch button focuses its pane and asks what to show there.
    (void)test::send(app, app::msg::Pane::of(right, { app::PaneEvent::SwitchDocument {} }));
    EXPECT_EQ(focused(), right);
    ASSERT_TRUE(window().palette);
    EXPECT_TRUE(window().palette->in_mode(ModeTag::OpenInThisPane));
    // The target is the pane whose button was pressed, so a later change of focus does not
    // redirect the choice.
    EXPECT_EQ(window().palette->mode.target, right);
}

TEST_F(PaletteFixture, TheStartPanesChooserTypesChoosesAndClears)
{
    (void)run(app::document::show_chooser(app, first));
    auto* pane = app.pane(first);
    ASSERT_TRUE(pane->shows_chooser());
    // The notebook's newest files are its recent rows, all the chooser shows of an empty query.
    EXPECT_EQ(titles(*pane->chooser).size(), 3u);
    EXPECT_EQ(pane->chooser->sections.size(), 1u);
    (void)palette(first, PaletteMessage::typed("al"));
    // Neither "beta" nor "gamma" has an "l", so one row is left.
    EXPECT_EQ(titles(*app.pane(first)->chooser), std::vector<std::string> { "alpha" });
    (void)palette(first, PaletteMessage::of(Tag::Close));
    // Close means something else to a chooser than to the window's palette: the chooser stays and
    // only its query is emptied.
    ASSERT_TRUE(app.pane(first)->shows_chooser());
    EXPECT_EQ(app.pane(first)->chooser->query, "");

    (void)palette(first, PaletteMessage::query("gam"));
    (void)palette(first, PaletteMessage::submit_row(0));
    // The row number counts the filtered rows, so row 0 is gamma because "gam" leaves it at the
    // top.
    EXPECT_EQ(pane_names(), std::vector<std::string> { "gamma" });
}

// A new tab's chooser whose pick another window shows brings that window up and closes
// the tab, which opened nothing; a window's only pane keeps its start page.
TEST_F(PaletteFixture, AChooserWhosePickAnotherWindowShowsClosesItsTab)
{
    (void)run(app.open_path(first, dir / "alpha.tovra"));
    // The second window starts with a start page of its own, so the tab added next is its second
    // and can close without taking the window with it.
    auto [second, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
    (void)std::move(open);
    (void)run(app::command::new_tab(app, second.window));
    auto& other = app.windows.at(second.window);
    ASSERT_EQ(other.tabs.size(), 2u);
    // Copied out of the optional, since the tab it names is gone after the choice.
    auto const chooser = *app.focused_pane(second.window);
    ASSERT_TRUE(app.pane(chooser)->shows_chooser());
    (void)palette(chooser, PaletteMessage::query("alpha"));
    (void)palette(chooser, PaletteMessage::of(Tag::Submit));
    EXPECT_EQ(app.windows.at(second.window).tabs.size(), 1u) << "the chooser's tab closed";
    ASSERT_TRUE(app.pane(first)->map.path);
    // The map is still in the first window, so the choice neither moved it nor opened it over.
    EXPECT_EQ(*app.pane(first)->map.path, dir / "alpha.tovra");

    // The start page of the window's only pane stays when its pick shows elsewhere.
    auto const start = *app.focused_pane(second.window);
    ASSERT_TRUE(app.pane(start)->shows_chooser());
    (void)palette(start, PaletteMessage::query("alpha"));
    (void)palette(start, PaletteMessage::of(Tag::Submit));
    EXPECT_TRUE(app.windows.contains(second.window));
}

TEST_F(PaletteFixture, ChoosersFollowTheLibraryAndTakeHitsOnlyForTheirQuery)
{
    (void)run(app::document::show_chooser(app, first));
    (void)palette(first, PaletteMessage::query("a"));
    // All three names contain an "a", so this query hides nothing yet.
    EXPECT_EQ(titles(*app.pane(first)->chooser).size(), 3u);

    // A notebook read anew: the chooser keeps its query over the new entries.
    auto extra = dir / "delta.tovra";
    std::vector<library::TreeEntry> tree;
    for (auto name : { "alpha", "delta" })
        tree.push_back(file_entry(dir / (std::string(name) + ".tovra")));
    // Only the model is replaced and the chooser is told nothing. The SelectNext that follows does
    // not change the query, so new rows after it come from the library alone.
    app.library = app::indexes::LibraryModel::of({ std::make_shared<library::NotebookIndex const>(library::NotebookIndex { dir.path(), std::move(tree) }) });
    (void)palette(first, PaletteMessage::of(Tag::SelectNext));
    auto const& chooser = *app.pane(first)->chooser;
    EXPECT_EQ(chooser.query, "a");
    EXPECT_EQ(titles(chooser), (std::vector<std::string> { "alpha", "delta" }));

    // Builds the answer of a contents search: one hit in delta, labelled with the query it was
    // made for. Delta is already listed by name, so the hit also shows what happens to a document
    // found both ways.
    auto hits = [&](std::string query) {
        library::search::SearchHit hit;
        hit.path = extra;
        hit.title = "delta";
        hit.kind = library::DocumentKind::Map;
        hit.snippet.text = "a line with a";
        return app::msg::PaletteDocuments { first, std::move(query), std::make_shared<std::vector<library::search::SearchHit>>(std::vector { hit }) };
    };
    (void)test::send(app, hits("older"));
    // The chooser's query is "a", so an answer for "older" is dropped and the two rows stay.
    EXPECT_EQ(app.pane(first)->chooser->rows.size(), 2u);
    (void)test::send(app, hits("a"));
    auto const& merged = *app.pane(first)->chooser;
    // Two rows by name and one hit make three: delta is there twice, and its hit comes after the
    // names with its snippet.
    ASSERT_EQ(merged.rows.size(), 3u);
    EXPECT_TRUE(merged.entries[merged.rows[2]].snippet);
    ASSERT_EQ(merged.sections.size(), 1u);
    EXPECT_EQ(merged.sections[0].kind, app::command_palette::SectionKind::InContents);
}

TEST_F(PaletteFixture, StartPanesMadeElsewhereListTheNotebooksDocuments)
{
    // A window restored at start whose document cannot be read, and a new tab.
    auto const windows = app.windows.size();
    (void)run(app::document::restore_windows(app, std::nullopt, { dir / "gone.tovra" }));
    // "gone.tovra" was never written, yet its window opens all the same, with a start page in
    // place of the document.
    ASSERT_EQ(app.windows.size(), windows + 1);
    // Takes the last window in the map for the new one, which holds as long as later windows get
    // greater ids.
    auto const& restored = app.windows.rbegin()->second.active_tab().focused_pane();
    ASSERT_TRUE(restored.shows_chooser());
    EXPECT_EQ(titles(*restored.chooser).size(), 3u);

    (void)run(app::command::new_tab(app, first.window));
    auto const& tab = window().active_tab().focused_pane();
    ASSERT_TRUE(tab.shows_chooser());
    EXPECT_EQ(titles(*tab.chooser).size(), 3u);
}
