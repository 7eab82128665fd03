/*
 * Tests of how build_model makes the sidebar's recent rows from two sources: the documents the
 * settings remember as opened and the newest files of the notebooks. Documents with unsaved
 * changes can be passed as a third. The rows come out newest first, one per path, and opened
 * documents take precedence when there are more than eight candidates. Some tests empty or refill
 * recent_files after LibraryModel::of has filled it, to control which files compete for rows.
 */
#include "app/sidebar/model/model.hpp"

#include "fixture.hpp"

#include <gtest/gtest.h>

namespace {

using namespace fixture;
using settings::Recent;
using settings::Settings;

// Converts to the settings' own tick type, while counting from the same midnight as the files'
// times, so opened(600min) and at(600min) can be set against each other.
settings::Time opened(std::chrono::minutes since_midnight)
{
    return std::chrono::time_point_cast<settings::Ticks>(at(since_midnight));
}

// Copies each path out through the row's pointer, so the result stays valid when the model was a
// temporary.
std::vector<std::string> paths_of(app::sidebar::SidebarModel const& model)
{
    std::vector<std::string> paths;
    for (auto const& entry : model)
        paths.push_back(entry.path->string());
    return paths;
}

TEST(SidebarModel, EmptyWithoutRecentEntriesOrFiles)
{
    Settings settings;
    auto library = app::indexes::LibraryModel::of({});
    EXPECT_TRUE(app::sidebar::build_model(settings, library).empty());
}

TEST(SidebarModel, DropsEntriesTheirNotebookNoLongerLists)
{
    Settings settings;
    // The first two fall under the notebook /n, which lists neither: one is a missing note, the
    // other the notebook folder itself. The last two lie outside it, so no tree can speak against
    // them.
    settings.recent = { Recent { "/n/gone.md", opened(600min) }, Recent { "/n", opened(590min) },
        Recent { "/out/kept.md", opened(580min) }, Recent { "/out/Plan.MD", opened(570min) } };
    auto open = app::indexes::LibraryModel::of({ notebook("/n", { file("/n/here.md", at(0min)) }) });
    // Without this, here.md would get a row of its own from the notebook's newest files.
    open.recent_files.clear();
    EXPECT_EQ(paths_of(app::sidebar::build_model(settings, open)), (std::vector<std::string> { "/out/kept.md", "/out/Plan.MD" }));
    auto model = app::sidebar::build_model(settings, open);
    EXPECT_EQ(model[0].kind, library::DocumentKind::Note);
    // The extension is matched by exact case, so Plan.MD counts as a map.
    EXPECT_EQ(model[1].kind, library::DocumentKind::Map);
    EXPECT_EQ(model[0].title, nullptr);

    // With no notebook holding it, the deleted note is kept and classed by its extension.
    auto none = app::indexes::LibraryModel::of({});
    // All four stay, even "/n", because no notebook is there to say they are not listed.
    EXPECT_EQ(app::sidebar::build_model(settings, none).size(), 4u);
}

TEST(SidebarModel, ADocumentWithUnsavedChangesKeepsItsRowUntilSavedOrDiscarded)
{
    Settings settings;
    // Its file became a folder, or went: the tree lists no such file.
    settings.recent = { Recent { "/n/Fold.md", opened(600min) }, Recent { "/n/gone.md", opened(590min) } };
    auto open = app::indexes::LibraryModel::of({ notebook("/n", { file("/n/here.md", at(0min)) }) });
    open.recent_files.clear();
    // Only Fold.md has unsaved changes. The notebook lists neither recent entry, so gone.md shows
    // what happens without them: its row is dropped.
    app::sidebar::UnsavedDocuments const unsaved { { "/n/Fold.md", library::DocumentKind::Note } };
    auto model = app::sidebar::build_model(settings, open, unsaved);
    EXPECT_EQ(paths_of(model), (std::vector<std::string> { "/n/Fold.md" }));
    EXPECT_EQ(model[0].kind, library::DocumentKind::Note);
    EXPECT_EQ(model[0].title, nullptr) << "titled by its file name";
}

// An unsaved document's row shows it as what it is, not as its path's name reads.
TEST(SidebarModel, AnUnsavedDocumentsRowHasItsOwnKind)
{
    using library::DocumentKind;
    struct Case {
        char const* name;
        char const* path;
        // Whether the settings' recent list names the path. When false, the unsaved document alone
        // must produce the row.
        bool recent;
        DocumentKind kind;
    };
    // Fold and Gone have no extension and would be classed as maps by name, so a Note in the
    // result can only come from the unsaved document's kind.
    Case const cases[] {
        { "a kept note whose path is now a folder, in a notebook", "/n/Fold", true, DocumentKind::Note },
        { "the same outside every notebook", "/out/Fold", true, DocumentKind::Note },
        { "the same that Recent no longer names", "/n/Gone", false, DocumentKind::Note },
        { "a kept map whose file went", "/n/Plans.tovra", true, DocumentKind::Map },
    };
    auto open = app::indexes::LibraryModel::of({ notebook("/n", { file("/n/here.md", at(0min)) }) });
    open.recent_files.clear();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings;
        if (c.recent)
            settings.recent = { Recent { c.path, opened(600min) } };
        app::sidebar::UnsavedDocuments const unsaved { { c.path, c.kind } };
        auto model = app::sidebar::build_model(settings, open, unsaved);
        // Must stop the case on a mismatch, since the next line reads the first row.
        ASSERT_EQ(paths_of(model), (std::vector<std::string> { c.path }));
        EXPECT_EQ(model[0].kind, c.kind);
    }
}

TEST(SidebarModel, MergesByTimeOnceEachNewestFirst)
{
    // a.md was opened at minute 600 and modified at 660; the later time counts, which puts it
    // before c.tovra at 570. b.md has 540 in both lists and comes last, in one row.
    Settings settings;
    settings.recent = { Recent { "/n/a.md", opened(600min) }, Recent { "/n/b.md", opened(540min) } };
    auto library = app::indexes::LibraryModel::of({ notebook("/n", { file("/n/a.md", at(660min)), file("/n/b.md", at(540min)),
                                                               file("/n/c.tovra", at(570min)) }) });
    auto model = app::sidebar::build_model(settings, library);
    // a.md at its 11:00 position; b.md from the recent list before its file of the same time.
    EXPECT_EQ(paths_of(model), (std::vector<std::string> { "/n/a.md", "/n/c.tovra", "/n/b.md" }));
    EXPECT_EQ(model[0].time, at(660min));
    ASSERT_NE(model[0].title, nullptr);
    EXPECT_EQ(*model[0].title, "a");
}

// The documents the user opened all stay; the notebooks' newest files fill the rows
// they leave, among them by time.
TEST(SidebarModel, KeepsTheOpenedDocumentsAndFillsTheRestWithTheNewestFiles)
{
    // Ten files at minutes 0 to 9, of which 0 to 4 were also opened. The five opened ones keep
    // their rows, and three of the eight are left for 9, 8 and 7. Files 6 and 5 are left out
    // although they are newer than every opened document.
    Settings settings;
    std::vector<TreeEntry> tree;
    for (int i = 0; i < 10; ++i) {
        auto path = "/n/" + std::to_string(i) + ".md";
        tree.push_back(file(path, at(std::chrono::minutes(i))));
        if (i < 5)
            settings.recent.push_back(Recent { path, opened(std::chrono::minutes(i)) });
    }
    auto library = app::indexes::LibraryModel::of({ notebook("/n", tree) });
    // Refilled with all ten files, more than the eight LibraryModel::of keeps, so build_model has
    // to do the choosing. They go in oldest first, while the rows are expected newest first.
    library.recent_files.clear();
    for (auto const& entry : tree)
        library.recent_files.push_back(*entry.file());
    auto model = app::sidebar::build_model(settings, library);
    EXPECT_EQ(paths_of(model), (std::vector<std::string> { "/n/9.md", "/n/8.md", "/n/7.md", "/n/4.md", "/n/3.md", "/n/2.md", "/n/1.md", "/n/0.md" }));
}

// A notebook of generated notes, all newer than anything the user opened, does not
// take the user's rows.
TEST(SidebarModel, ANotebookOfNewerFilesLeavesEightOpenedDocuments)
{
    Settings settings;
    // Opened at minutes 100 down to 93, so 0.md is the newest; each generated file below is at
    // minute 200 or later.
    for (int i = 0; i < 8; ++i)
        settings.recent.push_back(Recent { "/work/" + std::to_string(i) + ".md", opened(std::chrono::minutes(100 - i)) });
    std::vector<TreeEntry> generated;
    for (int i = 0; i < 3000; ++i)
        generated.push_back(file("/gen/Note " + std::to_string(i) + ".md", at(std::chrono::minutes(200 + i))));
    auto library = app::indexes::LibraryModel::of({ notebook("/gen", generated) });
    auto model = app::sidebar::build_model(settings, library);
    EXPECT_EQ(paths_of(model), (std::vector<std::string> { "/work/0.md", "/work/1.md", "/work/2.md", "/work/3.md", "/work/4.md", "/work/5.md", "/work/6.md", "/work/7.md" }));
    // Dropping the last two opened documents frees exactly two rows. The two newest generated
    // files take them and, being newer, stand at the top.
    settings.recent.resize(6);
    EXPECT_EQ(paths_of(app::sidebar::build_model(settings, library)),
        (std::vector<std::string> { "/gen/Note 2999.md", "/gen/Note 2998.md", "/work/0.md", "/work/1.md", "/work/2.md", "/work/3.md", "/work/4.md", "/work/5.md" }));
}

TEST(SidebarModel, AfterClearOnlyFilesModifiedLaterShow)
{
    Settings settings;
    settings.recent = { Recent { "/out/x.md", opened(500min) } };
    settings.clear_recent();
    // Sets the moment of clearing by hand, between the two files' times. old.md, modified at
    // exactly that minute, stays hidden, and new.md, one minute later, shows, so the comparison is
    // strict.
    settings.recent_cleared = opened(600min);
    auto library = app::indexes::LibraryModel::of({ notebook("/n", { file("/n/old.md", at(600min)), file("/n/new.md", at(601min)) }) });
    EXPECT_EQ(paths_of(app::sidebar::build_model(settings, library)), (std::vector<std::string> { "/n/new.md" }));
}

}
