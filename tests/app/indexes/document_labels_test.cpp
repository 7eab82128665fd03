// What every list shows of a document, read from a real notebook: its name, the folder
// or notebook beside it, and the dot of unsaved changes. One table over the lists: the
// sidebar's Recent, Favorites and Find, the start page's chooser, the window palette,
// the "[[" picker, and a pane's tab and title.

#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"
#include "../app_driver.hpp"
#include "app/state/palettes.hpp"
#include "app/command/handlers.hpp"
#include "app/document/maps.hpp"
#include "app/document/open.hpp"
#include "app/node_links/node_links.hpp"
#include "app/sidebar/model/document_label.hpp"
#include "app/sidebar/model/model.hpp"
#include "app/sidebar/model/tree_model.hpp"
#include "app/state/app.hpp"
#include "app/unsaved/store.hpp"
#include "mindmap/writer.hpp"
#include "ui/icons/kind.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

using app::Path;
using Shown = std::map<std::string, std::string>; // file name → "name | secondary" with " •" when unsaved

// Joins the parts into one string so a table row can be compared at a glance: "Intro", "sub" and
// unsaved give "Intro | sub •". An empty secondary text still leaves the separator, as in "Gamma |
// ", so a list that wrongly adds a folder fails.
std::string shown(std::string const& name, std::string const& secondary, bool unsaved)
{
    return name + " | " + secondary + (unsaved ? " •" : "");
}

// Sets up one notebook with namesakes in it, a second folder that is not yet a notebook, and a
// note outside both, then turns each list of the application into the same map of rows. The
// helpers read the lists afresh on each call, so a test can change the application and ask again.
// The temporary folder is declared before the application and so outlives it.
struct DocumentLabels : testing::Test {
    test::TempDir dir;
    app::App app;
    Path notes, work, loose;
    app::PaneAddress first;

    DocumentLabels()
    {
        app.settings.onboarded = true;
        // Kept inside the temporary folder, so unsaved documents stored by a test vanish with it
        // and don't reach another run.
        app.unsaved_file = dir / "unsaved.json";
        notes = dir / "nb";
        work = dir / "w2";
        loose = dir / "Elsewhere" / "Loose.md";
        // Two notes are called Intro and two Beta, one Beta lying at the notebook's top, while
        // Gamma has no namesake. These are the cases in which a label needs a folder, a notebook
        // or nothing beside the name.
        for (auto const* file : { "sub/Intro.md", "other/Intro.md", "Beta.md", "sub/Beta.md", "Gamma.md" }) {
            std::filesystem::create_directories((notes / file).parent_path());
            test::write_file(notes / file, "# Note\n\nText.\n");
        }
        std::filesystem::create_directories(work);
        // Written now but not set up as a notebook, so Plan appears in the lists only after
        // add_second_notebook().
        test::write_file(work / "Plan.md", "# Plan\n");
        std::filesystem::create_directories(loose.parent_path());
        test::write_file(loose, "# Loose\n");
        // The sidebar's header reads "Notes", not the folder's name "nb".
        app.settings.notebooks.push_back(settings::Notebook { "Notes", notes });
        // Only the pane's address is needed. The task that comes with it is dropped without being
        // settled.
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
        read(notes);
        // Edited and left unsaved: sub/Intro.md, kept once the pane shows another, and
        // the note outside every notebook, still shown.
        for (auto const& path : { notes / "sub/Intro.md", loose }) {
            (void)test::settle(app, app.open_path(first, path));
            // The pane is asked for its note again after each opening, since opening another path
            // changes what it shows; a reference from the round before must not be used.
            auto& note = *app.pane(first)->note;
            auto& view = app.pane(first)->note.view();
            note.replace_content(view, "# Note\n\nEdited.\n");
            // The content is replaced directly on the note, so the revision is raised by hand to
            // make the change count as unsaved.
            note.revision += 1;
        }
        // Gamma is left out on purpose: the Recent rows still contain it, because their model is
        // built from the library as well as from the settings.
        for (auto const& path : { notes / "sub/Beta.md", notes / "Beta.md", notes / "other/Intro.md", notes / "sub/Intro.md", loose })
            app.settings.add_recent(path);
        // The second Beta is left out, so the one at the top has no namesake here. That is why
        // Favorites shows "Beta | " with one notebook while Recent, which has both, shows "Beta |
        // Notes".
        app.settings.favorites = { notes / "sub/Intro.md", notes / "other/Intro.md", notes / "Beta.md", loose };
        // Must follow the edits: the lists take their dots from the stored unsaved documents,
        // which this call brings up to date.
        app::unsaved::refresh_paths(app);
    }
    void read(Path const& folder) { (void)test::settle(app, app.load_notebook(folder)); }
    // Changes the settings and the library for the rest of the test, so what is expected of one
    // notebook has to be checked before this call.
    void add_second_notebook()
    {
        app.settings.notebooks.push_back(settings::Notebook { "Work", work });
        read(work);
    }
    app::sidebar::UnsavedDocuments unsaved() const { return app.saving.unsaved_documents(); }
    // Uses the last folder and the file name, which is enough to keep namesakes apart:
    // ".../nb/sub/Intro.md" becomes "sub/Intro.md", and a note at the notebook's top becomes
    // "nb/Beta.md". Two rows with the same key would overwrite each other in the map.
    static std::string key(Path const& path) { return path.parent_path().filename().string() + "/" + path.filename().string(); }

    Shown recent() const
    {
        auto const model = app::sidebar::build_model(app.settings, *app.library, unsaved());
        // Takes the finished model, because a label depends on the other rows: a folder is added
        // where two rows read the same. The labels lie in the model's order, so one index serves
        // both.
        auto const labels = app::sidebar::recent_labels(app.settings, app.library->notebooks, unsaved(), model, app::sidebar::RecentList {});
        Shown out;
        for (std::size_t i = 0; i < model.size(); ++i)
            out[key(*model[i].path)] = shown(labels.shown[i].name, labels.shown[i].secondary, labels.shown[i].unsaved);
        return out;
    }
    Shown favorites() const
    {
        Shown out;
        for (auto const& row : app::sidebar::favorite_rows(app.settings, &app.library->notebooks, unsaved()))
            out[key(*row.path)] = shown(row.label.name, row.label.secondary, row.label.unsaved);
        return out;
    }
    Shown find() const
    {
        app::sidebar::SidebarState state;
        // Matches the two Intro notes and no other, which makes Find show two rows that need
        // telling apart.
        state.query = "intro";
        std::shared_ptr<app::sidebar::TreeModel const> model;
        app::sidebar::refresh(model, *app.library, app.todo_index, app.settings, state);
        Shown out;
        for (std::size_t i = 0; i < model->file_matches.size(); ++i) {
            auto const* file = model->file_matches[i];
            // The folder texts are a list of their own, parallel to the matches; each is handed to
            // the label with the match at the same index.
            auto label = app::sidebar::document_label(app.settings, unsaved(), file->path, file->name, model->match_folders[i]);
            out[key(file->path)] = shown(label.name, label.secondary, label.unsaved);
        }
        return out;
    }
    Shown palette(app::command_palette::PaletteMode mode) const
    {
        auto const palette = app::library_palette(app, mode);
        Shown out;
        for (auto const& entry : palette.entries) {
            // Throws if an entry does something other than open a document, so a palette mode that
            // lists commands can't be read with this helper.
            auto const& path = std::get<app::command_palette::OpenDocument>(entry.action).path;
            out[key(path)] = shown(entry.title, entry.detail, app::sidebar::is_unsaved(unsaved(), path));
        }
        return out;
    }
    // The "[[" picker of the note shown in the first pane, keyed by folder and name.
    Shown link_picker()
    {
        auto& note = *app.pane(first)->note;
        auto& view = app.pane(first)->note.view();
        // An empty picker has to be open before the candidates are asked for, since they are
        // written into it. It is closed again below, so the next call starts from a new one.
        view.link_picker = note::doc::LinkPicker {};
        app::node_links::link_candidates(app, first);
        Shown out;
        for (auto const& entry : *view.link_picker->list.entries)
            out[entry.label + "/" + entry.title] = shown(entry.title, entry.label, entry.unsaved);
        view.link_picker.reset();
        return out;
    }
    // A map node's "Link Node to Note…" picker, keyed as the "[[" picker.
    Shown node_link_picker() const
    {
        Shown out;
        // The empty second argument leaves out the lookup of boards, which matters for icons but
        // not for the names and folders compared here.
        for (auto const& candidate : app::node_links::note_link_choices(app.library->notebooks, {}, unsaved()).candidates)
            out[candidate.label + "/" + candidate.name] = shown(candidate.name, candidate.label, candidate.unsaved);
        return out;
    }
    Shown tab_and_title() const
    {
        auto const* pane = app.pane(first);
        // The pane shows the loose note because the constructor opened it last. A title has no
        // secondary text, so the expected row reads "Loose |  •" with two spaces.
        return { { key(loose), shown(pane->title(app.settings), "", pane->shown_document_unsaved()) } };
    }
};

// Every list, by the lists' own rules: the sidebar's rows name the notebook only while
// two are set up and a folder only where two rows read the same; the palette's rows
// always name the folder, or the kind at a notebook's top where no other row reads the
// same (else the notebook, as the sidebar does). Outside every notebook each
// names the whole folder. Each shows the dot beside that text, never in its place.
TEST_F(DocumentLabels, EveryListShowsTheNameTheFolderAndTheDot)
{
    using Mode = app::command_palette::PaletteMode;
    // The temporary folder differs from run to run, so the expected text is put together here and
    // not written into the table.
    auto const outside = (dir / "Elsewhere").string();
    struct Road {
        char const* list;
        // A function and not a finished map, because the same road is read twice: once with one
        // notebook and again after the second is added.
        std::function<Shown()> rows;
        Shown one_notebook;
        Shown two_notebooks;
    } const roads[] = {
        { "sidebar Recent", [&] { return recent(); },
            { { "sub/Intro.md", "Intro | sub •" }, { "other/Intro.md", "Intro | other" }, { "nb/Beta.md", "Beta | Notes" }, { "sub/Beta.md", "Beta | sub" }, { "nb/Gamma.md", "Gamma | " },
                { "Elsewhere/Loose.md", "Loose | " + outside + " •" } },
            { { "sub/Intro.md", "Intro | Notes / sub •" }, { "other/Intro.md", "Intro | Notes / other" }, { "nb/Beta.md", "Beta | Notes" },
                { "sub/Beta.md", "Beta | Notes / sub" }, { "nb/Gamma.md", "Gamma | Notes" }, { "w2/Plan.md", "Plan | Work" }, { "Elsewhere/Loose.md", "Loose | " + outside + " •" } } },
        { "sidebar Favorites", [&] { return favorites(); },
            { { "sub/Intro.md", "Intro | sub •" }, { "other/Intro.md", "Intro | other" }, { "nb/Beta.md", "Beta | " }, { "Elsewhere/Loose.md", "Loose | " + outside + " •" } },
            { { "sub/Intro.md", "Intro | Notes / sub •" }, { "other/Intro.md", "Intro | Notes / other" }, { "nb/Beta.md", "Beta | Notes" },
                { "Elsewhere/Loose.md", "Loose | " + outside + " •" } } },
        { "sidebar Find", [&] { return find(); },
            { { "sub/Intro.md", "Intro | sub •" }, { "other/Intro.md", "Intro | other" } },
            { { "sub/Intro.md", "Intro | Notes / sub •" }, { "other/Intro.md", "Intro | Notes / other" } } },
        { "start page chooser", [&] { return palette(Mode::of(Mode::Tag::Chooser)); },
            { { "sub/Intro.md", "Intro | sub •" }, { "other/Intro.md", "Intro | other" }, { "nb/Beta.md", "Beta | Notes" }, { "sub/Beta.md", "Beta | sub" },
                { "nb/Gamma.md", "Gamma | Note" }, { "Elsewhere/Loose.md", "Loose | " + outside + " •" } },
            { { "sub/Intro.md", "Intro | Notes / sub •" }, { "other/Intro.md", "Intro | Notes / other" }, { "nb/Beta.md", "Beta | Notes" },
                { "sub/Beta.md", "Beta | Notes / sub" }, { "nb/Gamma.md", "Gamma | Notes" }, { "w2/Plan.md", "Plan | Work" },
                { "Elsewhere/Loose.md", "Loose | " + outside + " •" } } },
        { "window palette", [&] { return palette(Mode::of(Mode::Tag::OpenInThisPane)); },
            { { "sub/Intro.md", "Intro | sub •" }, { "other/Intro.md", "Intro | other" }, { "nb/Beta.md", "Beta | Notes" }, { "sub/Beta.md", "Beta | sub" },
                { "nb/Gamma.md", "Gamma | Note" }, { "Elsewhere/Loose.md", "Loose | " + outside + " •" } },
            { { "sub/Intro.md", "Intro | Notes / sub •" }, { "other/Intro.md", "Intro | Notes / other" }, { "nb/Beta.md", "Beta | Notes" },
                { "sub/Beta.md", "Beta | Notes / sub" }, { "nb/Gamma.md", "Gamma | Notes" }, { "w2/Plan.md", "Plan | Work" },
                { "Elsewhere/Loose.md", "Loose | " + outside + " •" } } },
        { "link picker", [&] { return link_picker(); },
            { { "sub/Intro", "Intro | sub •" }, { "other/Intro", "Intro | other" }, { "/Beta", "Beta | " }, { "sub/Beta", "Beta | sub" }, { "/Gamma", "Gamma | " } },
            { { "Notes / sub/Intro", "Intro | Notes / sub •" }, { "Notes / other/Intro", "Intro | Notes / other" }, { "Notes/Beta", "Beta | Notes" },
                { "Notes / sub/Beta", "Beta | Notes / sub" }, { "Notes/Gamma", "Gamma | Notes" }, { "Work/Plan", "Plan | Work" } } },
        { "map node's note-link picker", [&] { return node_link_picker(); },
            { { "sub/Intro", "Intro | sub •" }, { "other/Intro", "Intro | other" }, { "/Beta", "Beta | " }, { "sub/Beta", "Beta | sub" }, { "/Gamma", "Gamma | " } },
            { { "Notes / sub/Intro", "Intro | Notes / sub •" }, { "Notes / other/Intro", "Intro | Notes / other" }, { "Notes/Beta", "Beta | Notes" },
                { "Notes / sub/Beta", "Beta | Notes / sub" }, { "Notes/Gamma", "Gamma | Notes" }, { "Work/Plan", "Plan | Work" } } },
        { "tab and title", [&] { return tab_and_title(); }, { { "Elsewhere/Loose.md", "Loose |  •" } }, { { "Elsewhere/Loose.md", "Loose |  •" } } },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.list);
        // Compares whole maps, so a row too many or too few fails just as a wrong label does.
        EXPECT_EQ(road.rows(), road.one_notebook);
    }
    add_second_notebook();
    for (auto const& road : roads) {
        SCOPED_TRACE(std::string(road.list) + ", two notebooks");
        EXPECT_EQ(road.rows(), road.two_notebooks);
    }
}

// A map whose file follows its main topic (one in a notebook) is named in every label
// by the name its save gives it, as the topic is typed: New Mind Map's "Start" file
// reads "Hub" once "Hub" is typed, and Hub.tovra after the save says the same. A map
// outside the notebooks keeps its file's name, as its save does. A row per label.
TEST_F(DocumentLabels, AnUnsavedMapIsNamedAfterItsMainTopicAsItIsTyped)
{
    (void)test::settle(app, app::document::new_map(app, first, notes));
    // Asserted before the path is read on the next line; a map without a file would end the test
    // here and not crash it.
    ASSERT_TRUE(app.pane(first)->map.path);
    auto const made = *app.pane(first)->map.path;
    ASSERT_EQ(made.filename(), "Start.tovra");
    // The notebook is read again so that the tree and the lists built from the library know the
    // new file.
    read(notes);
    app.settings.add_recent(made);
    app.settings.favorites.push_back(made);
    // Sends the whole text of the topic, not one more letter: typing "H" and then "Hub" gives
    // "Hub", not "HHub". The unsaved documents are refreshed afterwards, because the lists read
    // the new name from there.
    auto const typed = [&](std::string text) {
        (void)test::settle(app, app.apply_map_message(first, { mindmap::editor::MapMessage::RenameText { std::move(text) } }));
        app::unsaved::refresh_paths(app);
    };
    // A function, so each label looks at the pane as it is at that moment and not at a reference
    // taken before a message changed it.
    auto const& map = [&]() -> app::Pane const& { return *app.pane(first); };
    // The name each label shows of the map at `path`.
    struct Label {
        char const* name;
        // Gets the path because the lists have to find their row by it. The window title, the tab
        // and the save question ignore it and ask the pane.
        std::function<std::string(Path const&)> shows;
    };
    // Cuts a row down to its name: "Hub | Notes •" gives "Hub". A list without the file gives
    // "(none)", so the comparison fails with a readable text.
    auto const row_of = [](Shown const& rows, Path const& path) {
        auto found = rows.find(key(path));
        return found == rows.end() ? std::string("(none)") : found->second.substr(0, found->second.find(" | "));
    };
    std::vector<Label> const labels {
        { "the window title", [&](Path const&) { return app.title(first.window); } },
        { "the tab", [&](Path const&) { return map().title(app.settings); } },
        { "the save question", [&](Path const&) { return map().map_name(app.settings); } },
        { "Recent", [&](Path const& path) { return row_of(recent(), path); } },
        { "Favorites", [&](Path const& path) { return row_of(favorites(), path); } },
        { "the tree", [&](Path const& path) {
             auto const listed = app::sidebar::document_kind(app.library->notebooks, path);
             // The tree's stored title comes from the last read of the notebook; the name of the
             // unsaved document is laid over it here, which lets the row change without another
             // read.
             return listed.title ? app::sidebar::listed_name(unsaved(), path, *listed.title) : std::string("(none)");
         } },
    };
    auto const all_read = [&](Path const& path, std::string const& name, char const* when) {
        // Both traces are in force when a comparison fails, so the message says at which moment
        // and in which label the name was wrong.
        SCOPED_TRACE(when);
        for (auto const& label : labels) {
            SCOPED_TRACE(label.name);
            EXPECT_EQ(label.shows(path), name);
        }
    };
    all_read(made, "Start", "as made");
    typed("H");
    all_read(made, "H", "as the first letter is typed");
    typed("Hub");
    all_read(made, "Hub", "as typed");
    (void)test::settle(app, app.apply_map_message(first, { mindmap::editor::MapMessage::CommitRename {} }));
    app::unsaved::refresh_paths(app);
    // Committing the topic doesn't save: the file is still the one made at first, so the labels
    // are asked for by the old path.
    all_read(made, "Hub", "once committed");
    (void)test::settle(app, app::command::save(app, first, app::command::SaveMode::Save));
    // The save has moved the map to a file named after its topic. From here on the labels must be
    // asked for by this path.
    ASSERT_EQ(map().map.path, notes / "Hub.tovra");
    read(notes);
    // The map was the last favorite added, so the last entry is the one to point at the new file;
    // without this the Favorites row would not be found.
    app.settings.favorites.back() = notes / "Hub.tovra";
    app::unsaved::refresh_paths(app);
    all_read(notes / "Hub.tovra", "Hub", "once saved");

    // Outside every notebook the save keeps the file's name, and so do the labels.
    auto const outside = dir / "Elsewhere" / "Plans.tovra";
    // The main topic equals the file's name at first, so the two can only differ through what is
    // typed below.
    test::write_file(outside, mindmap::serialize_map(mindmap::Map::from_main_topic("Plans")));
    (void)test::settle(app, app.open_path(first, outside));
    (void)test::settle(app, app.apply_map_message(first, { mindmap::editor::MapMessage::Command { ::command::Command::of(::command::Kind::Rename) } }));
    typed("Other");
    // Shows that the typing reached the map. Without this the unchanged title below would also
    // pass if the text had been ignored.
    EXPECT_TRUE(map().map.has_unsaved_changes());
    EXPECT_EQ(map().title(app.settings), "Plans");
    EXPECT_EQ(map().map_name(app.settings), "Plans");
}

// A note shown as a board wears the board icon in every list that shows documents, a
// plain note the note icon.
TEST_F(DocumentLabels, EveryListShowsABoardByTheBoardIcon)
{
    using Mode = app::command_palette::PaletteMode;
    // The view named in the front matter makes this note a board; Gamma has no front matter and
    // serves as the plain note.
    test::write_file(notes / "Cards.md", "---\nview: board\n---\n\n## To do\n\n- Card one\n");
    read(notes);
    using Icons = std::map<std::string, Icon>; // file name → icon
    auto palette_icons = [&](Mode mode) {
        Icons out;
        for (auto const& entry : app::library_palette(app, mode).entries) {
            auto const name = std::get<app::command_palette::OpenDocument>(entry.action).path.filename().string();
            // Only one board and one plain note are compared, so the other notes of the fixture
            // needn't appear in the expected icons.
            if (name == "Cards.md" || name == "Gamma.md")
                out[name] = entry.icon.value_or(Icon::Plus);
        }
        return out;
    };
    struct Road {
        char const* list;
        std::function<Icons()> icons;
    } const roads[] = {
        { "start page chooser", [&] { return palette_icons(Mode::of(Mode::Tag::Chooser)); } },
        { "window palette", [&] { return palette_icons(Mode::of(Mode::Tag::OpenInThisPane)); } },
        { "the note's link picker", [&] {
             auto& note = *app.pane(first)->note;
             auto& view = app.pane(first)->note.view();
             view.link_picker = note::doc::LinkPicker {};
             app::node_links::link_candidates(app, first);
             Icons out;
             // A picker's entry carries a kind and no icon, so the icon is derived from the kind.
             // The extension is added to the title to give the same keys as the palettes have.
             for (auto const& entry : *view.link_picker->list.entries)
                 if (entry.title == "Cards" || entry.title == "Gamma")
                     out[entry.title + ".md"] = ui::icons::document_icon(entry.kind == 0, entry.kind == 2);
             view.link_picker.reset();
             return out;
         } },
        { "a map node's note-link picker", [&] {
             // Unlike the helper for the labels, this passes the lookup made from the index, which
             // is where the picker learns that a note is shown as a board.
             auto const choices = app::node_links::note_link_choices(app.library->notebooks, app::indexes::board_lookup(app.todo_index), {});
             Icons out;
             for (auto const& candidate : choices.candidates)
                 if (candidate.name == "Cards" || candidate.name == "Gamma")
                     out[candidate.name + ".md"] = ui::icons::document_icon(candidate.kind == 0, candidate.kind == 2);
             return out;
         } },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.list);
        // One expected map serves all roads, so a list that lacks one of the two notes fails too.
        EXPECT_EQ(road.icons(), (Icons { { "Cards.md", Icon::Board }, { "Gamma.md", Icon::Note } }));
    }
}

}
