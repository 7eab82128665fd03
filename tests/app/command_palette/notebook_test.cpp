// The palette over a real temporary notebook, headless: typing starts the search
// across the notebooks, its hits open their document at the place they were found in,
// and palettes follow the files as they change: searched again, boards shown as such.

#include "app/state/app.hpp"
#include "app/base/msg/notebook_files_changed.hpp"
#include "app/base/msg/pane.hpp"
#include "app/command_palette/update.hpp"
#include "app/todos/update.hpp"
#include "app/document/maps.hpp"
#include "app/document/open.hpp"
#include "../app_driver.hpp"
#include "note/find.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/writer.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using app::App;
using app::Path;
using app::PaneAddress;
using app::command_palette::PaletteMessage;
using Tag = PaletteMessage::Tag;
using ModeTag = app::command_palette::PaletteMode::Tag;

// Gives each test its own notebook on disk and an app with one blank window, whose notebooks are
// loaded last, once the files exist. The word "tomato" is in the text of both documents but in
// neither title, so a row for that query must come from the search in the contents. The directory
// is declared before the app and is therefore destroyed after it.
struct PaletteSearch : testing::Test {
    test::TempDir dir;
    App app;
    PaneAddress first;
    Path notebook;

    PaletteSearch()
    {
        app.settings.onboarded = true;
        notebook = dir / "Notebook";
        std::filesystem::create_directories(notebook);
        app.settings.notebooks.push_back(settings::Notebook { "", notebook });
        // The note has three blocks: the heading is block 0 and the sentence with "Tomatoes" is
        // block 2. The capital letter lets a test tell the text as written from the lower-case
        // query.
        write(notebook / "Garden.md", "# Garden\n\nFirst the soil.\n\nThen water the Tomatoes at dawn.\n");
        auto map = mindmap::Map::from_main_topic("Seeds");
        // The word is on a child node and not on the main topic, so a test can see that a hit
        // leads to the node itself.
        auto child = map.add_node("Tomato seeds", map_style::Side::Right);
        map.attach(child, map.main_topic(), std::nullopt, map_style::Side::Right);
        write(notebook / "Seeds.tovra", mindmap::serialize_map(map));
        // The task that comes with the window is dropped without being run; only the address is
        // kept, and most tests send their messages there.
        auto [address, open] = app.open_window(app::Pane::blank(), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
        (void)run(app.load_notebooks());
    }
    // Writes the file and then replaces its modification time, so a second write to the same path
    // cannot end up with the time of the first.
    void write(Path const& path, std::string const& text)
    {
        test::write_file(path, text);
        // Distinct times however fast the test runs, so a change is always seen.
        static int tick = 0;
        // The counter is shared by all calls and adds a millisecond each time, so two writes
        // within one clock reading still differ. Starting ten seconds back keeps these times in
        // the past.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(10) + std::chrono::milliseconds(++tick));
    }
    test::Effects run(app::Task task) { return test::settle(app, std::move(task)); }
    // Sends the message through the app, addressed to the first pane, instead of calling the
    // palette's update directly. The same helper serves the window's palette and the chooser in
    // the start pane.
    test::Effects palette(PaletteMessage message)
    {
        return test::send(app, app::msg::Pane::of(first, { app::PaneEvent::Palette { std::make_shared<PaletteMessage const>(std::move(message)) } }));
    }
    // Needs an open palette, since it is dereferenced unchecked. The reference must not be used
    // after a message that closes the palette.
    app::command_palette::CommandPalette const& window_palette() { return *app.windows.at(first.window).palette; }
    // Follows the rows into the entries, so the titles come in the order shown and entries without
    // a row are left out.
    std::vector<std::string> titles(app::command_palette::CommandPalette const& p) const
    {
        std::vector<std::string> out;
        for (auto row : p.rows)
            out.push_back(p.entries[row].title);
        return out;
    }
    // The selected text of the note the pane shows.
    std::string selected_text(PaneAddress address)
    {
        auto const& note = *app.pane(address)->note;
        auto& view = app.pane(address)->note.view();
        auto const start = view.selection.start();
        auto const end = view.selection.end();
        // Offsets count within their own block, so across two blocks their difference means
        // nothing. The marker makes the comparison fail with a readable text.
        if (start.block != end.block)
            return "<several blocks>";
        return note.model.blocks[start.block]->text.substr(start.offset, end.offset - start.offset);
    }
};

}

TEST_F(PaletteSearch, TypedWordsFindNotesAndMapsAndEnterOpensTheNoteAtTheMatch)
{
    (void)run(app::command_palette::toggle_notebook_search(app, first.window));
    ASSERT_TRUE(window_palette().in_mode(ModeTag::SearchNotebooks));
    EXPECT_TRUE(window_palette().rows.empty());

    // A blank query starts no search.
    EXPECT_TRUE(test::TaskProbe(app::command_palette::start_search(app, first, "   ")).is_empty());

    (void)palette(PaletteMessage::query("tomato"));
    auto const& p = window_palette();
    auto found = titles(p);
    // Sorted because the test is about which documents are found, not how they rank against each
    // other.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string> { "Garden", "Seeds" }));
    // The snippet shows that each row came from the search in the contents.
    for (auto row : p.rows)
        EXPECT_TRUE(p.entries[row].snippet);

    // submit_row takes a position among the rows, not an entry index, hence the distance from the
    // first row. It is worked out before the submit, which closes the palette that p refers to.
    auto note_row = std::find_if(p.rows.begin(), p.rows.end(), [&](auto row) { return p.entries[row].title == "Garden"; }) - p.rows.begin();
    (void)palette(PaletteMessage::submit_row(static_cast<std::size_t>(note_row)));
    EXPECT_FALSE(app.windows.at(first.window).palette);
    auto const* pane = app.pane(first);
    ASSERT_TRUE(pane->note);
    EXPECT_EQ(pane->note->path, notebook / "Garden.md");
    // The match is selected as written, though the query was lower case.
    EXPECT_EQ(selected_text(first), "Tomato");
    // The place to open at has been used and must not linger, or it could affect a later opening.
    EXPECT_FALSE(app.pending_work.open);
}

TEST_F(PaletteSearch, AMapHitSelectsItsNodeOnceTheMapHasLoaded)
{
    (void)run(app::command_palette::toggle_notebook_search(app, first.window));
    (void)palette(PaletteMessage::query("tomato"));
    auto found = titles(window_palette());
    auto row = std::find(found.begin(), found.end(), "Seeds") - found.begin();
    // A missing title gives the distance to the end, which equals the size, so this stops the test
    // before a row that does not exist is submitted.
    ASSERT_LT(row, static_cast<std::ptrdiff_t>(found.size()));
    (void)palette(PaletteMessage::submit_row(static_cast<std::size_t>(row)));
    auto const& map = app.pane(first)->map;
    ASSERT_EQ(map.path, notebook / "Seeds.tovra");
    // Stops here if no node is focused, as the next line dereferences it.
    ASSERT_TRUE(map.focused);
    EXPECT_EQ(map.map.node(*map.focused).text, "Tomato seeds");
    // The node to reveal is kept while the map loads and has to be cleared once it is selected.
    EXPECT_FALSE(app.pending_work.reveal);
}

TEST_F(PaletteSearch, TheStartPanesChooserSearchesAsItIsTypedInto)
{
    (void)run(app::document::show_chooser(app, first));
    (void)palette(PaletteMessage::typed("dawn"));
    auto const& chooser = *app.pane(first)->chooser;
    // Neither title matches "dawn", even fuzzily, so the one row is the hit in the text of the
    // garden note.
    EXPECT_EQ(titles(chooser), std::vector<std::string> { "Garden" });
    EXPECT_TRUE(chooser.entries[chooser.rows[0]].snippet);
    EXPECT_TRUE(chooser.sections.empty()) << "no caption when no other rows precede the hits";
}

TEST_F(PaletteSearch, PalettesSearchAgainWhenTheSummariesChange)
{
    (void)run(app::document::show_chooser(app, first));
    (void)palette(PaletteMessage::query("tomato"));
    // Garden and Seeds to begin with. The two writes below add one match and take one away, so the
    // number of rows stays at two and only the titles show the change.
    ASSERT_EQ(app.pane(first)->chooser->rows.size(), 2u);

    // Another program writes a note with the word, and one without it.
    write(notebook / "Kitchen.md", "Tomato soup tonight.\n");
    write(notebook / "Garden.md", "# Garden\n\nOnly beans this year.\n");
    // The message names both files, the new one and the changed one. No query is typed after it,
    // so new rows can only come from the palette searching again by itself.
    auto changed = std::make_shared<std::vector<Path> const>(std::vector { notebook / "Kitchen.md", notebook / "Garden.md" });
    (void)test::send(app, app::Message(app::msg::NotebookFilesChanged { { notebook, changed } }));
    auto found = titles(*app.pane(first)->chooser);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string> { "Kitchen", "Seeds" }));
}

TEST_F(PaletteSearch, ATaggedLineOfTheTagsViewOpensWithItsTagSelected)
{
    write(notebook / "Trips.md", "# Trips\n\nRome in May #travel/italy\n");
    (void)run(app.load_notebooks());
    // Block 1 is the line under the heading. "Rome in May " is 12 characters long and the tag 13,
    // so the tag runs from 12 to 25.
    app::todos::TaggedPlace place { std::make_shared<std::string const>("#travel/italy"), 1, 12, 25 };
    (void)run(app::todos::update(app, first, app::todos::TodosMessage { app::todos::TodosMessage::OpenLocation { notebook / "Trips.md", place } }));
    ASSERT_TRUE(app.pane(first)->note);
    EXPECT_EQ(selected_text(first), "#travel/italy");

    // The note's header opens it without a place.
    (void)run(app::todos::update(app, first, app::todos::TodosMessage { app::todos::TodosMessage::OpenLocation { notebook / "Garden.md", std::nullopt } }));
    EXPECT_EQ(app.pane(first)->note->path, notebook / "Garden.md");
    EXPECT_FALSE(app.pending_work.open);
}

TEST_F(PaletteSearch, ANoteThatBecomesABoardShowsAsOneInTheChooser)
{
    (void)run(app::document::show_chooser(app, first));
    // Looks the entry up anew on each call, because a change of files can replace the entries. The
    // return type is spelled out to give a reference rather than a copy, and the entry has to
    // exist.
    auto garden = [&]() -> app::command_palette::PaletteEntry const& {
        auto const& chooser = *app.pane(first)->chooser;
        return *std::find_if(chooser.entries.begin(), chooser.entries.end(), [](auto const& e) { return e.title == "Garden"; });
    };
    EXPECT_EQ(garden().detail, "Note");

    // The front matter is what makes the note a board; the later write without it has to turn the
    // entry back into a note.
    write(notebook / "Garden.md", "---\nview: board\n---\n\n## Soon\n\n- Beans\n");
    auto changed = std::make_shared<std::vector<Path> const>(std::vector { notebook / "Garden.md" });
    (void)test::send(app, app::Message(app::msg::NotebookFilesChanged { { notebook, changed } }));
    EXPECT_EQ(garden().detail, "Board");
    EXPECT_EQ(garden().icon, Icon::Board);

    write(notebook / "Garden.md", "# Garden\n");
    (void)test::send(app, app::Message(app::msg::NotebookFilesChanged { { notebook, changed } }));
    EXPECT_EQ(garden().detail, "Note");
}

// Every road to a place found in a note selects what was found, in the pane that
// shows the note; a todo puts the caret at the end of its line.
TEST_F(PaletteSearch, EveryRoadToAFoundPlaceSelectsIt)
{
    write(notebook / "Trips.md", "# Trips\n\nRome in May #travel/italy\n");
    write(notebook / "Chores.md", "# Chores\n\n- [ ] Water the tomatoes\n");
    (void)run(app.load_notebooks());
    auto const garden = notebook / "Garden.md";
    // Only builds the task, so each road can run it when its own setup is done. In block 2, "Then
    // water the " is 15 characters long and the match 6, which gives 15 to 21.
    auto tomato = [&](PaneAddress in) {
        auto const matched = std::make_shared<std::string const>("tomato");
        return app::document::open_at(app, in, garden, library::DocumentKind::Note, library::search::NoteRange { 2, 15, 21, matched });
    };
    struct Case {
        char const* name;
        // Does the opening and returns the pane whose selection is then checked.
        std::function<PaneAddress()> road;
        std::string selected;
    };
    std::vector<Case> const cases {
        { "a hit of the palette's search", [&] {
             (void)run(app::command_palette::toggle_notebook_search(app, first.window));
             (void)palette(PaletteMessage::query("tomato"));
             auto const found = titles(window_palette());
             auto const row = std::find(found.begin(), found.end(), "Garden") - found.begin();
             (void)palette(PaletteMessage::submit_row(static_cast<std::size_t>(row)));
             return first;
         },
            "Tomato" },
        { "a search hit in this pane", [&] {
             (void)run(tomato(first));
             return first;
         },
            "Tomato" },
        { "a tagged line of the Tags view", [&] {
             app::todos::TaggedPlace place { std::make_shared<std::string const>("#travel/italy"), 1, 12, 25 };
             (void)run(app::todos::update(app, first, app::todos::TodosMessage { app::todos::TodosMessage::OpenLocation { notebook / "Trips.md", place } }));
             return first;
         },
            "#travel/italy" },
        { "a todo of the Todos view", [&] {
             (void)run(app::todos::update(app, first, app::todos::TodosMessage { app::todos::TodosMessage::OpenNote { notebook / "Chores.md", 0 } }));
             return first;
         },
            "" },
        { "find in the note, closed at its match", [&] {
             (void)run(app.open_path(first, garden));
             // The three messages must come in this order: the match is found while the search is
             // open, and closing it has to leave that match selected.
             auto& note = *app.pane(first)->note;
             auto& view = app.pane(first)->note.view();
             (void)note::find::update(note, view, { note::FindMessage::Kind::Open });
             (void)note::find::update(note, view, { note::FindMessage::Kind::QueryChanged, "tomato" });
             (void)note::find::update(note, view, { note::FindMessage::Kind::Close });
             return first;
         },
            "Tomato" },
        // Last: the other window stays.
        { "a search hit in a note another window shows", [&] {
             // Here the window's task is run, unlike in the fixture, and the note is opened in
             // that window before the hit is opened in the first one.
             auto [other, open] = app.open_window(app::Pane::blank(), app::WindowPlacement::Centred);
             (void)run(std::move(open));
             (void)run(app.open_path(other, garden));
             // The note opens here too, as the same document, at the hit.
             (void)run(tomato(first));
             return first;
         },
            "Tomato" },
    };
    // Each round first opens the map in the first pane, so a road has to bring the note back
    // itself and cannot pass merely because the case before left it showing.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        (void)run(app.open_path(first, notebook / "Seeds.tovra"));
        auto const at = c.road();
        auto* pane = app.pane(at);
        // A failure here ends the whole test, not just this case, since the checks below need the
        // note.
        ASSERT_TRUE(pane && pane->note);
        EXPECT_EQ(selected_text(at), c.selected);
        // The selection alone is not enough: the page must have the focus too, whichever road led
        // there.
        EXPECT_TRUE(pane->note.view().page_focused);
    }
}
