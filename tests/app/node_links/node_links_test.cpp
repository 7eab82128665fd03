// The note links of map nodes, headless on real notebook folders: the link texts and
// labels the pickers offer, a note made from a node, wiki links followed or made (never
// outside the notebook), and what the linked-note preview shows of a note.

#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"
#include "../app_driver.hpp"
#include "app/state/app.hpp"
#include "app/node_links/node_links.hpp"
#include "command/command.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/view/preview_digest.hpp"
#include "note/markdown.hpp"
#include "note/message.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using app::App;
using app::Path;
using app::PaneAddress;
using note::doc::Block;
using note::doc::BlockKind;
using mindmap::view::preview_digest;

// Fixture with a fresh temporary folder, an App and one window, whose pane address is kept in
// first. A test writes its files with notebook(), indexes them with read_notebooks(), and only
// then opens notes or resolves links, as the resolver and the pickers work on app.library and not
// on the settings.
struct NodeLinksTest : testing::Test {
    test::TempDir dir;
    App app;
    PaneAddress first;

    NodeLinksTest()
    {
        app.settings.onboarded = true;
        // open_window gives the new pane's address together with a second result, which is dropped
        // here; the tests need only the address.
        auto [address, open] = app.open_window(app::Pane::blank(), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
    }
    // Writes the named files under the temporary folder and registers the folder in the settings,
    // returning its path. The library is not touched, so read_notebooks() must follow before the
    // files can be linked. An empty list still makes an empty notebook.
    Path notebook(std::string const& name, std::vector<std::string> const& files)
    {
        auto folder = dir / name;
        std::filesystem::create_directories(folder);
        for (auto const& file : files) {
            // A name may hold folders, such as "A/B/Ideas.md", and its parent has to exist before
            // the file is written.
            std::filesystem::create_directories((folder / file).parent_path());
            // Anything not ending in .md gets a one-node map as its content, which lets the tests
            // open it as a map as well as list it.
            test::write_file(folder / file, file.ends_with(".md") ? "# Note\n" : R"({"version":1,"nodes":[{"id":"00000001","text":"M"}]})");
        }
        app.settings.notebooks.push_back({ name, folder });
        return folder;
    }
    // The notebooks of the settings, read as a notebook read gives them.
    void read_notebooks()
    {
        // The index of each notebook is built anew and the whole library model replaced, so files
        // written after this call are unknown to it until the next one. A failed read makes
        // value() throw, which fails the test.
        std::vector<app::indexes::SharedNotebook> notebooks;
        for (auto const& n : app.settings.notebooks)
            notebooks.push_back(std::make_shared<library::NotebookIndex const>(library::NotebookIndex { n.path, library::read_tree(n.path).value() }));
        app.library = app::indexes::LibraryModel::of(std::move(notebooks));
    }
    // Hands the task to test::settle and returns the effects it collected, such as the dialog
    // count that the wiki link test compares with zero.
    test::Effects run(app::Task task) { return test::settle(app, std::move(task)); }
    // Looks the pane up by address at every call, so it follows first when a test points that at
    // another window. The address must belong to an open pane, since the result is dereferenced
    // unchecked.
    app::Pane& pane() { return *app.pane(first); }
};

TEST_F(NodeLinksTest, LinkTextsNameTheFolderOnlyWhereNamesAreShared)
{
    // Plan occurs in two folders and, in lower case, at the top, so the foldered ones need their
    // folder in the link. Ideas occurs once and keeps its bare name although it lies two folders
    // deep.
    notebook("Notes", { "Work/Plan.md", "Home/Plan.md", "plan.md", "A/B/Ideas.md", "Map.tovra" });
    read_notebooks();
    auto choices = app::node_links::note_link_choices(app.library->notebooks, {}, {});
    // The key joins label and name because the name alone is not unique here. A map also keeps the
    // check independent of the order of the candidates.
    std::map<std::string, std::string> link_of_label;
    // candidates and links run in parallel: the link at an index belongs to the candidate at that
    // index.
    for (std::size_t i = 0; i < choices.candidates.size(); ++i)
        link_of_label[choices.candidates[i].label + "|" + choices.candidates[i].name] = choices.links[i];
    // Labels show folders with the platform's own separator, while link texts use a forward slash
    // everywhere. The cast is needed because the separator is a wide character on Windows.
    std::string const sep(1, static_cast<char>(Path::preferred_separator));
    EXPECT_EQ(link_of_label, (std::map<std::string, std::string> {
                                 { "Work|Plan", "Work/Plan" }, { "Home|Plan", "Home/Plan" }, { "|plan", "plan" }, { "A" + sep + "B|Ideas", "Ideas" } }))
        << "notes only, the top-level plan keeps its plain name";
}

TEST_F(NodeLinksTest, LabelsCarryTheNotebookFolderNameWhenSeveralAreOpen)
{
    auto notes = notebook("Notes", { "A/B/Ideas.md", "Top.md" });
    read_notebooks();
    auto const& one = app.library->notebooks;
    std::string const sep(1, static_cast<char>(Path::preferred_separator));
    // With the notebook name left out, a label is the note's folder relative to the notebook, and
    // so empty for a note at the top.
    EXPECT_EQ(app::node_links::note_label(one, notes / "A/B/Ideas.md", app::sidebar::NotebookName::Left), "A" + sep + "B");
    EXPECT_EQ(app::node_links::note_label(one, notes / "Top.md", app::sidebar::NotebookName::Left), "");
    // With the name shown, it is joined to the folder by " / "; a note at the top has no folder
    // part, which leaves the name alone without a separator.
    EXPECT_EQ(app::node_links::note_label(one, notes / "A/B/Ideas.md", app::sidebar::NotebookName::Shown), "Notes / A" + sep + "B");
    EXPECT_EQ(app::node_links::note_label(one, notes / "Top.md", app::sidebar::NotebookName::Shown), "Notes");
    // A path in none of the notebooks gets an empty label even when the notebook name is asked
    // for.
    EXPECT_EQ(app::node_links::note_label(one, dir / "Elsewhere.md", app::sidebar::NotebookName::Shown), "");
}

TEST_F(NodeLinksTest, TheNotesLinkPickerListsMapsAndNotesAndItself)
{
    auto notes = notebook("Notes", { "Self.md", "Other.md", "Map.tovra", "Work/Plan.md", "Home/Plan.md" });
    read_notebooks();
    (void)run(app.open_path(first, notes / "Self.md"));
    ASSERT_TRUE(pane().note);
    // These references point into the note the pane holds now, so they are used only until another
    // file is opened in the pane.
    auto& doc = *pane().note;
    auto& view = pane().note.view();
    (void)doc.open_link_picker(view, false);
    // The result of open_link_picker is dropped, so the test calls link_candidates itself and
    // reads the entries only afterwards.
    app::node_links::link_candidates(app, first);
    ASSERT_TRUE(view.link_picker);
    std::vector<std::string> names;
    // Kind 0 marks a map. Each string ends in the label, so entries at the top of the notebook end
    // in a space, as in "Map (map) ".
    for (auto const& e : *view.link_picker->list.entries)
        names.push_back(e.title + (e.kind == 0 ? " (map) " : " (note) ") + e.label);
    // Sorted because this test is about which entries are listed, not about their order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "Map (map) ", "Other (note) ", "Plan (note) Home", "Plan (note) Work", "Self (note) " }));
}

TEST_F(NodeLinksTest, APickedNoteOfASharedNameIsLinkedByItsFolderAndOpens)
{
    auto notes = notebook("Notes", { "Self.md", "Work/Plan.md", "Home/Plan.md", "Other.md" });
    read_notebooks();
    (void)run(app.open_path(first, notes / "Self.md"));
    ASSERT_TRUE(pane().note);
    auto& doc = *pane().note;
    auto& view = pane().note.view();
    // Each pick gives the folder label and title to look for, then the link markup expected in the
    // written note.
    std::tuple<std::string, std::string, std::string> const picks[] = { { "Work", "Plan", "[[Work/Plan]]" }, { "Home", "Plan", "[[Home/Plan]]" },
        { "", "Other", "[[Other]]" } };
    for (auto const& [folder, title, link] : picks) {
        SCOPED_TRACE(link);
        // The caret goes to the end of the first block, measured anew each round because an
        // earlier pick has changed the note.
        doc.set_selection(view, note::doc::DocSelection::at({ 0, doc.model.blocks[0]->text.size() }));
        (void)doc.open_link_picker(view, false);
        app::node_links::link_candidates(app, first);
        ASSERT_TRUE(view.link_picker);
        auto const& list = view.link_picker->list;
        // Rows are what the list displays and refer to entries by index. Title and label are both
        // compared, as two entries are titled Plan.
        auto const row = std::find_if(list.rows.begin(), list.rows.end(), [&](auto const& r) {
            auto const& entry = (*list.entries)[r.entry];
            return entry.label == folder && entry.title == title;
        });
        ASSERT_NE(row, list.rows.end());
        note::NoteMessage choose { note::NoteMessage::Tag::Picker };
        // Choose takes the position among the rows, not the index of the entry behind the row.
        choose.picker = { note::PickerMessage::Kind::Choose, {}, static_cast<std::size_t>(row - list.rows.begin()) };
        (void)doc.update(view, choose);
        EXPECT_NE(note::markdown::write(doc.model).find(link), std::string::npos) << note::markdown::write(doc.model);
    }
    (void)run(app::node_links::open_link_target(app, first, "[[Work/Plan"));
    ASSERT_TRUE(pane().note);
    // The link target is given with its opening brackets and without closing ones. Its folder part
    // decides between the two notes named Plan.
    EXPECT_EQ(pane().note->path, notes / "Work/Plan.md");
}

// A name holding a bidi mark shows the mark in the pickers, but is linked by its own
// characters, so two names that show alike are linked apart, each link opens its own
// note, and a rename finds its links.
TEST_F(NodeLinksTest, ANameWithABidiMarkIsLinkedByItsOwnCharacters)
{
    // The two names differ only in the invisible mark, U+200F against U+200E. Both begin with
    // "rlm" on purpose, so that they look the same once the mark is replaced for display.
    std::string const rlm = "rlm\u200Fx", lrm = "rlm\u200Ex";
    auto notes = notebook("Notes", { "Self.md", rlm + ".md", lrm + ".md" });
    read_notebooks();
    auto const choices = app::node_links::note_link_choices(app.library->notebooks, {}, {});
    // Sets make the collapse visible: three notes give only two shown names, as both marks appear
    // as U+FFFD, but still three different links.
    std::set<std::string> shown, links;
    for (std::size_t i = 0; i < choices.candidates.size(); ++i) {
        shown.insert(choices.candidates[i].name);
        links.insert(choices.links[i]);
    }
    EXPECT_EQ(shown, (std::set<std::string> { "Self", "rlm\uFFFDx" }));
    EXPECT_EQ(links, (std::set<std::string> { "Self", rlm, lrm }));
    (void)run(app.open_path(first, notes / "Self.md"));
    for (auto const& name : { rlm, lrm }) {
        SCOPED_TRACE(name);
        (void)run(app::node_links::open_link_target(app, first, "[[" + name));
        ASSERT_TRUE(pane().note);
        // The path is compared with the name's real characters, so a link that opened its
        // look-alike would fail here.
        EXPECT_EQ(pane().note->path, notes / (name + ".md"));
    }
}

// The picker writes the shortest text that opens the picked note from the linking one,
// nearest folder first, and lists the linking note's own folder first.
TEST_F(NodeLinksTest, APickedNoteIsNamedByTheShortestTextThatOpensIt)
{
    // Three notes are named Headless, and two of them lie in folders both named Publish, so
    // neither the bare name nor one folder is enough for each of them.
    auto notes = notebook("Notes", { "ja/Publish/Self.md", "en/Publish/Headless.md", "ja/Publish/Headless.md", "ja/Other/Headless.md", "Top.md" });
    read_notebooks();
    (void)run(app.open_path(first, notes / "ja/Publish/Self.md"));
    ASSERT_TRUE(pane().note);
    auto& doc = *pane().note;
    auto& view = pane().note.view();
    (void)doc.open_link_picker(view, false);
    app::node_links::link_candidates(app, first);
    ASSERT_TRUE(view.link_picker);
    auto const& entries = *view.link_picker->list.entries;
    std::string const sep(1, static_cast<char>(Path::preferred_separator));
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().label, "ja" + sep + "Publish") << "the note's own folder comes first";
    // entries and the picker's links are parallel as well, so an entry's link is found by the same
    // index.
    std::map<std::string, std::string> link_of_label;
    for (std::size_t i = 0; i < entries.size(); ++i)
        link_of_label[entries[i].label + "|" + entries[i].title] = (*view.link_picker->links)[i];
    // Seen from ja/Publish, the bare name means the neighbour in the same folder. "Other/Headless"
    // fits one note and needs no more, whereas "Publish/Headless" fits two, so the one under en is
    // written with its full path.
    EXPECT_EQ(link_of_label, (std::map<std::string, std::string> {
                                 { "ja" + sep + "Publish|Headless", "Headless" },
                                 { "ja" + sep + "Publish|Self", "Self" },
                                 { "en" + sep + "Publish|Headless", "en/Publish/Headless" },
                                 { "ja" + sep + "Other|Headless", "Other/Headless" },
                                 { "|Top", "Top" },
                             }));
    // Each text opens its note by the resolver's rule.
    for (auto const& [folder, file] : { std::pair { "en/Publish", "en/Publish/Headless.md" }, { "Other", "ja/Other/Headless.md" }, { "", "ja/Publish/Headless.md" } }) {
        SCOPED_TRACE(file);
        // An empty folder stands for the bare link. The linking note is opened again in each
        // round, because the round before left its target in the pane and the same text can mean
        // another note from there.
        std::string const link = std::string(folder).empty() ? "[[Headless" : "[[" + std::string(folder) + "/Headless";
        (void)run(app.open_path(first, notes / "ja/Publish/Self.md"));
        (void)run(app::node_links::open_link_target(app, first, link));
        ASSERT_TRUE(pane().note);
        EXPECT_EQ(pane().note->path, notes / file);
    }
}

// A note at the top of its notebook, picked from a note of the same name in a folder:
// its bare name would open the linking note itself, so the notebook's folder names it.
// Each road that takes a row writes the text that opens the row's note.
TEST_F(NodeLinksTest, APickedNoteOpensEvenWhereANoteOfItsNameIsNearer)
{
    auto notes = notebook("Notes", { "Headless.md", "sub/Headless.md" });
    read_notebooks();
    // One way of taking a row, with the label that finds the row, the link it must write and the
    // note that link must open. The road is more than a trace text: a road starting with "Enter"
    // selects the keyboard message below.
    struct Case {
        std::string_view road;
        std::string_view label;
        std::string_view link;
        Path opens;
    } const cases[] = {
        { "Enter on the top-level note", "", "[[Notes/Headless]]", notes / "Headless.md" },
        { "a click on the top-level note", "", "[[Notes/Headless]]", notes / "Headless.md" },
        { "a click on the note itself", "sub", "[[Headless]]", notes / "sub/Headless.md" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.road);
        (void)run(app.open_path(first, notes / "sub/Headless.md"));
        ASSERT_TRUE(pane().note);
        auto& doc = *pane().note;
        auto& view = pane().note.view();
        doc.set_selection(view, note::doc::DocSelection::at({ 0, doc.model.blocks[0]->text.size() }));
        (void)doc.open_link_picker(view, false);
        app::node_links::link_candidates(app, first);
        ASSERT_TRUE(view.link_picker);
        note::NoteMessage query { note::NoteMessage::Tag::Picker };
        query.picker = { note::PickerMessage::Kind::Query, "Head", 0 };
        (void)doc.update(view, query);
        auto const& list = view.link_picker->list;
        // The filtered list can hold a row of kind Query, which stands for the typed text and not
        // for a note, so it is left out of the count.
        auto const notes_listed = std::count_if(list.rows.begin(), list.rows.end(), [](auto const& r) { return r.kind != fuzzy::FilterRow::Kind::Query; });
        ASSERT_EQ(notes_listed, 2) << "both notes of the name are listed";
        auto const row = std::find_if(list.rows.begin(), list.rows.end(), [&](auto const& r) { return (*list.entries)[r.entry].label == c.label; });
        ASSERT_NE(row, list.rows.end());
        // The position counts all rows, a Query row included, because both the selection and
        // Choose index the full list.
        std::size_t const position = static_cast<std::size_t>(row - list.rows.begin());
        note::NoteMessage take { note::NoteMessage::Tag::Picker };
        // Submit carries no position of its own and takes the selected row, so the selection is
        // set first. Choose names its row in the message and leaves the selection alone.
        if (c.road.starts_with("Enter")) {
            view.link_picker->list.selected = position;
            take.picker = { note::PickerMessage::Kind::Submit, {}, 0 };
        } else {
            take.picker = { note::PickerMessage::Kind::Choose, {}, position };
        }
        (void)doc.update(view, take);
        std::string const written = note::markdown::write(doc.model);
        EXPECT_NE(written.find(c.link), std::string::npos) << written;
        // Cuts the two closing brackets to get the form open_link_target takes:
        // "[[Notes/Headless]]" becomes "[[Notes/Headless". Opening what was written proves the
        // round trip and not just the spelling.
        std::string const target = std::string(c.link.substr(0, c.link.size() - 2));
        (void)run(app::node_links::open_link_target(app, first, target));
        ASSERT_TRUE(pane().note);
        EXPECT_EQ(pane().note->path, c.opens);
    }
}

TEST_F(NodeLinksTest, ANoteFromANodeOfAnUnsavedMapLandsInThePanesNotebook)
{
    auto notes = notebook("Notes", {});
    read_notebooks();
    auto& map = pane().map;
    auto topic = map.map.main_topic();
    // The command works on the selected node, so the topic has to be selected before it is run.
    map.select_only(topic);
    auto task = app::node_links::run_command(app, first, ::command::Command::of(::command::Kind::NewNoteFromNode));
    // run_command gives an empty optional for a command it does not take, so this must hold before
    // the task is moved out.
    ASSERT_TRUE(task);
    (void)run(std::move(*task));
    // The node's text gives the file name and the heading of the new note, and the node is linked
    // to it by the bare name. The map has no file of its own, yet the note lands in the notebook.
    EXPECT_TRUE(std::filesystem::exists(notes / "Start.md"));
    EXPECT_EQ(test::read_file(notes / "Start.md"), "# Start\n");
    EXPECT_EQ(pane().map.map.node(topic).note, "Start");
    ASSERT_TRUE(pane().note);
    EXPECT_EQ(pane().note->path.filename(), "Start.md");
    // With a note over the map the commands are not the node links'.
    EXPECT_FALSE(app::node_links::run_command(app, first, ::command::Command::of(::command::Kind::LinkToNote)));
}

// The table's node link commands are the node links' on a ready map, and only those: a
// link kind left to the map editor would do nothing there, and any other kind taken here
// would never reach the map.
TEST_F(NodeLinksTest, TheNodeLinksTakeTheirCommandsOnAReadyMapAndNoOthers)
{
    using ::command::Kind;
    struct Case {
        Kind kind;
        bool taken;
    };
    // RemoveNoteLink belongs with the refused kinds although it concerns a link, since the node
    // links do not take it.
    Case const cases[] = {
        { Kind::LinkToNote, true },
        { Kind::NewNoteFromNode, true },
        { Kind::OpenLinkedNote, true },
        { Kind::OpenLinkedNoteInSplit, true },
        { Kind::RemoveNoteLink, false },
        { Kind::FitView, false },
        { Kind::Save, false },
    };
    notebook("Notes", { "Linked.md" });
    read_notebooks();
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(::command::Command::of(c.kind).name()));
        // Each command meets a map of its own: a taken one may open a picker or a note.
        auto [address, open] = app.open_window(app::Pane::blank(), app::WindowPlacement::Centred);
        (void)std::move(open);
        // Pointing first at the new window makes pane() and the calls below use its fresh map.
        first = address;
        auto& map = pane().map;
        auto const topic = map.map.main_topic();
        map.select_only(topic);
        // The node gets a link to an existing note, so the commands that open a linked note have
        // one to open, and RemoveNoteLink is refused even though there is a link.
        map.map.node(topic).note = "Linked";
        // Only whether a task is returned matters; the task itself is never run.
        EXPECT_EQ(app::node_links::run_command(app, first, ::command::Command::of(c.kind)).has_value(), c.taken);
        EXPECT_EQ(::command::link_kind(c.kind).has_value(), c.taken);
        // This binds the taken kinds alone; for a refused kind the condition is false whatever
        // map_kind says.
        EXPECT_FALSE(::command::map_kind(c.kind) && c.taken) << "a node link kind is not the map editor's too";
    }
}

TEST_F(NodeLinksTest, ANoteMadeFromANodeOpensEvenWhenThePaneMovedOn)
{
    auto notes = notebook("Notes", { "Made.md", "Other.tovra" });
    read_notebooks();
    // The document id and the node's key are noted before the pane moves on, because afterwards
    // pane().map is another document.
    auto const made_for = pane().map.document_id;
    auto const key = pane().map.map.node(pane().map.map.main_topic()).key;
    (void)run(app.open_path(first, notes / "Other.tovra"));
    // Guards the premise: if the pane still held the first map, the checks below would show
    // nothing about a late answer.
    ASSERT_NE(pane().map.document_id, made_for);
    (void)run(app::node_links::on_node_note_created(app, first, made_for, key, notes / "Made.md"));
    ASSERT_TRUE(pane().note);
    EXPECT_EQ(pane().note->path, notes / "Made.md");
    EXPECT_FALSE(pane().map.map.node(pane().map.map.main_topic()).note) << "the other map gets no link";
}

TEST_F(NodeLinksTest, WikiLinksThatNameNothingMakeTheirNoteInsideTheNotebook)
{
    auto notes = notebook("Notes", { "From.md", "Existing.md" });
    // This folder lies beside the notebook and is not registered in the settings, so a note in it
    // belongs to no notebook.
    auto outside = dir / "Outside";
    std::filesystem::create_directories(outside);
    test::write_file(outside / "Loose.md", "# Loose\n");
    read_notebooks();
    (void)run(app.open_path(first, notes / "From.md"));
    (void)run(app::node_links::open_link_target(app, first, "[[Existing"));
    // A link that names an existing note opens that note; the cases below name nothing yet and
    // have their note made.
    EXPECT_EQ(pane().note->path, notes / "Existing.md");

    struct Case {
        char const* link;
        Path from;
        Path made;
    };
    // However the target is written, the note ends up under Notes. Leading slashes do not make it
    // absolute, so "/abs/x" becomes Notes/abs/x.md, and "a/../../z", which would climb one level
    // above the notebook, stops at Notes/z.md. From the loose note, the "#part" suffix is not part
    // of the file name.
    std::vector<Case> const cases {
        { "[[Projects/Plan", notes / "From.md", notes / "Projects" / "Plan.md" },
        { "[[/abs/x", notes / "From.md", notes / "abs" / "x.md" },
        { "[[//srv/y", notes / "From.md", notes / "srv" / "y.md" },
        { "[[a/../../z", notes / "From.md", notes / "z.md" },
        { "[[Other/Thing#part", outside / "Loose.md", notes / "Thing.md" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.link);
        (void)run(app.open_path(first, c.from));
        auto effects = run(app::node_links::open_link_target(app, first, c.link));
        EXPECT_EQ(effects.dialogs, 0u);
        EXPECT_TRUE(std::filesystem::exists(c.made));
        ASSERT_TRUE(pane().note);
        EXPECT_EQ(pane().note->path, c.made);
    }
    // Lists the temporary folder itself: a target that had climbed out would have left a third
    // name here.
    EXPECT_EQ(test::names_in(dir.path()), (std::vector<std::string> { "Notes", "Outside" })) << "nothing was made beside the notebook";
    // A single bracket is not a link, so the result is an empty task and nothing is opened or
    // made.
    EXPECT_TRUE(app::node_links::open_link_target(app, first, "[").is_none());
}

TEST_F(NodeLinksTest, ThePreviewOfTheNodeHoveredLastIsKept)
{
    auto notes = notebook("Notes", { "Plan.md", "Trip.md" });
    // The bodies replace the default content so that the two previews can be told apart by their
    // text.
    test::write_file(notes / "Plan.md", "# Plan\n\nThe plan.\n");
    test::write_file(notes / "Trip.md", "# Trip\n\nThe trip.\n");
    read_notebooks();
    auto& editor = pane().map;
    auto root = editor.map.main_topic();
    // A and B are made as nodes, attached to the main topic and linked by bare name, each to its
    // own note.
    auto a = editor.map.add_node("A", map_style::Side::Right);
    editor.map.attach(a, root, std::nullopt, map_style::Side::Right);
    editor.map.node(a).note = "Plan";
    auto b = editor.map.add_node("B", map_style::Side::Right);
    editor.map.attach(b, root, std::nullopt, map_style::Side::Right);
    editor.map.node(b).note = "Trip";
    // Applies the hover to the editor at once and returns the pending task unrun, which lets the
    // test hold two answers and deliver them in either order.
    auto hover = [&](mindmap::NodeId node) {
        return app.apply_map_message(first, mindmap::editor::MapMessage { mindmap::editor::MapMessage::Canvas { { mindmap::editor::MapCanvasEvent::NotePreview { node } } } });
    };
    // Checks that the preview is complete and comes from the given note. One line is expected
    // because the heading equals the file name and is left out. An ASSERT in here leaves only the
    // lambda, not the whole test.
    auto shown = [&](Path const& path, std::string const& line) {
        using Phase = mindmap::editor::NotePreviewState::Phase;
        EXPECT_EQ(editor.note_preview.phase, Phase::Shown);
        ASSERT_TRUE(editor.note_preview.preview);
        EXPECT_EQ(editor.note_preview.preview->path, path);
        auto const digest = preview_digest(*editor.note_preview.preview);
        ASSERT_EQ(digest.lines.size(), 1u);
        EXPECT_EQ(digest.lines[0].text, line);
    };

    // A's answer comes after the pointer moved on to B: whether it arrives before or
    // after B's own, it is dropped and B's preview stays.
    struct Case {
        char const* name;
        bool stale_first;
    };
    Case const cases[] { { "stale answer before B's", true }, { "stale answer after B's", false } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        (void)run(hover(a));
        shown(notes / "Plan.md", "The plan.");

        // Both hovers are applied before either answer is delivered, so the editor already waits
        // for B when A's answer comes in.
        auto stale = hover(a);
        auto for_b = hover(b);
        if (c.stale_first) {
            (void)run(std::move(stale));
            // A's answer has changed nothing: the editor is still loading, and for B.
            EXPECT_EQ(editor.note_preview.phase, mindmap::editor::NotePreviewState::Phase::Loading);
            EXPECT_EQ(editor.note_preview.node, b);
            (void)run(std::move(for_b));
        } else {
            (void)run(std::move(for_b));
            (void)run(std::move(stale));
        }
        EXPECT_EQ(editor.note_preview.node, b);
        shown(notes / "Trip.md", "The trip.");
    }
}

// Makes one block of plain text for the digest tests; checked matters only for to-do blocks.
std::shared_ptr<Block> block(BlockKind::Tag tag, std::string text, bool checked = false)
{
    BlockKind kind { .tag = tag };
    kind.checked = checked;
    return std::make_shared<Block>(Block::plain(kind, std::move(text)));
}

TEST(NotePreviewDigest, LeavesOutATitleHeadingAndCountsEverything)
{
    using Tag = BlockKind::Tag;
    auto lines_of = [](mindmap::view::PreviewDigest const& d) {
        std::vector<std::string> out;
        for (auto const& l : d.lines)
            out.push_back(l.text);
        return out;
    };
    // The first heading equals the file name without its extension and is left out. The paragraph
    // is cut at its line break, with an ellipsis to show that more follows.
    mindmap::editor::NotePreview titled { "/n/Plan.md", { block(Tag::Heading, "Plan"), block(Tag::Paragraph, "first\r\nsecond") } };
    EXPECT_EQ(lines_of(preview_digest(titled)), (std::vector<std::string> { "first…" }));
    // The comparison with the file name is case-sensitive, so "plan" in Plan.md stays as a line.
    mindmap::editor::NotePreview other_case { "/n/Plan.md", { block(Tag::Heading, "plan") } };
    EXPECT_EQ(lines_of(preview_digest(other_case)), (std::vector<std::string> { "plan" }));
    // Blank text, a divider and an empty paragraph each give no line, so such a note has an empty
    // digest.
    mindmap::editor::NotePreview blank { "/n/Plan.md", { block(Tag::Paragraph, "  "), block(Tag::Divider, ""), block(Tag::Paragraph, "") } };
    EXPECT_TRUE(preview_digest(blank).lines.empty());

    // Eight lines are the most a digest shows, so eight paragraphs just fit and are not marked as
    // truncated.
    mindmap::editor::NotePreview eight { "/n/Plan.md", {} };
    for (int i = 0; i < 8; ++i)
        eight.blocks.push_back(block(Tag::Paragraph, "p"));
    EXPECT_FALSE(preview_digest(eight).truncated);
    // A ninth block marks the digest as truncated even when it is a divider, which would give no
    // line itself.
    auto with_divider = eight;
    with_divider.blocks.push_back(block(Tag::Divider, ""));
    EXPECT_TRUE(preview_digest(with_divider).truncated);
    // A copy with its own list of blocks, so the addition below does not reach eight.
    auto nine = eight;
    nine.blocks.push_back(block(Tag::Todo, "late", true));
    auto digest = preview_digest(nine);
    EXPECT_TRUE(digest.truncated);
    // The to-do is the ninth block and beyond the shown lines, yet it is counted, and as it is
    // checked it counts as done too.
    EXPECT_EQ(digest.lines.size(), 8u);
    EXPECT_EQ(digest.todos, 1u) << "todos after the shown lines count";
    EXPECT_EQ(digest.done, 1u);
}

}
