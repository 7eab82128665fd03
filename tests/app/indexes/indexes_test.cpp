// The indexes derived from the open notebooks: the lists rebuilt from the scans, and,
// headless on a real temporary notebook, what reads, scans and summary loads do as its
// files change behind the application's back.

#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"
#include "../app_driver.hpp"
#include "app/state/app.hpp"
#include "app/indexes/todo_index.hpp"
#include "app/base/msg/notebook_files_changed.hpp"
#include "app/base/msg/notebook_indexes_due.hpp"
#include "app/split/split.hpp"
#include "app/opening/opening.hpp"
#include "note/view/note_view.hpp"
#include "settings/settings.hpp"
#include "unicode/case.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace {

using app::Path;
using app::indexes::TodoIndex;
using library::TreeEntry;

// Makes the library's record of a file without touching the disk: "/nb/Plan.md" gets the name
// "Plan", the lower-cased name "plan" and the kind of a note. An extension other than ".md" makes
// it a map. The name is taken before the path is moved into the record.
TreeEntry note_entry(Path path)
{
    auto name = path.stem().string();
    auto lower = unicode::to_lower(name);
    auto kind = path.extension() == ".md" ? library::DocumentKind::Note : library::DocumentKind::Map;
    return TreeEntry { TreeEntry::File { std::move(path), name, lower, {}, kind } };
}

// Each call makes a new shared record, even for the same files. Some tests below depend on that to
// tell the same notebook read again from the very same record.
std::vector<app::indexes::SharedNotebook> one_notebook(std::vector<TreeEntry> entries)
{
    return { std::make_shared<library::NotebookIndex const>(library::NotebookIndex { "/nb", std::move(entries) }) };
}

// Starts from the scan of an empty input and replaces only what a test is about. Link names are
// stored as given, so tests pass them in lower case, the form in which the index is asked for
// them.
app::indexes::FileScan scan_of(std::vector<std::string> links, std::vector<std::string> tags = {}, std::vector<library::todos::NodeLink> nodes = {})
{
    auto scan = app::indexes::FileScan::of({});
    scan.link_names = std::move(links);
    scan.tags = std::make_shared<std::vector<std::string> const>(std::move(tags));
    scan.node_links = std::move(nodes);
    return scan;
}

TEST(NotebookIndexes, BacklinksSkipANoteLinkingItselfButNotAMapNode)
{
    app::indexes::TodoIndex index;
    EXPECT_TRUE(index.is_note_name("anything")) << "before the first rebuild every target counts";
    // Links to its own name and to a name that no note has. Both cases are looked up below.
    index.files.insert_or_assign("/nb/Plan.md", scan_of({ "plan", "ideas" }));
    index.files.insert_or_assign("/nb/plan.tovra", scan_of({ "plan" }, {}, { { mindmap::NodeKey { 42 }, "plan" } }));
    app::indexes::rebuild_index(index, one_notebook({ note_entry("/nb/Plan.md"), note_entry("/nb/plan.tovra") }));
    // The note's link to itself is dropped, while node 42 of the map counts although the map bears
    // the same name. The map's plain link name "plan" adds no second row beside the node's.
    EXPECT_EQ(index.backlinks_to("plan"), (std::vector<app::indexes::Backlink> { { true, 42, "/nb/plan.tovra" } }));
    // A link is recorded under its target's name even if no such note exists, so a note made later
    // under that name can find it.
    EXPECT_EQ(index.backlinks_to("ideas"), (std::vector<app::indexes::Backlink> { { false, 0, "/nb/Plan.md" } }));
    EXPECT_TRUE(index.is_note_name("plan"));
    EXPECT_FALSE(index.is_note_name("ideas")) << "no note of that name, and maps are no notes";
}

TEST(NotebookIndexes, ANotesBacklinkRowsComeFromTheIndexUnderItsLowerCasedName)
{
    app::indexes::TodoIndex index;
    index.files.insert_or_assign("/nb/Ideas.md", scan_of({ "plan" }));
    index.files.insert_or_assign("/nb/plan.tovra", scan_of({ "plan" }, {}, { { mindmap::NodeKey { 42 }, "plan" } }));
    app::indexes::rebuild_index(index, one_notebook({ note_entry("/nb/Plan.md"), note_entry("/nb/Ideas.md"), note_entry("/nb/plan.tovra") }));
    using Row = note::view::Backlink;
    // Asked with the path as it is spelled on disk: "Plan.md" has to be lower-cased to "plan"
    // before the index finds the links.
    auto const rows = app::split::backlinks_for(index, "/nb/Plan.md");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].kind, Row::Kind::Note);
    EXPECT_EQ(rows[0].path, "/nb/Ideas.md");
    EXPECT_EQ(rows[1].kind, Row::Kind::MapNode);
    // The row of a map carries the key of the linking node, so opening it can lead to that node
    // and not just to the map.
    EXPECT_EQ(rows[1].node, 42u);
    EXPECT_EQ(rows[1].path, "/nb/plan.tovra");
    EXPECT_TRUE(app::split::backlinks_for(index, "/nb/Ideas.md").empty());
}

TEST(NotebookIndexes, ANoteOutsideEveryNotebookHasNoBacklinksOfItsNamesake)
{
    app::indexes::TodoIndex index;
    // The link is in lower case while the file below has capitals outside ASCII, so the match
    // needs Unicode lower-casing; an ASCII one would leave the umlaut in the second word as it is.
    index.files.insert_or_assign("/nb/Front Matter.md", scan_of({ "m\u00fcller \u00e4rger" }));
    app::indexes::rebuild_index(index, one_notebook({ note_entry("/nb/M\u00fcller \u00c4rger.md"), note_entry("/nb/Front Matter.md") }));
    EXPECT_EQ(app::split::backlinks_for(index, "/nb/M\u00fcller \u00c4rger.md").size(), 1u);
    // A copy outside every notebook: no link by name reaches it.
    EXPECT_TRUE(app::split::backlinks_for(index, "/elsewhere/M\u00fcller \u00c4rger.md").empty());
    // The text "/nb2/..." also begins with "/nb", so the test for being inside a notebook has to
    // compare whole folder names and not characters.
    EXPECT_TRUE(app::split::backlinks_for(index, "/nb2/M\u00fcller \u00c4rger.md").empty()) << "a folder beside the notebook is outside it";
}

TEST(NotebookIndexes, ALinkNamingFoldersIsABacklinkOfTheNoteInThemOnly)
{
    app::indexes::TodoIndex index;
    index.files.insert_or_assign("/nb/Picked.md", scan_of({ "work/plan" }));
    index.files.insert_or_assign("/nb/Plain.md", scan_of({ "plan" }));
    // This note links to itself by folder and name, so the rule against a note's own links is
    // tried on the longer form as well.
    index.files.insert_or_assign("/nb/Work/Plan.md", scan_of({ "work/plan" }));
    // The order matters: Home comes before Work, which makes Home/Plan.md the note that a plain
    // "plan" leads to.
    app::indexes::rebuild_index(index, one_notebook({ note_entry("/nb/Home/Plan.md"), note_entry("/nb/Work/Plan.md"), note_entry("/nb/Picked.md"), note_entry("/nb/Plain.md") }));
    // Gives only the paths of the linking files, in the order of the rows, so an unwanted extra
    // row shows up in the comparison.
    auto sources = [&](Path const& note) {
        std::vector<std::string> out;
        for (auto const& row : app::split::backlinks_for(index, note))
            out.push_back(row.path);
        return out;
    };
    EXPECT_EQ(sources("/nb/Work/Plan.md"), (std::vector<std::string> { "/nb/Picked.md" })) << "not from itself";
    // A plain link from between the two opens the first in the tree: a backlink of that one alone.
    EXPECT_EQ(sources("/nb/Home/Plan.md"), (std::vector<std::string> { "/nb/Plain.md" }));
}

TEST(NotebookIndexes, TagsCountOncePerFileWithTheirAncestors)
{
    app::indexes::TodoIndex index;
    // Two spellings of one tag and a tag written twice: together they may add only one each to
    // "work" and "work/home".
    index.files.insert_or_assign("/nb/a.md", scan_of({}, { "Work", "work", "work/home", "work/home" }));
    index.files.insert_or_assign("/nb/b.md", scan_of({}, { "work/home/desk" }));
    app::indexes::rebuild_index(index, one_notebook({ note_entry("/nb/a.md"), note_entry("/nb/b.md") }));
    // The three are "work", "work/home" and "work/home/desk"; ancestors count as tags of their
    // own, though the second file names only the deepest.
    ASSERT_EQ(index.tags->size(), 3u);
    // One from the first file, whatever the spelling and number, and one from the second through
    // its ancestor.
    EXPECT_EQ(index.tag_counts.at("work"), 2u);
    EXPECT_EQ(index.tag_counts.at("work/home"), 2u);
    EXPECT_EQ(index.tag_counts.at("work/home/desk"), 1u);
    EXPECT_EQ(index.tag_counts.count("Work"), 0u);
    // Parents come before their children in the list. The spelling shown for the first entry is
    // not checked, since the file uses two.
    EXPECT_EQ((*index.tags)[1], "work/home");
    EXPECT_EQ((*index.tags)[2], "work/home/desk");
}

TEST(NotebookIndexes, TheTodoAtTheCaretIsHeldOutWhileItsScanStillMatches)
{
    library::todos::Todo open;
    open.text = "open";
    // Mark and index differ on purpose: the item is found by its place in the list, 1, but held
    // out by its mark, 7.
    open.mark = 7;
    open.index = 1;
    auto checked = open;
    checked.checked = true;
    checked.mark = 3;
    checked.index = 0;
    struct Case {
        char const* name;
        std::size_t ordinal;
        // The number of checklist items in the note as the editor sees it. If it differs from the
        // scan's, the scan is of another state of the note and the place may belong to another
        // item.
        std::size_t count;
        bool held;
    };
    std::vector<Case> const cases {
        { "same count, unchecked", 1, 2, true },
        { "the note has another number of items", 1, 3, false },
        { "a checked item", 0, 2, false },
        { "no such item", 5, 2, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        app::indexes::TodoIndex index;
        auto scan = scan_of({});
        scan.todos = std::make_shared<std::vector<library::todos::Todo> const>(std::vector { checked, open });
        // Set by hand to match the two items above; the cases compare their own count with this
        // one.
        scan.checklist_count = 2;
        index.files.insert_or_assign("/nb/a.md", scan);
        index.todo_at_caret = app::indexes::TodoAtCaret { "/nb/a.md", c.ordinal, c.count };
        app::indexes::resolve_todo_at_caret(index);
        EXPECT_EQ(index.todo_held_out.has_value(), c.held);
        if (c.held) {
            // The second part is the mark of the item found. An answer of 1 would mean that the
            // index had been stored in its place.
            EXPECT_EQ(index.todo_held_out->second, 7u);
        }
    }
}

app::indexes::FileScan todo_scan(std::vector<std::string> links, std::vector<std::string> tags, std::vector<bool> checked)
{
    auto scan = scan_of(std::move(links), std::move(tags));
    std::vector<library::todos::Todo> todos;
    for (std::size_t i = 0; i < checked.size(); ++i) {
        library::todos::Todo todo;
        todo.text = "item";
        todo.index = i;
        todo.mark = 10 * i;
        todo.checked = checked[i];
        todo.tags = { "Later" };
        todos.push_back(todo);
    }
    scan.todos = std::make_shared<std::vector<library::todos::Todo> const>(std::move(todos));
    scan.checklist_count = checked.size();
    return scan;
}

// Everything a rebuild derives, in a form to compare.
struct Derived {
    // Copied into ordered containers, so two indexes with equal contents compare equal however
    // their own containers order the keys.
    std::map<std::string, std::vector<app::indexes::Backlink>> backlinks;
    std::set<std::string> note_names;
    std::vector<std::tuple<std::string, std::string, std::size_t, std::size_t>> notes;
    std::map<std::string, std::size_t> tag_counts;
    std::vector<std::string> tags;

    // The maps and names are copied here at once, so a Derived keeps the state of its moment and
    // isn't changed by later work on the index.
    explicit Derived(app::indexes::TodoIndex const& index)
        : backlinks(index.backlinks.begin(), index.backlinks.end())
        , note_names(index.note_names.begin(), index.note_names.end())
        , tag_counts(index.tag_counts.begin(), index.tag_counts.end())
        , tags(*index.tags)
    {
        for (auto const& note : index.notes_with_todos)
            notes.emplace_back(note.path.string(), note.name, note.todos->size(), note.unchecked);
    }
    // Compares every member, so a further field added to this struct is compared without a change
    // here.
    bool operator==(Derived const&) const = default;
};

TEST(NotebookIndexes, ARebuildAfterChangedScansEqualsAWholeRebuild)
{
    // Makes a new record at each call, so a rebuild can't rely on being given the same object and
    // has to compare the files.
    auto library = [](std::vector<Path> paths) {
        std::vector<TreeEntry> entries;
        for (auto& path : paths)
            entries.push_back(note_entry(std::move(path)));
        return one_notebook(std::move(entries));
    };
    std::vector<Path> const paths { "/nb/a.md", "/nb/b.md", "/nb/c.md", "/nb/d.tovra", "/nb/e.md" };
    // The file e.md gets no scan here although the library lists it. Several cases add that scan
    // later, in different places of the library's order.
    auto start = [](app::indexes::TodoIndex& index) {
        index.files.insert_or_assign("/nb/a.md", todo_scan({ "b", "c" }, { "Work" }, { false, true }));
        index.files.insert_or_assign("/nb/b.md", todo_scan({ "a" }, { "work/home" }, {}));
        index.files.insert_or_assign("/nb/c.md", todo_scan({ "a", "b", "c" }, {}, { false }));
        index.files.insert_or_assign("/nb/d.tovra", scan_of({ "a", "d" }, {}, { { mindmap::NodeKey { 7 }, "a" } }));
    };
    struct Case {
        char const* name;
        std::function<void(app::indexes::TodoIndex&)> change;
        // Usually the same files as before; two cases reorder or drop some, which moves the rows
        // of files whose scans didn't change.
        std::vector<Path> library_after;
    };
    std::vector<Case> const cases {
        { "nothing changed", [](app::indexes::TodoIndex&) { }, paths },
        { "links replaced", [](app::indexes::TodoIndex& i) { i.files.insert_or_assign("/nb/c.md", todo_scan({ "e" }, {}, { false })); }, paths },
        { "a new scan in the middle", [](app::indexes::TodoIndex& i) { i.files.insert_or_assign("/nb/e.md", todo_scan({ "a" }, { "Work" }, { false })); },
            { "/nb/a.md", "/nb/e.md", "/nb/b.md", "/nb/c.md", "/nb/d.tovra" } },
        { "a new scan at the end", [](app::indexes::TodoIndex& i) { i.files.insert_or_assign("/nb/e.md", todo_scan({ "a", "b" }, { "work" }, { true })); }, paths },
        { "a scan removed", [](app::indexes::TodoIndex& i) { i.files.erase("/nb/a.md"); }, paths },
        { "todos gone and come", [](app::indexes::TodoIndex& i) {
             i.files.insert_or_assign("/nb/a.md", todo_scan({ "b", "c" }, { "Work" }, {}));
             i.files.insert_or_assign("/nb/b.md", todo_scan({ "a" }, { "work/home" }, { false, false }));
         }, paths },
        { "the last spelling of a tag leaves", [](app::indexes::TodoIndex& i) { i.files.insert_or_assign("/nb/b.md", todo_scan({ "a" }, { "WORK", "Travel/Rome" }, {})); }, paths },
        { "every scan replaced", [](app::indexes::TodoIndex& i) {
             // Overwrites the scans in place without telling the index, so the rebuild has to
             // notice by itself which of them changed.
             for (auto& [path, scan] : i.files)
                 scan = todo_scan({ "a" }, { "x/y" }, { false });
         }, paths },
        { "the library's files change", [](app::indexes::TodoIndex& i) { i.files.insert_or_assign("/nb/c.md", todo_scan({ "b" }, {}, {})); },
            { "/nb/c.md", "/nb/b.md", "/nb/a.md" } },
        { "a scan of a file outside the library", [](app::indexes::TodoIndex& i) { i.files.insert_or_assign("/elsewhere/x.md", todo_scan({ "a" }, { "Far" }, { false })); }, paths },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        app::indexes::TodoIndex kept;
        start(kept);
        // This first rebuild gives the index something to keep. Without it the second would start
        // from nothing and prove no more than the one it is compared with.
        app::indexes::rebuild_index(kept, library(paths));
        c.change(kept);
        // The same notebook read again: new records, the same files.
        app::indexes::rebuild_index(kept, library(c.library_after));
        app::indexes::TodoIndex whole;
        // Gets the same scans but none of the derived lists, so its rebuild makes everything anew
        // and serves as the measure.
        whole.files = kept.files;
        app::indexes::rebuild_index(whole, library(c.library_after));
        EXPECT_TRUE(Derived(kept) == Derived(whole));
        // A further change over the same library still agrees.
        kept.files.insert_or_assign("/nb/b.md", todo_scan({ "c", "a" }, { "Home" }, { false }));
        whole.files = kept.files;
        // Rebuilds once more after a change to a single file, to show that what the rebuild before
        // kept for itself was still right and not only its visible lists.
        app::indexes::rebuild_index(kept, library(c.library_after));
        app::indexes::TodoIndex again;
        again.files = kept.files;
        app::indexes::rebuild_index(again, library(c.library_after));
        EXPECT_TRUE(Derived(kept) == Derived(again));
    }
}

TEST(NotebookIndexes, AnUpdateForTheFilesOfAScanAnswerEqualsAWholeRebuild)
{
    std::vector<TreeEntry> entries;
    for (auto const* path : { "/nb/a.md", "/nb/b.md", "/nb/c.md", "/nb/d.tovra", "/nb/e.md" })
        entries.push_back(note_entry(path));
    auto const notebooks = one_notebook(std::move(entries));
    // Neither b.md nor e.md has a scan yet, which lets an answer add files between the scanned
    // ones and after the last.
    auto start = [](app::indexes::TodoIndex& index) {
        index.files.insert_or_assign("/nb/a.md", todo_scan({ "b", "c", "a" }, { "Work" }, { false, true }));
        index.files.insert_or_assign("/nb/c.md", todo_scan({ "a", "b" }, {}, { false }));
        index.files.insert_or_assign("/nb/d.tovra", scan_of({ "a", "d" }, {}, { { mindmap::NodeKey { 7 }, "a" } }));
    };
    struct Case {
        char const* name;
        std::function<void(app::indexes::TodoIndex&)> answer;
        // The files the answer is about. They may come in any order, be named twice, be unchanged
        // or have no scan, and the result must not depend on it.
        std::vector<Path> named;
    };
    std::vector<Case> const cases {
        { "new scans before, between and after the others", [](app::indexes::TodoIndex& i) {
             i.files.insert_or_assign("/nb/b.md", todo_scan({ "a", "c" }, { "work/home" }, { false }));
             i.files.insert_or_assign("/nb/e.md", todo_scan({ "a" }, { "WORK" }, { true, false }));
         }, { "/nb/e.md", "/nb/b.md" } },
        { "a scan replaced: links, todos and tags", [](app::indexes::TodoIndex& i) { i.files.insert_or_assign("/nb/a.md", todo_scan({ "e" }, { "Travel" }, { false })); },
            { "/nb/a.md" } },
        { "todos gone", [](app::indexes::TodoIndex& i) { i.files.insert_or_assign("/nb/c.md", todo_scan({ "a", "b" }, {}, {})); }, { "/nb/c.md" } },
        { "a scan removed", [](app::indexes::TodoIndex& i) { i.files.erase("/nb/a.md"); }, { "/nb/a.md" } },
        { "a map's scan replaced", [](app::indexes::TodoIndex& i) { i.files.insert_or_assign("/nb/d.tovra", scan_of({ "c" }, {}, { { mindmap::NodeKey { 9 }, "c" } })); },
            { "/nb/d.tovra" } },
        { "a file named twice, one unchanged, one without a scan", [](app::indexes::TodoIndex& i) { i.files.insert_or_assign("/nb/c.md", todo_scan({ "d" }, { "Home" }, { false })); },
            { "/nb/c.md", "/nb/a.md", "/nb/c.md", "/nb/b.md" } },
        { "a file outside the library", [](app::indexes::TodoIndex& i) { i.files.insert_or_assign("/elsewhere/x.md", todo_scan({ "a" }, { "Far" }, { false })); },
            { "/elsewhere/x.md" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        app::indexes::TodoIndex kept;
        start(kept);
        app::indexes::rebuild_index(kept, notebooks);
        // The scans are stored first and the update is told afterwards, as it reads the new state
        // of the named files from the index.
        c.answer(kept);
        // True means that the update did the work and no rebuild is needed. The result is then
        // held against a rebuild from nothing.
        EXPECT_TRUE(app::indexes::update_index(kept, notebooks, c.named));
        app::indexes::TodoIndex whole;
        whole.files = kept.files;
        app::indexes::rebuild_index(whole, notebooks);
        EXPECT_TRUE(Derived(kept) == Derived(whole));
        // A rebuild after the update finds nothing more to do.
        app::indexes::rebuild_index(kept, notebooks);
        EXPECT_TRUE(Derived(kept) == Derived(whole));
    }
    // Over other notebooks, or before any rebuild, only a rebuild will do.
    app::indexes::TodoIndex index;
    // Nothing has been derived yet, so there is no list the named file could be changed in.
    EXPECT_FALSE(app::indexes::update_index(index, notebooks, { "/nb/a.md" }));
    app::indexes::rebuild_index(index, notebooks);
    // The file is the same, but the lists were made over another record with more files, so
    // changing one file's part would leave the rest wrong.
    EXPECT_FALSE(app::indexes::update_index(index, one_notebook({ note_entry("/nb/a.md") }), { "/nb/a.md" }));
}

TEST(NotebookIndexes, AFileInTwoNestedNotebooksCountsInEachAlsoAfterAChange)
{
    // The same path is listed by the outer and by the inner notebook, while the index holds one
    // scan for it.
    std::vector<app::indexes::SharedNotebook> const nested {
        std::make_shared<library::NotebookIndex const>(library::NotebookIndex { "/nb", { note_entry("/nb/sub/a.md") } }),
        std::make_shared<library::NotebookIndex const>(library::NotebookIndex { "/nb/sub", { note_entry("/nb/sub/a.md") } }),
    };
    app::indexes::TodoIndex index;
    index.files.insert_or_assign("/nb/sub/a.md", todo_scan({ "b" }, {}, { false }));
    app::indexes::rebuild_index(index, nested);
    // A single scan changes, but both places made from it have to follow. If only the first were
    // updated, the old link "b" would stay behind in the other.
    index.files.insert_or_assign("/nb/sub/a.md", todo_scan({ "c" }, {}, { false, false }));
    app::indexes::rebuild_index(index, nested);
    EXPECT_EQ(index.notes_with_todos.size(), 2u);
    // One link in the file counts once for each notebook that lists it, so two rows are expected
    // from one scan.
    EXPECT_EQ(index.backlinks_to("c").size(), 2u);
    EXPECT_TRUE(index.backlinks_to("b").empty());
}

TEST(NotebookIndexes, ARebuildInStepsWithScansChangingBetweenThemEqualsAWholeRebuild)
{
    std::vector<TreeEntry> entries;
    for (auto const* path : { "/nb/a.md", "/nb/b.md", "/nb/c.md", "/nb/d.tovra", "/nb/e.md", "/nb/f.md" })
        entries.push_back(note_entry(path));
    // A smaller notebook for the rebuild before, so the lists in use differ from those under
    // construction and a mix of the two would be seen.
    auto const before = one_notebook({ note_entry("/nb/a.md"), note_entry("/nb/b.md") });
    auto const notebooks = one_notebook(std::move(entries));
    // Files c.md and f.md have no scan at first: one lies among the first three to be made, the
    // other is the last.
    auto start = [](app::indexes::TodoIndex& index) {
        index.files.insert_or_assign("/nb/a.md", todo_scan({ "b", "c" }, { "Work" }, { false, true }));
        index.files.insert_or_assign("/nb/b.md", todo_scan({ "a" }, { "work/home" }, { false }));
        index.files.insert_or_assign("/nb/e.md", todo_scan({ "a", "e" }, { "Travel" }, { true }));
        index.files.insert_or_assign("/nb/d.tovra", scan_of({ "a" }, {}, { { mindmap::NodeKey { 7 }, "a" } }));
    };
    struct Case {
        char const* name;
        // Between the steps, after the first three files are made.
        std::function<void(app::indexes::TodoIndex&)> change;
        std::vector<Path> named; // to `app::indexes::update_index`
    };
    std::vector<Case> const cases {
        { "a file made already gets a new scan", [](app::indexes::TodoIndex& i) { i.files.insert_or_assign("/nb/b.md", todo_scan({ "e" }, { "Home" }, { false, false })); },
            { "/nb/b.md" } },
        { "a file made already gets its first scan", [](app::indexes::TodoIndex& i) { i.files.insert_or_assign("/nb/c.md", todo_scan({ "a" }, { "work" }, { false })); },
            { "/nb/c.md" } },
        { "a file made already loses its scan", [](app::indexes::TodoIndex& i) { i.files.erase("/nb/a.md"); }, { "/nb/a.md" } },
        { "a file still to make gets a new scan", [](app::indexes::TodoIndex& i) { i.files.insert_or_assign("/nb/e.md", todo_scan({ "b" }, { "WORK" }, { false })); },
            { "/nb/e.md" } },
        { "answers for files on both sides", [](app::indexes::TodoIndex& i) {
             i.files.insert_or_assign("/nb/a.md", todo_scan({ "f" }, {}, {}));
             i.files.insert_or_assign("/nb/f.md", todo_scan({ "a" }, { "Work/Desk" }, { false }));
         }, { "/nb/f.md", "/nb/a.md" } },
        { "a todo checked from a list", [](app::indexes::TodoIndex& i) {
             auto& scan = i.files.at("/nb/a.md");
             // The list is shared and constant, so the change is made on a copy and the scan is
             // given the new list; whoever still holds the old one keeps it unchanged.
             auto todos = *scan.todos;
             todos[0].checked = true;
             scan.todos = std::make_shared<std::vector<library::todos::Todo> const>(std::move(todos));
             app::indexes::scan_changed(i, "/nb/a.md");
         }, {} },
        { "a scan of a file outside the library", [](app::indexes::TodoIndex& i) { i.files.insert_or_assign("/elsewhere/x.md", todo_scan({ "a" }, { "Far" }, { false })); },
            { "/elsewhere/x.md" } },
    };
    // Both ways of treating scans of files the library doesn't list are run with each case, since
    // the last case adds such a scan during the rebuild.
    for (auto unlisted : { app::indexes::Unlisted::Count, app::indexes::Unlisted::Drop }) {
        for (auto const& c : cases) {
            SCOPED_TRACE(c.name);
            app::indexes::TodoIndex stepped;
            start(stepped);
            app::indexes::rebuild_index(stepped, before);
            // A copy of what the first rebuild derived, to compare with while the next one is half
            // done.
            auto const lists_before = Derived(stepped);
            app::indexes::start_rebuild(stepped, notebooks);
            // Six files are to be made: three here, two in the next step and the one left in the
            // last. A step is done only when no file remains, so the first two return false.
            EXPECT_FALSE(app::indexes::rebuild_step(stepped, 3, unlisted).done);
            c.change(stepped);
            // Succeeds while a rebuild is under way: a file already made has to be made again from
            // its new scan, while one still to come is read from the index when its turn comes.
            EXPECT_TRUE(app::indexes::update_index(stepped, notebooks, c.named));
            // The lists of the last rebuild stay in use until the last step.
            EXPECT_TRUE(Derived(stepped) == lists_before);
            EXPECT_FALSE(app::indexes::rebuild_step(stepped, 2, unlisted).done);
            EXPECT_TRUE(app::indexes::rebuild_step(stepped, 2, unlisted).done);
            EXPECT_FALSE(stepped.building);
            EXPECT_TRUE(app::indexes::built_over(stepped, notebooks));
            // With Drop the scan itself leaves the index, not just its rows, so the store of scans
            // doesn't keep files of no notebook.
            if (unlisted == app::indexes::Unlisted::Drop)
                EXPECT_FALSE(stepped.files.contains("/elsewhere/x.md"));
            app::indexes::TodoIndex whole;
            // Copied after the last step, so that with Drop the comparison also starts without the
            // scan outside the library.
            whole.files = stepped.files;
            app::indexes::rebuild_index(whole, notebooks);
            EXPECT_TRUE(Derived(stepped) == Derived(whole));
        }
    }
}

TEST(NotebookIndexes, AStepGivesTheFilesWhoseScanIsMissingOrOlderAndARebuildReplacesTheOneUnderWay)
{
    // A record whose file time is a number of minutes after a fixed zero, so a scan's age can be
    // compared without real files.
    auto entry = [](Path path, int minutes) {
        auto made = note_entry(std::move(path));
        std::get<TreeEntry::File>(made.value).modified = library::Time {} + std::chrono::minutes(minutes);
        return made;
    };
    auto const notebooks = one_notebook({ entry("/nb/a.md", 1), entry("/nb/b.md", 2), entry("/nb/c.md", 3), entry("/nb/d.md", 4) });
    app::indexes::TodoIndex index;
    auto scan = todo_scan({}, {}, { false });
    // The same scan, dated minute 1, serves two files: it is up to date for a.md, also of minute
    // 1, and too old for b.md of minute 2.
    scan.modified = library::Time {} + std::chrono::minutes(1);
    index.files.insert_or_assign("/nb/a.md", scan); // up to date
    index.files.insert_or_assign("/nb/b.md", scan); // older than its file
    index.scanning.insert("/nb/d.md"); // being scanned
    // Starts over another notebook and is never finished. Its only use is to be replaced by the
    // start below.
    app::indexes::start_rebuild(index, one_notebook({ note_entry("/nb/z.md") }));
    auto const replaced = index.building->number;
    app::indexes::start_rebuild(index, notebooks);
    // The new number is what tells a step meant for the first rebuild from one meant for the
    // second.
    EXPECT_NE(index.building->number, replaced);
    // The limit of ten exceeds the four files, so one step finishes the rebuild and names all
    // files that need a scan.
    auto step = app::indexes::rebuild_step(index, 10, app::indexes::Unlisted::Drop);
    EXPECT_TRUE(step.done);
    std::vector<std::string> stale;
    for (auto const& file : step.stale)
        stale.push_back(file.path.string());
    // File c.md has no scan at all and b.md an old one. File d.md has none either, but it is being
    // scanned already, and naming it would start the same work twice.
    EXPECT_EQ(stale, (std::vector<std::string> { "/nb/b.md", "/nb/c.md" }));
    // A note's name counts as soon as the library lists the file, even before its scan arrives;
    // names from the replaced rebuild must not remain.
    EXPECT_TRUE(index.is_note_name("d"));
    EXPECT_FALSE(index.is_note_name("z"));
}

// Runs the application on a real temporary notebook without a window. Tests change files on disk
// and then either let all tasks finish with settle() or take the messages out with a probe and
// hand them on one by one, which shows the states in between. The folder is declared first, so it
// is still there when the application is destroyed.
struct LiveNotebook : testing::Test {
    test::TempDir dir;
    app::App app;
    Path notebook;

    LiveNotebook()
    {
        app.settings.onboarded = true;
        notebook = dir / "Notebook";
        std::filesystem::create_directories(notebook);
        app.settings.notebooks.push_back(settings::Notebook { "", notebook });
    }
    void write(Path const& path, std::string const& text, int age_seconds = 10)
    {
        test::write_file(path, text);
        // Distinct times however fast the test runs, so a change is always seen.
        static int tick = 0;
        // The age sets the order in lists that put the newest first, and the growing milliseconds
        // keep two writes of the same age apart. The third write with an age of ten seconds is
        // dated 9.997 seconds back.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(age_seconds) + std::chrono::milliseconds(++tick));
    }
    void changed(std::vector<Path> paths)
    {
        // Goes through the application's own message for changed files and waits until the reads,
        // scans and loads it causes are done, so tests can look at the indexes right after.
        auto shared = std::make_shared<std::vector<Path> const>(std::move(paths));
        (void)test::settle(app, app.update(app::Message(app::msg::NotebookFilesChanged { { notebook, shared } })));
    }
    // Merges a notebook read and the steps that follow it, each in its own update, and
    // gives what else their tasks end in, unanswered.
    std::vector<app::Message> merge_read(app::Message read)
    {
        // Two piles: messages that carry on the index work are applied until none is left, and all
        // others are only collected. So scans and loads have been asked for when this returns, but
        // their answers are not yet known to the application.
        std::vector<app::Message> out;
        std::vector<app::Message> due;
        due.push_back(std::move(read));
        while (!due.empty()) {
            // Moved out before the entry is removed, because applying it may add further messages
            // to the same pile.
            auto next = std::move(due.back());
            due.pop_back();
            for (auto& m : test::TaskProbe(app.update(std::move(next))).messages())
                (m.kind() == app::MessageKind::NotebookIndexesDue ? due : out).push_back(std::move(m));
        }
        return out;
    }
    // In the order of the index, which follows the library, so tests can check the order as well
    // as the names.
    std::vector<std::string> names_with_todos() const
    {
        std::vector<std::string> names;
        for (auto const& note : app.todo_index.notes_with_todos)
            names.push_back(note.name);
        return names;
    }
};

TEST_F(LiveNotebook, IndexesFollowWritesRenamesDeletionsAndNewFolders)
{
    write(notebook / "Home.md", "# Home\n\n- [ ] Water plants #garden\n\n[[Ideas]]\n");
    write(notebook / "Ideas.md", "# Ideas\n\n#thinking\n");
    (void)test::settle(app, app.load_notebooks());
    // Asserted first: without a library the checks below would fail for a reason of their own.
    ASSERT_TRUE(app.library);
    EXPECT_EQ(names_with_todos(), std::vector<std::string> { "Home" });
    EXPECT_EQ(app.todo_index.backlinks_to("ideas").size(), 1u);
    EXPECT_EQ(app.todo_index.tag_counts.at("thinking"), 1u);
    EXPECT_EQ(app.file_summaries.size(), 2u);
    // Each file asked for has been answered. A mark left here would keep that file from being
    // asked for again.
    EXPECT_TRUE(app.todo_index.scanning.empty());
    EXPECT_TRUE(app.todo_index.scanned_once);

    // Written: the new todo is found, the old link is gone.
    write(notebook / "Ideas.md", "# Ideas\n\n- [ ] Sketch\n- [x] Done\n", 5);
    changed({ notebook / "Ideas.md" });
    // The library lists the newest first.
    EXPECT_EQ(names_with_todos(), (std::vector<std::string> { "Ideas", "Home" }));
    // Of the two items just written one is checked, so only "Sketch" counts.
    EXPECT_EQ(app.todo_index.notes_with_todos[0].unchecked, 1u);
    // The entry itself must be gone, not stand at zero, or the tag would still be offered in lists
    // made from the counts.
    EXPECT_EQ(app.todo_index.tag_counts.count("thinking"), 0u);

    // Renamed: the old path leaves every index, the new one joins.
    std::filesystem::rename(notebook / "Home.md", notebook / "House.md");
    // Both names are reported, the one that no longer exists and the new one, as a rename is seen
    // as a file gone and a file come.
    changed({ notebook / "Home.md", notebook / "House.md" });
    EXPECT_EQ(app.todo_index.files.count(notebook / "Home.md"), 0u);
    EXPECT_TRUE(app.todo_index.scan(notebook / "House.md"));
    EXPECT_FALSE(app.file_summaries.find(notebook / "Home.md"));
    EXPECT_TRUE(app.file_summaries.find(notebook / "House.md"));

    // Deleted: its todos go from the list.
    std::filesystem::remove(notebook / "Ideas.md");
    changed({ notebook / "Ideas.md" });
    EXPECT_EQ(names_with_todos(), std::vector<std::string> { "House" });
    // Only House.md is left: the summaries drop a deleted file just as the index does.
    EXPECT_EQ(app.file_summaries.size(), 1u);

    // A new folder with a note in it.
    std::filesystem::create_directories(notebook / "Trips");
    write(notebook / "Trips" / "Rome.md", "- [ ] Book train #travel\n", 3);
    // Names the folder and not the note in it, so the application has to look inside to find
    // Rome.md.
    changed({ notebook / "Trips" });
    // Rome is dated three seconds back and comes first; House keeps the time Home was written
    // with, ten seconds back, since renaming doesn't change it.
    EXPECT_EQ(names_with_todos(), (std::vector<std::string> { "Rome", "House" }));
    EXPECT_EQ(app.todo_index.tag_counts.at("travel"), 1u);
    EXPECT_TRUE(app.file_summaries.find(notebook / "Trips" / "Rome.md"));
}

TEST_F(LiveNotebook, AnUnchangedReadStartsNoScanAndNoLoad)
{
    write(notebook / "a.md", "- [ ] one\n");
    (void)test::settle(app, app.load_notebooks());
    // The probe runs the task and gives its messages without applying them, so the read has been
    // made but the application hasn't seen it yet.
    auto again = test::TaskProbe(app.load_notebook(notebook)).messages();
    ASSERT_EQ(again.size(), 1u);
    auto after = merge_read(std::move(again.front()));
    // Counts the answers to scans and to loads of summaries. The file's time hasn't changed since
    // the first load, so neither may have been asked for.
    auto scans_or_loads = std::count_if(after.begin(), after.end(),
        [](auto const& m) { return m.kind() == app::MessageKind::TodosScanned || m.kind() == app::MessageKind::LibraryChanged; });
    EXPECT_EQ(scans_or_loads, 0);
}

TEST_F(LiveNotebook, AFailedJobClearsEveryRequestedMarkAndAsksForNothingAtOnce)
{
    write(notebook / "a.md", "- [ ] one\n");
    auto read = test::TaskProbe(app.load_notebook(notebook)).messages();
    ASSERT_EQ(read.size(), 1u);
    // The read's own scan and load are left unanswered: both jobs "fail".
    (void)merge_read(std::move(read.front()));
    // Both marks must be set before the failure is played, or finding them cleared afterwards
    // would prove nothing.
    ASSERT_TRUE(app.todo_index.scanning.contains(notebook / "a.md"));
    ASSERT_TRUE(app.file_summaries.is_loading(notebook / "a.md"));
    // The answer names the file that was asked for but brings no scan of it, which is how a failed
    // job looks. The same is done for the summaries on the next line.
    auto scan_answer = app::opening::notebook_scanned(app, library::todos::NotebookScan { { notebook / "a.md" }, {} });
    auto load_answer = app::opening::library_changed(app, library::search::IndexLoad { { notebook / "a.md" }, {} });
    // No new task may follow from the failure itself; a file that can't be read would otherwise be
    // asked for again without end.
    EXPECT_TRUE(test::TaskProbe(std::move(scan_answer)).messages().empty());
    EXPECT_TRUE(test::TaskProbe(std::move(load_answer)).messages().empty());
    EXPECT_TRUE(app.todo_index.scanning.empty());
    EXPECT_FALSE(app.file_summaries.is_loading(notebook / "a.md"));
    // The next read asks for them again.
    (void)test::settle(app, app.load_notebook(notebook));
    // Now the scan is there, which shows that clearing the mark was enough for the next read to
    // ask for the file again.
    EXPECT_TRUE(app.todo_index.scan(notebook / "a.md"));
    EXPECT_TRUE(app.file_summaries.find(notebook / "a.md"));
}

TEST_F(LiveNotebook, AReadsTodoIndexAndSummariesFollowInUpdatesOfTheirOwn)
{
    write(notebook / "a.md", "- [ ] one\n");
    auto read = test::TaskProbe(app.load_notebook(notebook)).messages();
    ASSERT_EQ(read.size(), 1u);
    // The revision changes when new lists are put in place, so it shows below at which update that
    // happens.
    auto const revision = app.todo_index.revision;
    auto after_read = test::TaskProbe(app.update(std::move(read.front()))).messages();
    ASSERT_TRUE(app.library);
    // The library is there after the read's own update, but the index is untouched and no scan or
    // load has been asked for; that work waits in messages.
    EXPECT_EQ(app.todo_index.revision, revision);
    EXPECT_TRUE(app.todo_index.scanning.empty());
    EXPECT_FALSE(app.file_summaries.is_loading(notebook / "a.md"));
    using Step = app::msg::NotebookIndexesDue::Step;
    // Finds the message for one step of the index work and moves it out of the list, or gives
    // nothing if that step isn't among them. What remains in its place must not be used again.
    auto due = [](std::vector<app::Message>& messages, Step step) {
        auto found = std::find_if(messages.begin(), messages.end(), [&](auto const& m) {
            auto const* due = m.template get_if<app::msg::NotebookIndexesDue>();
            return due && due->step == step;
        });
        return found == messages.end() ? std::optional<app::Message>() : std::optional(std::move(*found));
    };
    auto index_step = due(after_read, Step::TodoIndex);
    ASSERT_TRUE(index_step);

    // The index is made a few files an update, in steps of their own, and only its last
    // step puts it in place; the summaries follow.
    auto after_index = test::TaskProbe(app.update(std::move(*index_step))).messages();
    // This update has only begun the rebuild, so the old lists are still the ones in use.
    EXPECT_EQ(app.todo_index.revision, revision);
    auto summaries_step = due(after_index, Step::Summaries);
    ASSERT_TRUE(summaries_step);
    auto files_step = due(after_index, Step::TodoIndexFiles);
    // Each update may ask for one more, so the messages are followed until none comes. The limit
    // of ten keeps a chain that never ends from hanging the test; the check after the loop then
    // fails.
    for (int steps = 0; files_step && steps < 10; ++steps) {
        auto after_files = test::TaskProbe(app.update(std::move(*files_step))).messages();
        files_step = due(after_files, Step::TodoIndexFiles);
    }
    EXPECT_FALSE(files_step);
    EXPECT_NE(app.todo_index.revision, revision);
    // The scan is asked for while the index is being made, since that is where files without an
    // up-to-date scan are found. The summaries still wait for their own message.
    EXPECT_TRUE(app.todo_index.scanning.contains(notebook / "a.md"));
    EXPECT_FALSE(app.file_summaries.is_loading(notebook / "a.md"));
    (void)test::TaskProbe(app.update(std::move(*summaries_step))).messages();
    // Only the summaries' own step asks for the load, so its cost falls into an update separate
    // from those of the index.
    EXPECT_TRUE(app.file_summaries.is_loading(notebook / "a.md"));
}

}
