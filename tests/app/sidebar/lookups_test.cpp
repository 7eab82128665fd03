/*
 * Tests of the lookups that take a path to its notebook, its tree entry, its kind and title, or
 * its listed name, and of the lists of files drawn from the trees. Most run on trees built in
 * memory with paths that need not exist. The identity test writes real files, because a hard link
 * and a file's identity come from the file system. Several lookups return pointers into the trees,
 * so each test keeps its trees in locals while it compares them.
 */
#include "app/sidebar/model/lookups.hpp"

#include "fixture.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"
#include "storage/storage.hpp"

#include <gtest/gtest.h>

namespace {

using namespace fixture;
using app::sidebar::collect_files;
using app::sidebar::document_kind;
using app::sidebar::find_tree_entry;
using app::indexes::notebook_for_path;
using app::sidebar::own_name;
using library::DocumentKind;

TEST(SidebarLookups, TheDeepestNotebookHoldsAPath)
{
    // The outer notebook is the one that lists a.md, yet the inner one is expected for it: the
    // folders decide, not what the trees list.
    auto outer = notebook("/n", { file("/n/work/a.md") });
    auto inner = notebook("/n/work", { file("/n/work/b.md") });
    auto twin = notebook("/n/work/", {});
    std::vector<app::indexes::SharedNotebook> notebooks { outer, inner };
    EXPECT_EQ(app::indexes::notebook_for_path(notebooks, "/n/work/a.md"), inner.get());
    EXPECT_EQ(app::indexes::notebook_for_path(notebooks, "/n/b.md"), outer.get());
    // "/n2" starts with the text "/n" but is another folder, so paths must be compared by whole
    // components.
    EXPECT_EQ(app::indexes::notebook_for_path(notebooks, "/n2/b.md"), nullptr);
    // The doubled slash and the "." must not hide that this path lies in /n/work.
    EXPECT_EQ(app::indexes::notebook_for_path(notebooks, "/n//work/./x.md"), inner.get());
    notebooks.push_back(twin);
    EXPECT_EQ(app::indexes::notebook_for_path(notebooks, "/n/work/a.md"), twin.get()); // on equal depth the later one
}

TEST(SidebarLookups, FindsFilesOnlyInFoldersOnThePath)
{
    // A file that Work should not hold: the lookup never looks inside Work for it.
    auto stray = file("/n/Workshop/x.md");
    // The same path as the stray, so only the address of the hit can tell which of the two was
    // found.
    auto wanted = file("/n/Workshop/x.md");
    std::vector<TreeEntry> tree { folder("/n/Work", { stray }), folder("/n/Workshop", { wanted }), file("/n/top.md") };
    auto const* hit = find_tree_entry("/n/Workshop/x.md", tree);
    ASSERT_NE(hit, nullptr);
    // Compared with the entry inside the tree, since building the vector copied the locals above.
    EXPECT_EQ(hit, tree[1].folder()->children[0].file());
    EXPECT_EQ(find_tree_entry("/n//top.md", tree), tree[2].file());
    EXPECT_EQ(find_tree_entry("/n/Work", tree), nullptr); // a folder is never returned
    EXPECT_EQ(find_tree_entry("/n/missing.md", tree), nullptr);
}

TEST(SidebarLookups, KindAndTitleOfAPath)
{
    // A path inside a notebook gets its kind from the listed entry or gets none. A path outside
    // every notebook is classed by its extension alone, where only an exact .md is a note; the
    // name ".md" has no extension at all, so it counts as a map.
    std::vector<app::indexes::SharedNotebook> notebooks { notebook("/n", { file("/n/Plan.md"), file("/n/work/Map.tovra") }),
        notebook("/n/inner", {}) };
    struct Case {
        char const* path;
        std::optional<DocumentKind> kind;
        char const* title;
    } const cases[] = {
        { "/n/Plan.md", DocumentKind::Note, "Plan" },
        { "/n/work/Map.tovra", DocumentKind::Map, "Map" },
        { "/n/gone.md", std::nullopt, nullptr }, // inside, not listed
        { "/n", std::nullopt, nullptr }, // the notebook folder itself
        { "/n/inner/a.md", std::nullopt, nullptr }, // only the inner notebook is searched
        { "/out/Plan.md", DocumentKind::Note, nullptr },
        { "/out/Plan.MD", DocumentKind::Map, nullptr },
        { "/out/Plan.txt", DocumentKind::Map, nullptr },
        { "/out/Plan", DocumentKind::Map, nullptr },
        { "/out/.md", DocumentKind::Map, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        auto found = document_kind(notebooks, c.path);
        EXPECT_EQ(found.kind, c.kind);
        // A title comes only from a listed entry, so a path outside has a kind but a null title.
        if (c.title) {
            ASSERT_NE(found.title, nullptr);
            EXPECT_EQ(*found.title, c.title);
        } else {
            EXPECT_EQ(found.title, nullptr);
        }
    }
}

// A name the tree does not list is the listed entry whose file it is now. The tree keeps
// the identities of its read: a file saved over since then freed its old one, and a
// file made later that was given it is a document of its own.
TEST(SidebarLookups, AnUnlistedNameIsTheListedFileItIsNow)
{
    test::TempDir dir;
    Path const plan = dir / "Plan.md";
    test::write_file(plan, "# Plan\n");
    std::filesystem::create_hard_link(plan, dir / "Twin.md");
    test::write_file(dir / "Trip.md", "# Trip\n");
    // Reads the identity from the disk, so the files above must exist before the cases are built.
    auto id_of = [](Path const& path) { return storage::metadata(path).value().id; };
    struct Case {
        char const* name;
        Path given;
        // The identity the tree keeps for Plan.md.
        storage::Metadata::Id listed;
        // The name expected back. Twin.md shares Plan.md's identity on disk, so it becomes
        // Plan.md. Trip.md matches only the identity the tree kept, while Plan.md on disk now has
        // a different one, so it stays Trip.md.
        Path own;
    } const cases[] = {
        { "a hard link of the listed file", dir / "Twin.md", id_of(plan), plan },
        { "a later file given the identity the listed file had before a save", dir / "Trip.md", id_of(dir / "Trip.md"), dir / "Trip.md" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto entry = file(plan);
        // The fixture sets no identity, so the one the tree is to remember is put in by hand.
        std::get<TreeEntry::File>(entry.value).id = c.listed;
        EXPECT_EQ(own_name({ notebook(dir.path(), { entry }) }, c.given), c.own);
    }
}

TEST(SidebarLookups, CollectsFilesDepthFirstAndAppends)
{
    std::vector<TreeEntry> tree { file("/n/a.md"), folder("/n/f", { file("/n/f/b.md"), folder("/n/f/g", { file("/n/f/g/c.md") }) }),
        file("/n/d.md") };
    std::vector<app::sidebar::FileEntry const*> out;
    // Collected twice into the same vector: 4 + 4 = 8 entries show that the second call appends
    // instead of starting over.
    collect_files(tree, out);
    collect_files(tree, out);
    ASSERT_EQ(out.size(), 8u);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < 4; ++i)
        names.push_back(out[i]->name);
    EXPECT_EQ(names, (std::vector<std::string> { "a", "b", "c", "d" }));

    // Folders add no entry of their own, however deep they nest.
    std::vector<TreeEntry> empty_folders { folder("/n/x", {}), folder("/n/y", { folder("/n/y/z", {}) }) };
    std::vector<app::sidebar::FileEntry const*> none;
    collect_files(empty_folders, none);
    EXPECT_TRUE(none.empty());
}

TEST(SidebarLookups, LibraryKeepsItsEightNewestFiles)
{
    std::vector<TreeEntry> tree;
    // 7 and 12 share no factor, so the minutes 0 to 11 each come up once, out of order: 0, 7, 2,
    // 9, 4, 11 and so on. With no ties, the strict comparison below can hold.
    for (int i = 0; i < 12; ++i)
        tree.push_back(file("/n/" + std::to_string(i) + ".md", at(std::chrono::minutes((i * 7) % 12))));
    auto model = app::indexes::LibraryModel::of({ notebook("/n", tree) });
    ASSERT_EQ(model.recent_files.size(), 8u);
    for (std::size_t i = 1; i < model.recent_files.size(); ++i)
        EXPECT_GT(model.recent_files[i - 1].modified, model.recent_files[i].modified);
    EXPECT_EQ(model.recent_files.front().modified, at(11min));
}

}
