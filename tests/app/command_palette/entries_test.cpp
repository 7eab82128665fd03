/*
 * Checks how the palette's document and folder rows are made from notebooks built in memory, whose
 * paths need not exist. Small builders make the tree entries and notebooks, from_library turns
 * them into a palette in one go, and the tests compare its titles, details, recents and rows. The
 * same result is the yardstick for update_library_entries, which carries a LibraryEntries from one
 * library to the next and may take over lists that entries_ahead made beforehand. There a
 * notebook's pointer matters as much as its content: the same pointer means not read again, a new
 * one with equal content means read again. The last tests cover the folder rows and the choice of
 * journal folders.
 */
#include "app/command_palette/model/entries.hpp"

#include "app/command_palette/model/model.hpp"
#include "app/sidebar/model/lookups.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace app::command_palette;
using app::indexes::LibraryModel;
using app::indexes::SharedNotebook;
using library::DocumentKind;
using library::Path;
using library::TreeEntry;

namespace {

// One name fills both of the entry's name fields. It is given apart from the path, so a test can
// rename a document without moving it.
TreeEntry file(Path path, std::string name, DocumentKind kind = DocumentKind::Note)
{
    return { TreeEntry::File { std::move(path), name, name, {}, kind } };
}

// The name is read before the path is moved from; the other way round it would come out of an
// emptied path.
TreeEntry folder(Path path, std::vector<TreeEntry> children)
{
    auto name = path.filename().string();
    return { TreeEntry::Folder { std::move(path), std::move(name), std::move(children), 0 } };
}

// Each call makes a new object, so two calls with equal arguments stand for a notebook read twice.
// No name is set, which leaves the folder to supply the label.
app::indexes::SharedNotebook notebook(Path folder, std::vector<TreeEntry> tree)
{
    return std::make_shared<library::NotebookIndex const>(library::NotebookIndex { std::move(folder), std::move(tree) });
}

// Goes through entries in their stored order, not through rows, so neither the filter nor the
// recent files change it. The same holds for titles below.
std::vector<std::string> details(CommandPalette const& palette)
{
    std::vector<std::string> out;
    for (auto const& entry : palette.entries)
        out.push_back(entry.detail);
    return out;
}

std::vector<std::string> titles(CommandPalette const& palette)
{
    std::vector<std::string> out;
    for (auto const& entry : palette.entries)
        out.push_back(entry.title);
    return out;
}

// The paths are given newest first: the first gets hour 1000, the second 999, and so on. No two
// times are equal, so the order is never left to a tie.
settings::Settings recent(std::vector<Path> paths)
{
    settings::Settings settings;
    auto time = settings::Time {} + std::chrono::hours(1000);
    for (auto& path : paths) {
        settings.recent.push_back({ std::move(path), time });
        time -= std::chrono::hours(1);
    }
    return settings;
}

auto const no_boards = [](Path const&) { return false; };
auto const MODE = PaletteMode::of(PaletteMode::Tag::OpenInNewPane);

}

// With one notebook its name would say nothing, so a file at the top shows its kind and a deeper
// one its folders, as in "Projects/2024". With two, the notebook's name leads: "Work", or "Work /
// Plans" for a file in a folder.
TEST(PaletteDocumentEntries, DetailsNameTheFolderOrTheKind)
{
    app::indexes::LibraryModel one;
    one.notebooks = { notebook("/nb/Work",
        { file("/nb/Work/todo.md", "todo"), file("/nb/Work/plan.tovra", "plan", DocumentKind::Map), file("/nb/Work/board.md", "board"),
            folder("/nb/Work/Projects", { folder("/nb/Work/Projects/2024", { file("/nb/Work/Projects/2024/q1.md", "q1") }) }) }) };
    // The tree has board.md as a plain note. Only this lookup makes it a board, which changes both
    // its detail and its icon.
    auto const boards = [](Path const& p) { return p == Path("/nb/Work/board.md"); };
    auto palette = from_library(&one, boards, {}, MODE);
    EXPECT_EQ(titles(palette), (std::vector<std::string> { "todo", "plan", "board", "q1" }));
    EXPECT_EQ(details(palette), (std::vector<std::string> { "Note", "Map", "Board", "Projects/2024" }));
    EXPECT_EQ(palette.entries[1].icon, Icon::MindMap);
    EXPECT_EQ(palette.entries[2].icon, Icon::Board);
    EXPECT_EQ(palette.entries[3].icon, Icon::Note);
    EXPECT_EQ(palette.entries[0].key, "todo");

    app::indexes::LibraryModel two;
    two.notebooks = { notebook("/nb/Work", { file("/nb/Work/a.md", "a"), folder("/nb/Work/Plans", { file("/nb/Work/Plans/b.md", "b") }) }),
        notebook("/nb/Home", { file("/nb/Home/c.md", "c") }) };
    EXPECT_EQ(details(from_library(&two, no_boards, {}, MODE)), (std::vector<std::string> { "Work", "Work / Plans", "Home" }));
}

// The folder label that the sidebar and the palette show, for names that are not UTF-8
// (a byte that is not shows as U+FFFD, never dropped or passed on) and for a notebook at
// the root, whose folder has no name of its own (its path stands for it, never nothing).
TEST(PaletteDocumentEntries, FolderLabelsOfOddNames)
{
    // "W\xF6rk" and "Pl\xE9ns" are Latin-1, not UTF-8.
    std::vector<app::indexes::SharedNotebook> const notebooks { notebook("/", { file("/top.md", "top"), folder("/Plans", { file("/Plans/b.md", "b") }) }),
        notebook("/nb/W\xF6rk", { file("/nb/W\xF6rk/a.md", "a"), folder("/nb/W\xF6rk/Sub", { file("/nb/W\xF6rk/Sub/s.md", "s") }) }),
        notebook("/nb/Home", { folder("/nb/Home/Pl\xE9ns", { file("/nb/Home/Pl\xE9ns/p.md", "p") }) }) };
    struct Case {
        Path path;
        std::string label;
    };
    // A hex escape in a literal takes in every hex digit after it. These names work because "r"
    // and "n" are not hex digits; a new one with a letter from a to f there would need the literal
    // split.
    Case const cases[] {
        { "/top.md", "/" },
        { "/Plans/b.md", "/ / Plans" },
        { "/nb/W\xF6rk/a.md", "W\uFFFDrk" },
        { "/nb/W\xF6rk/Sub/s.md", "W\uFFFDrk / Sub" },
        { "/nb/Home/Pl\xE9ns/p.md", "Home / Pl\uFFFDns" },
    };
    app::indexes::LibraryModel library;
    library.notebooks = notebooks;
    auto const palette = from_library(&library, no_boards, {}, MODE);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path.string());
        // The sidebar's label and the palette's detail are held against the same text, so a change
        // to one alone fails here.
        EXPECT_EQ(app::sidebar::folder_label(notebooks, c.path, app::sidebar::NotebookName::Shown), c.label);
        // Found by path, as titles need not be unique. Entries with another action give a null
        // pointer and are passed over.
        auto const entry = std::find_if(palette.entries.begin(), palette.entries.end(), [&](PaletteEntry const& e) {
            auto const* open = std::get_if<OpenDocument>(&e.action);
            return open && open->path == c.path;
        });
        // Has to stop the test, because the next line dereferences the iterator.
        ASSERT_NE(entry, palette.entries.end());
        EXPECT_EQ(entry->detail, c.label);
    }
    // A folder's detail is the label of the folder it lies in.
    EXPECT_EQ(folder_entry(notebooks, "/Plans").detail, "/");
    EXPECT_EQ(folder_entry(notebooks, "/nb/W\xF6rk/Sub").detail, "W\uFFFDrk");
}

TEST(PaletteDocumentEntries, RecentDocumentsLeadAndOutsidersComeLast)
{
    app::indexes::LibraryModel library;
    library.notebooks = { notebook("/nb/Work", { file("/nb/Work/a.md", "a"), file("/nb/Work/b.md", "b") }) };
    // The outside file is the newer of the two, so it has to lead the rows even though its entry
    // is the last.
    auto settings = recent({ "/elsewhere/Trip Plan.tovra", "/nb/Work/b.md" });
    auto palette = from_library(&library, no_boards, settings, MODE);
    EXPECT_EQ(titles(palette), (std::vector<std::string> { "a", "b", "Trip Plan" }));
    EXPECT_EQ(palette.entries[2].detail, "/elsewhere");
    // Recents are indexes into entries, newest first: Trip Plan is entry 2 and b is entry 1. The
    // rows start with these and go on with what is left, here a at 0, so no document shows twice.
    EXPECT_EQ(palette.recents, (std::vector<std::size_t> { 2, 1 }));
    EXPECT_EQ(palette.rows, (std::vector<std::size_t> { 2, 1, 0 }));
    // The outside file counts as well: two from the notebook and one recent.
    EXPECT_EQ(palette.base_count, 3u);

    // Nested notebooks list a file twice; its recent row points at the later entry.
    app::indexes::LibraryModel nested;
    // Entry 0 is x.md as seen from "/nb" and entry 1 the same file from "/nb/Inner". Both stay,
    // and the recent path resolves to 1.
    nested.notebooks = { notebook("/nb", { folder("/nb/Inner", { file("/nb/Inner/x.md", "x") }) }), notebook("/nb/Inner", { file("/nb/Inner/x.md", "x") }) };
    auto twice = from_library(&nested, no_boards, recent({ "/nb/Inner/x.md" }), MODE);
    EXPECT_EQ(twice.entries.size(), 2u);
    EXPECT_EQ(twice.recents, (std::vector<std::size_t> { 1 }));
}

// Entries brought up to a changed library, file by file, are those a fresh build gives.
TEST(PaletteDocumentEntries, UpdatedEntriesEqualFreshOnes)
{
    // Builds the notebook anew on each call, so every use below has its own pointer. Extra entries
    // go to the end of the tree, after the Projects folder.
    auto const work = [](std::vector<TreeEntry> extra) {
        std::vector<TreeEntry> tree { file("/nb/Work/todo.md", "todo"), file("/nb/Work/plan.tovra", "plan", DocumentKind::Map),
            folder("/nb/Work/Projects", { file("/nb/Work/Projects/q1.md", "q1"), file("/nb/Work/Projects/q2.md", "q2") }) };
        for (auto& entry : extra)
            tree.push_back(std::move(entry));
        return notebook("/nb/Work", std::move(tree));
    };
    auto const home = notebook("/nb/Home", { file("/nb/Home/list.md", "list") });
    auto const renamed = notebook("/nb/Work", { file("/nb/Work/todo.md", "todo list"), file("/nb/Work/plan.tovra", "plan", DocumentKind::Map) });
    auto const q1_board = [](Path const& p) { return p == Path("/nb/Work/Projects/q1.md"); };
    auto const garden = notebook("/nb/Garden", { file("/nb/Garden/todo.md", "todo"), folder("/nb/Garden/Beds", { file("/nb/Garden/Beds/todo.md", "todo") }) });
    // The same folder and files as Work under a name from the settings, so only what is made from
    // the notebook's name may differ.
    auto const office = std::make_shared<library::NotebookIndex const>(library::NotebookIndex { "/nb/Work", work({})->tree, 0, "Office" });
    // Its folder lies inside Work, so with both open q1 and q2 are listed by each of them.
    auto const inner = notebook("/nb/Work/Projects", { file("/nb/Work/Projects/q1.md", "q1"), file("/nb/Work/Projects/q2.md", "q2") });
    // One recent file that no notebook holds and one from Work. When the renamed notebook drops
    // q2, that file too becomes an outside one.
    auto const outside = recent({ "/elsewhere/loose.md", "/nb/Work/Projects/q2.md" });
    // Notebooks not read again between steps: their lists are kept whole.
    auto const still = work({});
    auto const home_todo = notebook("/nb/Home", { file("/nb/Home/list.md", "list"), file("/nb/Home/todo.md", "todo") });
    // The state of the library at one moment. The count of boards matters where a notebook keeps
    // its pointer: nothing else tells that a note in it became a board, so that case counts 0, 1,
    // 2. Cases that build the notebook anew can leave it at 0.
    struct Step {
        std::vector<app::indexes::SharedNotebook> notebooks;
        app::command_palette::BoardLookup is_board;
        settings::Settings settings;
        // The caller's count of board changes.
        std::size_t boards { 0 };
    };
    struct Case {
        char const* name;
        std::vector<Step> steps;
    };
    // The first step of a case builds from nothing, and each later one starts from what the step
    // before left behind. A new kind of change therefore needs at least two steps to be tested.
    Case const cases[] = {
        { "the same notebook read again", { { { work({}) }, no_boards, {} }, { { work({}) }, no_boards, {} } } },
        { "a file added and one gone", { { { work({}) }, no_boards, {} }, { { work({ file("/nb/Work/new.md", "new") }) }, no_boards, {} },
            { { work({}) }, no_boards, {} } } },
        { "a file renamed, others removed", { { { work({}) }, no_boards, {} }, { { renamed }, no_boards, {} } } },
        { "a note became a board and back", { { { work({}) }, no_boards, {} }, { { work({}) }, q1_board, {} }, { { work({}) }, no_boards, {} } } },
        { "a second notebook opened, read again, and closed", { { { work({}) }, no_boards, {} }, { { work({}), home }, no_boards, {} },
            { { home, work({}) }, no_boards, {} }, { { home }, no_boards, {} } } },
        { "a third notebook opened beside two, one renamed in the settings, and closed",
            { { { work({}), home }, no_boards, {} }, { { work({}), home, garden }, no_boards, {} }, { { office, home, garden }, no_boards, {} },
                { { office, garden }, no_boards, {} } } },
        { "a notebook opened in another's folder and closed", { { { work({}), home }, no_boards, {} }, { { work({}), home, inner }, no_boards, {} },
            { { work({}), home }, no_boards, {} } } },
        { "a note became a board and back in a notebook not read again",
            { { { still, home }, no_boards, {}, 0 }, { { still, home }, q1_board, {}, 1 }, { { still, home }, no_boards, {}, 2 } } },
        { "two notebooks read again at once beside one not read", { { { still, home, garden }, no_boards, {} },
            { { still, home_todo, notebook("/nb/Garden", { file("/nb/Garden/todo.md", "todo"), file("/nb/Garden/list.md", "list") }) }, no_boards, {} } } },
        { "a notebook closed and opened again", { { { still, home }, no_boards, {} }, { { home }, no_boards, {} }, { { still, home }, no_boards, {} } } },
        { "a name at the top of a notebook not read again shared by a recent file outside it and no longer",
            { { { still }, no_boards, {} }, { { still }, no_boards, recent({ "/elsewhere/todo.md" }) }, { { still }, no_boards, {} } } },
        { "a notebook renamed in the settings beside one not read", { { { still, home }, no_boards, {} }, { { office, home }, no_boards, {} } } },
        { "recent files in and outside the notebooks", { { { work({}) }, no_boards, {} }, { { work({}) }, no_boards, outside },
            { { renamed }, no_boards, outside } } },
    };
    // Each case also with the lists a read's job makes ahead given before every step, both
    // with the notebook named and alone: those taken over give the same entries.
    for (bool const made_ahead : { false, true })
    for (auto const& c : cases) {
        // Lives through all steps of a case and is the point of the test; made inside the loop
        // over the steps, it would be built fresh each time and prove nothing.
        LibraryEntries kept;
        for (auto const& step : c.steps) {
            app::indexes::LibraryModel library;
            library.notebooks = step.notebooks;
            if (made_ahead)
                for (auto const& notebook : step.notebooks)
                    for (bool const several : { true, false })
                        kept.ahead.push_back(entries_ahead(notebook, several, step.is_board, step.boards));
            // Run after the lists made ahead are added, since this is the call that takes them
            // over or drops them.
            update_library_entries(kept, &library, step.is_board, step.settings, {}, step.boards);
            // Lists left over may wait for a later step, but only for notebooks that are open now.
            // One for a closed notebook would keep that notebook in memory for as long as it
            // stayed.
            for (auto const& list : kept.ahead)
                EXPECT_NE(std::find(step.notebooks.begin(), step.notebooks.end(), list.notebook), step.notebooks.end()) << c.name << ": kept for a closed notebook";
            auto fresh = from_library(&library, step.is_board, step.settings, MODE);
            // Stops on a difference, so the loop below cannot read past the shorter list.
            ASSERT_EQ(kept.entries.size(), fresh.base_count) << c.name;
            for (std::size_t i = 0; i < kept.entries.size(); ++i) {
                auto const& a = kept.entries[i];
                auto const& b = fresh.entries[i];
                EXPECT_EQ(std::get<OpenDocument>(a.action).path, std::get<OpenDocument>(b.action).path) << c.name << " " << i << " " << made_ahead;
                // Compared field by field, as a wrong detail or icon is the likely sign of an
                // entry kept when its notebook's name or a board had changed.
                EXPECT_EQ(std::tie(a.title, a.key, a.detail, a.icon), std::tie(b.title, b.key, b.detail, b.icon)) << c.name << " " << i << " " << made_ahead;
            }
            // Recents are indexes, so they have to be worked out again whenever entries before
            // them come or go, even if the recent files are the same.
            EXPECT_EQ(kept.recents, fresh.recents) << c.name;
        }
    }
}

// Equal entries are not enough here: the list in use has to be the one made ahead, and not another
// built in its place.
TEST(PaletteDocumentEntries, ListsMadeAheadAreTakenOverWholeWhereTheyFit)
{
    auto const work = notebook("/nb/Work", { file("/nb/Work/todo.md", "todo") });
    auto const home = notebook("/nb/Home", { file("/nb/Home/list.md", "list") });
    auto const inner = notebook("/nb/Work/Inner", { file("/nb/Work/Inner/q1.md", "q1") });
    // The notebooks that are open, the lists offered for them and what should become of each. The
    // taken flags go by the notebook's place in the library, not by the order of the lists.
    struct Case {
        char const* name;
        std::vector<SharedNotebook> notebooks;
        // The lists made ahead: a notebook, with the notebook named or not.
        std::vector<std::pair<SharedNotebook, bool>> ahead;
        // Of the library's notebooks, those whose list is one made ahead.
        std::vector<bool> taken;
        // How many lists are still waiting after the update, neither taken over nor dropped.
        std::size_t left { 0 };
    };
    // A list fits if it was made for the right count: alone, Work takes the one without its name
    // and leaves the other, so 1 is left. Beside Home both take the named ones, and Home's unnamed
    // list is left. A notebook inside another's folder takes none, so both of its lists stay. A
    // list for a notebook that is not open is dropped, which leaves 0.
    Case const cases[] = {
        { "alone", { work }, { { work, false }, { work, true } }, { true }, 1 },
        { "beside another", { work, home }, { { work, true }, { home, true }, { home, false } }, { true, true }, 1 },
        { "made for another count of notebooks", { work, home }, { { work, false } }, { false, false }, 1 },
        { "one in another's folder", { work, inner }, { { work, true }, { inner, true } }, { false, false }, 2 },
        { "for a notebook not open", { work }, { { home, false } }, { false }, 0 },
    };
    for (auto const& c : cases) {
        LibraryEntries entries;
        // Keeps hold of every list made, because the update may take them out of ahead before they
        // are compared.
        std::vector<PaletteEntries::List> made;
        for (auto const& [notebook, several] : c.ahead) {
            entries.ahead.push_back(entries_ahead(notebook, several, no_boards, 0));
            made.push_back(entries.ahead.back().entries);
        }
        LibraryModel library;
        library.notebooks = c.notebooks;
        update_library_entries(entries, &library, no_boards, {});
        // Has to hold before the loop, which uses one index for both.
        ASSERT_EQ(entries.notebooks.size(), c.taken.size()) << c.name;
        for (std::size_t i = 0; i < c.taken.size(); ++i)
            EXPECT_EQ(std::find(made.begin(), made.end(), entries.notebooks[i].entries) != made.end(), c.taken[i]) << c.name << " " << i;
        EXPECT_EQ(entries.ahead.size(), c.left) << c.name;
    }
}

// A name is found as it looks: "é" typed as one character or as "e" and a combining
// accent finds the notes written either way, in the chooser and the palette alike.
TEST(PaletteDocumentEntries, NamesMatchHowTheyLookNotHowTheyAreSpelled)
{
    app::indexes::LibraryModel library;
    library.notebooks = { notebook("/nb", { file("/nb/Caf\u00e9.md", "Caf\u00e9"), file("/nb/cafe\u0301 x.md", "cafe\u0301 x"),
                                              file("/nb/other.md", "other") }) };
    // The chooser and the palette are different modes, and each gets a new palette per query, so
    // no result leans on the filter before it.
    for (auto tag : { PaletteMode::Tag::Chooser, PaletteMode::Tag::OpenInNewPane }) {
        // The accent as one character, the accent as a combining mark, and capitals. Each has to
        // find both notes, though no two of the three are the same bytes.
        for (std::string query : { "caf\u00e9", "cafe\u0301", "CAF\u00c9" }) {
            SCOPED_TRACE(query);
            auto palette = from_library(&library, no_boards, {}, PaletteMode::of(tag));
            filter(palette, query);
            std::vector<std::string> found;
            for (auto row : palette.rows)
                found.push_back(palette.entries[row].title);
            // The order of the matches is not what is tested. Sorting by bytes puts the capital
            // "C" first, which is the order expected below.
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, (std::vector<std::string> { "Caf\u00e9", "cafe\u0301 x" }));
        }
    }
}

// A null library gives nothing at all, not even the recent file outside the notebooks that would
// otherwise get an entry. The mode is still set, so the empty palette can be shown as a chooser.
TEST(PaletteDocumentEntries, WithoutALibraryThereAreNoRows)
{
    auto palette = from_library(nullptr, no_boards, recent({ "/elsewhere/x.md" }), PaletteMode::of(PaletteMode::Tag::Chooser));
    EXPECT_TRUE(palette.entries.empty());
    EXPECT_TRUE(palette.rows.empty());
    EXPECT_TRUE(palette.in_mode(PaletteMode::Tag::Chooser));
}

TEST(PaletteFolderEntries, NotebookFirstThenFoldersDepthFirst)
{
    std::vector<app::indexes::SharedNotebook> notebooks { notebook("/nb/Work",
        { folder("/nb/Work/A", { folder("/nb/Work/A/Deep", {}) }), file("/nb/Work/f.md", "f"), folder("/nb/Work/B", {}) }) };
    // The notebook's own row is put in by the caller, as folder_entries only adds the folders
    // below it to the end of the list.
    std::vector<PaletteEntry> out { folder_entry(notebooks, "/nb/Work") };
    folder_entries(notebooks.front()->tree, notebooks, out);
    std::vector<std::string> shown;
    for (auto const& e : out)
        shown.push_back(e.title + "|" + e.detail);
    // The detail is the folder each one lies in. A and B lie at the top of the only notebook, so
    // theirs is empty, and Deep shows "A". The file f.md gets no row.
    EXPECT_EQ(shown, (std::vector<std::string> { "Work|Notebook", "A|", "Deep|A", "B|" }));
    EXPECT_EQ(out[0].icon, Icon::Notebook);
    EXPECT_EQ(out[1].icon, Icon::Folder);
    // The row carries the full path, since a title such as "Deep" could belong to several folders.
    EXPECT_EQ(std::get<JournalFolder>(out[2].action).path, Path("/nb/Work/A/Deep"));
    // Outside every notebook the folder is its own notebook, as far as its label goes.
    EXPECT_EQ(folder_entry(notebooks, "/elsewhere/Diary").detail, "Notebook");
}

TEST(PaletteFolderEntries, UsableJournalFolders)
{
    std::vector<app::indexes::SharedNotebook> notebooks { notebook("/nb/Work", { folder("/nb/Work/Journal", {}) }) };
    settings::Settings settings;
    // Two of the four are usable, and they keep the order of the settings. Gone is not in the
    // notebook's tree and Home is not open; Journal is a folder of Work, and Work's own folder
    // counts too.
    settings.journals = { "/nb/Work/Gone", "/nb/Work/Journal", "/nb/Home/Journal", "/nb/Work" };
    EXPECT_EQ(usable_journal_folders(notebooks, settings), (std::vector<Path> { "/nb/Work/Journal", "/nb/Work" }));
}
