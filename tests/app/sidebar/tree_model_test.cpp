#include "app/sidebar/model/tree_model.hpp"

#include "fixture.hpp"

#include <functional>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

namespace {

using namespace fixture;
using namespace app::sidebar;
using Kind = TreeRow::Kind;

// One notebook: a folder with a note, and a note with four todos at the top.
struct Tree {
    settings::Settings settings;
    SidebarState state;
    app::indexes::TodoIndex todos;
    app::indexes::LibraryModel library = app::indexes::LibraryModel::of({ notebook("/n", { folder("/n/f", { file("/n/f/b.md") }), file("/n/a.md") }) });
    // Null until the constructor's refresh fills it. Later calls pass the same pointer back, which
    // gives refresh the earlier model to keep or replace.
    std::shared_ptr<TreeModel const> model;

    Tree()
    {
        set_file(todos, "/n/a.md", { todo("one", 10), todo("two", 20), todo("three", 30), todo("four", 40) });
        refresh(model, library, todos, settings, state);
    }

    // The rows the column lists, each as its kind and what it names.
    std::vector<std::string> listed() const
    {
        std::vector<std::string> out;
        // The column holds pointers to rows, not the rows themselves, so they are valid only while
        // the model that owns them lives.
        for (auto const* at : model->top) {
            auto const& row = *at;
            // Each case reads only the pointer or count that belongs to its kind; the other
            // pointers of a row are not touched.
            switch (row.kind) {
            case Kind::Notebook:
                out.push_back("notebook " + row.notebook->folder.string());
                break;
            case Kind::Folder:
                out.push_back("folder " + row.folder->path.string());
                break;
            case Kind::File:
                out.push_back("file " + row.file->path.string());
                break;
            case Kind::Todo:
                out.push_back("todo " + row.todo->text);
                break;
            case Kind::ShowAll:
                out.push_back("show all " + std::to_string(row.count));
                break;
            case Kind::Fold:
                out.push_back("fold of " + std::to_string(row.count));
                break;
            // These two kinds print no name of their own, but still take a place in the list, so
            // an unexpected one makes the comparison fail.
            case Kind::Gap:
            case Kind::NoNotes:
                out.push_back("other");
                break;
            }
        }
        return out;
    }
};

TEST(SidebarTreeModel, ListsTheTreeWithTheOpenTodosOfEachNote)
{
    Tree t;
    // The names bind by position, so they must follow the order of Tree's members. They are
    // references: a refresh of model here is what t.listed() reads.
    auto& [settings, state, todos, library, model] = t;
    std::vector<std::string> const all_open { "notebook /n", "folder /n/f", "file /n/f/b.md", "file /n/a.md", "todo one", "todo two", "todo three", "show all 4" };
    EXPECT_EQ(t.listed(), all_open);
    // The index built over these trees finds the notes by their entries.
    app::indexes::rebuild_index(todos, library.notebooks);
    refresh(model, library, todos, settings, state);
    EXPECT_EQ(t.listed(), all_open);
    // Folding /n/f takes b.md out of the list, while show_all adds the row of "four". The "show
    // all 4" row stays below it.
    settings.folded.insert("/n/f");
    state.show_all.insert("/n/a.md");
    refresh(model, library, todos, settings, state);
    EXPECT_EQ(t.listed(), (std::vector<std::string> { "notebook /n", "folder /n/f", "file /n/a.md", "todo one", "todo two", "todo three", "todo four", "show all 4" }));
    // The folder is still in settings.folded, yet a running fold puts one Fold row below its
    // header. Its count of 1 matches b.md, the one row inside.
    state.start_fold(FoldKey::entry("/n/f"), 1, {});
    refresh(model, library, todos, settings, state);
    EXPECT_EQ(t.listed(), (std::vector<std::string> { "notebook /n", "folder /n/f", "fold of 1", "file /n/a.md", "todo one", "todo two", "todo three", "todo four", "show all 4" }))
        << "an unfolding folder's rows stand behind one row";
}

TEST(SidebarTreeModel, IsMadeAgainOnlyWhenWhatItListsChanged)
{
    struct Case {
        char const* name;
        std::function<void(Tree&)> change;
        // Whether refresh must put a different model behind the pointer after the change.
        bool made_again;
    } const cases[] = {
        { "nothing", [](Tree&) {}, false },
        { "a row hovered", [](Tree& t) { t.state.hovered = HoveredRow { "/n/a.md", SidebarSection::Tree }; }, false },
        { "a row pressed", [](Tree& t) { t.state.pressed = PressedRow { .path = "/n/a.md", .dragging = true }; }, false },
        { "the Recent header hovered", [](Tree& t) { t.state.recent_hovered = true; }, false },
        { "a query of spaces", [](Tree& t) { t.state.query = "  "; }, false },
        { "the sort order outside a search", [](Tree& t) { t.settings.sort = settings::SortOrder::Name; }, false },
        { "the Todos section folding", [](Tree& t) { t.state.start_fold(FoldKey::todos(), 0, {}); }, false },
        { "a file added",
            [](Tree& t) {
                // The library is replaced as a whole, with c.md added at the end of the notebook.
                t.library = app::indexes::LibraryModel::of({ notebook("/n", { folder("/n/f", { file("/n/f/b.md") }), file("/n/a.md"), file("/n/c.md") }) });
            },
            true },
        { "a folder expanded", [](Tree& t) { t.settings.folded.insert("/n/f"); }, true },
        { "the filter typed", [](Tree& t) { t.state.query = "b"; }, true },
        { "the index rebuilt", [](Tree& t) { ++t.todos.revision; }, true },
        { "a todo checked a moment ago", [](Tree& t) { t.todos.recently_checked[{ "/n/a.md", 10 }] = {}; }, true },
        { "a todo held out", [](Tree& t) { t.todos.todo_held_out = app::indexes::TodoKey { "/n/a.md", 10 }; }, true },
        { "all todos of a note asked for", [](Tree& t) { t.state.show_all.insert("/n/a.md"); }, true },
        { "a folder's fold running", [](Tree& t) { t.state.start_fold(FoldKey::entry("/n/f"), 0, {}); }, true },
        { "a rename started", [](Tree& t) { t.state.rename = Rename { "/n/a.md", "a", std::nullopt }; }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Tree for each case, so that no change carries over into the next.
        Tree t;
        // Holding the old model keeps its memory in use, so a new model cannot land at the same
        // address and pass for the old one.
        auto const before = t.model;
        c.change(t);
        refresh(t.model, t.library, t.todos, t.settings, t.state);
        // This compares addresses, not rows: a new model with equal rows would still count as made
        // again.
        EXPECT_EQ(t.model != before, c.made_again);
    }
}

TEST(SidebarTreeModel, TheFilterListsMatchesInPlaceOfTheRows)
{
    Tree t;
    auto& [settings, state, todos, library, model] = t;
    // The spaces are ignored and so is the case, so " B " finds b.md.
    state.query = " B ";
    refresh(model, library, todos, settings, state);
    // During a search the matches stand in their own lists and the column of rows is empty.
    EXPECT_TRUE(model->top.empty());
    ASSERT_EQ(model->file_matches.size(), 1u);
    EXPECT_EQ(model->file_matches[0]->path, "/n/f/b.md");
    state.query = "t";
    refresh(model, library, todos, settings, state);
    std::vector<std::string> found;
    for (auto const& match : model->todo_matches)
        found.push_back(match.title + ": " + match.todo->text);
    EXPECT_EQ(found, (std::vector<std::string> { "a: two", "a: three" }));
    // A second owner of the current model, to tell afterwards whether refresh replaced it.
    auto const sorted = model;
    settings.sort = settings::SortOrder::Name;
    refresh(model, library, todos, settings, state);
    EXPECT_NE(model, sorted) << "the matches follow the sort order";
    state.query.clear();
    refresh(model, library, todos, settings, state);
    EXPECT_TRUE(model->file_matches.empty());
    EXPECT_EQ(model->top.size(), 8u);
}

TEST(SidebarTreeModel, TheRowUnderRenameIsKeptWhereverItLies)
{
    Tree t;
    auto& [settings, state, todos, library, model] = t;
    state.rename = Rename { "/n/a.md", "a", std::nullopt };
    refresh(model, library, todos, settings, state);
    // kept is an optional index into top, so it has to be checked before it is used. Here a.md
    // lies at 3, after the notebook, the folder and b.md.
    ASSERT_TRUE(model->kept);
    EXPECT_EQ(model->top[*model->kept]->file->path, "/n/a.md");
}


std::vector<library::todos::Todo> todos_of(std::size_t count)
{
    std::vector<library::todos::Todo> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(todo("t" + std::to_string(i), 10 * (i + 1)));
    return out;
}

app::indexes::FileScan scan_of(std::vector<library::todos::Todo> todos)
{
    for (std::size_t i = 0; i < todos.size(); ++i)
        todos[i].index = i;
    app::indexes::FileScan scan;
    // The size is read before the next line moves the list away.
    scan.checklist_count = todos.size();
    scan.todos = std::make_shared<std::vector<library::todos::Todo> const>(std::move(todos));
    // A note without tags gets an empty list here, not a null pointer.
    scan.tags = std::make_shared<std::vector<std::string> const>();
    return scan;
}

// A note's scan in an answer: its todos, or none when the scan is gone.
struct Scanned {
    Path path;
    std::optional<std::vector<library::todos::Todo>> todos;
};

// Every field of every row of each notebook's block, the column's rows (by block and
// place, or a gap) and the row kept for a rename, and whether each todo row points into
// a list its block keeps.
std::vector<std::string> described(TreeModel const& model)
{
    std::vector<std::string> out;
    for (auto const& block : model.blocks) {
        out.push_back("block " + block->notebook->folder.string() + ", " + std::to_string(block->todos.size()) + " lists");
        for (auto const& row : block->rows) {
            std::ostringstream line;
            line << static_cast<int>(row.kind) << ' ' << row.flag << ' ' << row.depth << ' ' << row.count << ' ' << row.notebook << ' ' << row.folder
                 << ' ' << row.file << ' ' << row.todo;
            if (row.todo) {
                bool kept = std::any_of(block->todos.begin(), block->todos.end(),
                    [&](NoteTodoList const& list) { return row.todo >= list.todos->data() && row.todo < list.todos->data() + list.todos->size(); });
                line << (kept ? " kept" : " dangling");
            }
            out.push_back(line.str());
        }
    }
    std::ostringstream top;
    for (auto const* row : model.top) {
        // A row found in no block keeps this word.
        auto place = std::string("gap");
        // The place is the block's number and the row's offset in it: "1:3" is the fourth row of
        // the second block. Blocks without rows are passed over.
        for (std::size_t b = 0; b < model.blocks.size(); ++b)
            if (auto const& rows = model.blocks[b]->rows; !rows.empty() && row >= rows.data() && row < rows.data() + rows.size())
                place = std::to_string(b) + ":" + std::to_string(row - rows.data());
        top << place << ' ';
    }
    out.push_back(top.str());
    out.push_back(model.kept ? std::to_string(*model.kept) : "none kept");
    return out;
}

TEST(SidebarTreeModel, AfterScanAnswersTheRowsAreThoseOfAWholeMake)
{
    struct Case {
        char const* name;
        // The outer list is the answers in the order they arrive, the inner one the notes that one
        // answer covers.
        std::vector<std::vector<Scanned>> answers;
        // The rows are made after each answer; else once after all of them.
        bool refresh_each { true };
        // Puts the file row of /n/f/c.md under rename before the first model is made.
        bool renaming { false };
    };
    std::vector<Case> const cases {
        { "todos come to a note that had none", { { { "/n/f/c.md", todos_of(2) } } } },
        { "more todos than shown", { { { "/n/f/b.md", todos_of(5) } } } },
        { "the todos of a note showing all go", { { { "/n/a.md", todos_of(0) } } } },
        { "a scan removed", { { { "/n/f/b.md", std::nullopt } } } },
        { "a folded note and a note in a folded folder", { { { "/n/d.md", todos_of(1) }, { "/n/g/h.md", todos_of(3) } } } },
        { "only checked todos", { { { "/n/f/c.md", std::vector<library::todos::Todo> { todo("done", 5, {}, true) } } } } },
        { "a map and a file outside the library", { { { "/n/e.tovra", todos_of(0) }, { "/elsewhere/x.md", todos_of(1) } } } },
        { "the other notebook's note", { { { "/m/x.md", todos_of(4) } } } },
        { "answers one after another",
            { { { "/n/a.md", todos_of(1) } }, { { "/n/f/b.md", todos_of(0) }, { "/n/f/c.md", todos_of(3) } }, { { "/n/a.md", todos_of(6) } } } },
        { "two answers before the rows are made", { { { "/n/a.md", todos_of(1) } }, { { "/n/f/c.md", todos_of(2) } } }, false },
        { "a note renamed meanwhile", { { { "/n/d.md", todos_of(0) } }, { { "/n/f/c.md", todos_of(2) } } }, true, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        settings::Settings settings;
        settings.folded = { "/n/g", "/n/d.md" };
        SidebarState state;
        state.show_all.insert("/n/a.md");
        if (c.renaming)
            state.rename = Rename { "/n/f/c.md", "c", std::nullopt };
        // The library stays the same through all answers, so only the index and the rows made from
        // it change.
        auto const library = app::indexes::LibraryModel::of({
            notebook("/n",
                { folder("/n/f", { file("/n/f/b.md"), file("/n/f/c.md") }), folder("/n/g", { file("/n/g/h.md") }), file("/n/a.md"), file("/n/d.md"),
                    file("/n/e.tovra") }),
            notebook("/m", { file("/m/x.md") }),
        });
        app::indexes::TodoIndex index;
        set_file(index, "/n/a.md", todos_of(4));
        set_file(index, "/n/f/b.md", todos_of(1));
        set_file(index, "/n/d.md", todos_of(2));
        // The index is built over the whole library once; from here on it is told only the paths
        // each answer names.
        app::indexes::rebuild_index(index, library.notebooks);
        std::shared_ptr<TreeModel const> model;
        refresh(model, library, index, settings, state);
        for (auto const& answer : c.answers) {
            // Erased scans are named along with replaced ones, so that update_index hears of both.
            std::vector<Path> named;
            for (auto const& scanned : answer) {
                named.push_back(scanned.path);
                if (scanned.todos)
                    index.files.insert_or_assign(scanned.path, scan_of(*scanned.todos));
                else
                    index.files.erase(scanned.path);
            }
            // True is expected even for a path outside the library. A false result ends the test,
            // as the rows would then not come from an updated index.
            ASSERT_TRUE(app::indexes::update_index(index, library.notebooks, named));
            // When this is false the answers pile up, and the refresh after the loop has to take
            // in the changes of several at once.
            if (c.refresh_each)
                refresh(model, library, index, settings, state);
        }
        refresh(model, library, index, settings, state);
        // Starting from null leaves refresh no earlier model to build on, so this one is made
        // whole.
        std::shared_ptr<TreeModel const> whole;
        refresh(whole, library, index, settings, state);
        EXPECT_EQ(described(*model), described(*whole));
    }
}

// Three notebooks with todos, the index built over them, and the rows made.
struct Three {
    settings::Settings settings;
    SidebarState state;
    app::indexes::TodoIndex index;
    app::indexes::LibraryModel library = app::indexes::LibraryModel::of({
        notebook("/n", { folder("/n/f", { file("/n/f/b.md") }), folder("/n/g", { file("/n/g/h.md") }), file("/n/a.md") }),
        notebook("/m", { file("/m/x.md"), file("/m/y.md") }),
        notebook("/k", { file("/k/z.md") }),
    });
    std::shared_ptr<TreeModel const> model;

    Three()
    {
        settings.folded = { "/n/g" };
        set_file(index, "/n/a.md", todos_of(4));
        set_file(index, "/n/g/h.md", todos_of(1));
        set_file(index, "/m/x.md", todos_of(2));
        set_file(index, "/k/z.md", todos_of(5));
        app::indexes::rebuild_index(index, library.notebooks);
        refresh(model, library, index, settings, state);
    }

    // Replaces the scan in the index's files and nothing else. It takes answer or rebuild
    // afterwards to carry the change into the rest of the index.
    void rescan(Path const& path, std::size_t todos) { index.files.insert_or_assign(path, scan_of(todos_of(todos))); }
    // A failed assert returns from this function only; the step that called it runs on, with the
    // test marked as failed.
    void answer(std::vector<Path> const& paths) { ASSERT_TRUE(app::indexes::update_index(index, library.notebooks, paths)); }
    // The index's rebuild in steps of two files, to its last step.
    void rebuild()
    {
        // The start has to come before the first step. The library's six files take several steps
        // of two, and no rows are made in between.
        app::indexes::start_rebuild(index, library.notebooks);
        while (!app::indexes::rebuild_step(index, 2, app::indexes::Unlisted::Count).done) { }
    }
    // Entries copied from the old library still refer to the same notebooks, which is what lets
    // their blocks be kept.
    void set_notebooks(std::vector<app::indexes::SharedNotebook> notebooks) { library = app::indexes::LibraryModel::of(std::move(notebooks)); }
};

TEST(SidebarTreeModel, AfterEachKindOfChangeTheRowsAreThoseOfAWholeMakeAndUntouchedNotebooksKeepTheirs)
{
    using Step = std::function<void(Three&)>;
    struct Case {
        char const* name;
        std::vector<Step> steps; // the rows are made after each
        // The notebooks whose block the last step left as it was.
        std::vector<std::string> kept;
    };
    auto const rebuilt = [](Three& t) { t.rebuild(); };
    std::vector<Case> const cases {
        { "the index rebuilt with no todo changed", { rebuilt }, { "/n", "/m", "/k" } },
        { "a note's todos changed, then a rebuild's last step", { [](Three& t) { t.rescan("/m/x.md", 3); }, rebuilt }, { "/n", "/k" } },
        { "todos come to a note that had none, then a rebuild", { [](Three& t) { t.rescan("/m/y.md", 1); }, rebuilt }, { "/n", "/k" } },
        { "a note in a folded folder and one at the top changed, then a rebuild",
            { [](Three& t) {
                 // Both notes belong to /n, and blocks are kept or made again by notebook, so /m
                 // and /k are untouched.
                 t.rescan("/n/g/h.md", 2);
                 t.rescan("/n/a.md", 1);
             },
                rebuilt },
            { "/m", "/k" } },
        { "scan answers of two notebooks before the rows are made",
            { [](Three& t) {
                // Two updates come before a single refresh, so the first one's notebook must not
                // be forgotten when the second arrives.
                t.rescan("/m/x.md", 0);
                t.answer({ "/m/x.md" });
                t.rescan("/k/z.md", 1);
                t.answer({ "/k/z.md" });
            } },
            { "/n" } },
        { "a notebook read again, its new note's todos after the rebuild",
            { [](Three& t) {
                 auto books = t.library.notebooks;
                 books[1] = notebook("/m", { file("/m/x.md"), file("/m/w.md"), file("/m/y.md") });
                 t.set_notebooks(books);
             },
                [](Three& t) {
                    t.rescan("/m/w.md", 2);
                    t.rebuild();
                } },
            { "/n", "/k" } },
        { "a notebook added before the index is rebuilt over it",
            { [](Three& t) {
                // The new notebook goes in second, which moves /m and /k one place down. Their
                // blocks are still expected to be the same objects; /p's is new and so not among
                // the kept.
                auto books = t.library.notebooks;
                books.insert(books.begin() + 1, notebook("/p", { file("/p/q.md") }));
                // The scan is in the index's files but no rebuild follows: the rows must match a
                // whole make in this state as well.
                t.rescan("/p/q.md", 2);
                t.set_notebooks(books);
            } },
            { "/n", "/m", "/k" } },
        { "a notebook closed, then the index rebuilt",
            { [](Three& t) { t.set_notebooks({ t.library.notebooks[0], t.library.notebooks[2] }); }, rebuilt }, { "/n", "/k" } },
        { "a note's todos changed while a folder's fold runs",
            { [](Three& t) { t.state.start_fold(FoldKey::entry("/n/f"), 1, {}); },
                [](Three& t) {
                    t.rescan("/n/f/b.md", 2);
                    t.answer({ "/n/f/b.md" });
                } },
            { "/m", "/k" } },
        { "a note's todos changed while one is renamed",
            { [](Three& t) { t.state.rename = Rename { "/n/a.md", "a", std::nullopt }; },
                [](Three& t) {
                    t.rescan("/n/a.md", 0);
                    t.rescan("/n/f/b.md", 1);
                    t.answer({ "/n/a.md", "/n/f/b.md" });
                } },
            { "/m", "/k" } },
        { "a todo checked a moment ago", { [](Three& t) { t.index.recently_checked[{ "/k/z.md", 10 }] = {}; } }, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Three t;
        auto before = t.model;
        for (auto const& step : c.steps) {
            // Taken anew before each step, so after the loop it is the model from before the last
            // one. It also keeps the old blocks alive, so equal pointers below do mean the same
            // block.
            before = t.model;
            step(t);
            refresh(t.model, t.library, t.index, t.settings, t.state);
            std::shared_ptr<TreeModel const> whole;
            refresh(whole, t.library, t.index, t.settings, t.state);
            EXPECT_EQ(described(*t.model), described(*whole));
        }
        // A block counts as kept when both models share the very object; one made again with equal
        // rows does not.
        std::vector<std::string> kept;
        for (auto const& block : t.model->blocks)
            if (std::find(before->blocks.begin(), before->blocks.end(), block) != before->blocks.end())
                kept.push_back(block->notebook->folder.string());
        // The order counts too: the names come in the order of the model's blocks.
        EXPECT_EQ(kept, c.kept);
    }
}

}
