#include "app/indexes/todo_index.hpp"
#include "app/sidebar/model/recent_list.hpp"
#include "app/sidebar/model/rules.hpp"
#include "app/sidebar/model/todo_groups.hpp"

#include "fixture.hpp"

#include <gtest/gtest.h>

namespace {

using namespace fixture;
using namespace app::sidebar;

// The lit level equals the depth of the row of the active document's folder. /N/A/B stands at
// depth 2, so rows inside it at depths 3, 4 and 5 all answer 2, while rows outside it answer
// nothing. /N/A/Bx is there because it begins with the same letters as /N/A/B without being inside
// it: paths must be compared by whole components.
TEST(SidebarGuides, TheActiveDocumentsFolderIsLitAtAnyDepth)
{
    std::optional<Path> active = Path("/N/A/B/x.md");
    struct Case {
        char const* row;
        std::size_t depth;
        std::optional<std::size_t> level;
    } const cases[] = {
        { "/N/A/B/y.md", 3, 2 },
        { "/N/A/B/C", 3, 2 },
        { "/N/A/B/C/z.md", 4, 2 },
        { "/N/A/B/C/D/w.md", 5, 2 },
        { "/N/A/B", 2, std::nullopt }, // the folder's own row
        { "/N/A/w.md", 2, std::nullopt },
        { "/N/A/Bx/w.md", 3, std::nullopt },
        { "/N/A/B/y.md", 0, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(guide_level(active, c.row, c.depth), c.level);
    }
    // A document directly in the notebook lights level 0, which differs from no level at all. With
    // no active document, or with paths that name no folder, there is nothing to light.
    EXPECT_EQ(guide_level(Path("/N/x.md"), "/N/y.md", 1), std::optional<std::size_t>(0));
    EXPECT_EQ(guide_level(std::nullopt, "/N/y.md", 1), std::nullopt);
    EXPECT_EQ(guide_level(Path("x.md"), "y.md", 1), std::nullopt);
}

TEST(SidebarDrops, OnlyAnotherFolderTakesTheDraggedFile)
{
    // Builds a state from the conditions a drop depends on, so that the refused cases below can
    // each break one of them: the file's own folder, a press that is not yet a drag, no press, a
    // hover in another section, and a hover over a different folder.
    auto state_with = [](bool pressed, bool dragging, char const* hovered, SidebarSection section) {
        SidebarState state;
        if (pressed)
            state.pressed = PressedRow { .path = "/n/f/a.md", .dragging = dragging };
        state.hovered = HoveredRow { hovered, section };
        return state;
    };
    EXPECT_TRUE(is_drop_target(state_with(true, true, "/n/g", SidebarSection::Tree), "/n/g"));
    // A folder further up is allowed: /n holds the file only through /n/f, so the drop would move
    // it.
    EXPECT_TRUE(is_drop_target(state_with(true, true, "/n", SidebarSection::Tree), "/n"));
    EXPECT_FALSE(is_drop_target(state_with(true, true, "/n/f", SidebarSection::Tree), "/n/f")); // holds it directly
    EXPECT_FALSE(is_drop_target(state_with(true, false, "/n/g", SidebarSection::Tree), "/n/g"));
    EXPECT_FALSE(is_drop_target(state_with(false, false, "/n/g", SidebarSection::Tree), "/n/g"));
    EXPECT_FALSE(is_drop_target(state_with(true, true, "/n/g", SidebarSection::Favorites), "/n/g"));
    EXPECT_FALSE(is_drop_target(state_with(true, true, "/n/h", SidebarSection::Tree), "/n/g"));
}

TEST(SidebarDrops, ADraggedFolderGoesIntoAnyFolderButItselfAndItsOwn)
{
    SidebarState state;
    state.pressed = PressedRow { .path = "/n/Projects", .dragging = true };
    // The parent /n is refused because it already holds the folder, and /n/Projects/Sub because a
    // folder cannot go inside itself. "/n/Projects 2" must be accepted although its path begins
    // with the dragged one's text.
    for (auto const& [folder, target] : std::vector<std::pair<char const*, bool>> {
             { "/n/2025.06", true }, { "/n/Projects", false }, { "/n/Projects/Sub", false }, { "/n", false }, { "/n/Projects 2", true } }) {
        state.hovered = HoveredRow { folder, SidebarSection::Tree };
        EXPECT_EQ(is_drop_target(state, folder), target) << folder;
    }
}

TEST(SidebarTrailing, FolderAndTodoToggleForms)
{
    // With the first argument true a disclosure shows, open or closed by the second, and the count
    // plays no part. With it false, an open folder gives its count, or nothing at 0, but a closed
    // one keeps its disclosure even when empty.
    EXPECT_EQ(folder_trailing(true, true, 3), FolderTrailing::DisclosureOpen);
    EXPECT_EQ(folder_trailing(true, false, 3), FolderTrailing::DisclosureClosed);
    EXPECT_EQ(folder_trailing(false, true, 3), FolderTrailing::FileCount);
    EXPECT_EQ(folder_trailing(false, true, 0), FolderTrailing::Nothing);
    EXPECT_EQ(folder_trailing(false, false, 0), FolderTrailing::DisclosureClosed);
    // The second argument alone brings the count, together with the button; the first only decides
    // whether the button shows without it.
    EXPECT_EQ(todo_toggle(false, true), TodoToggle::CountAndButton);
    EXPECT_EQ(todo_toggle(true, true), TodoToggle::CountAndButton);
    EXPECT_EQ(todo_toggle(true, false), TodoToggle::Button);
    EXPECT_EQ(todo_toggle(false, false), TodoToggle::Nothing);
}

TEST(SidebarNames, NotebookNamesCountsAndSecondaryTexts)
{
    settings::Settings settings;
    settings.notebooks = { { "Notes", "/n" } };
    // The trailing slash must not hide the notebook's entry. A path with no entry falls back to
    // its last component without the extension, so Work.notes gives Work.
    EXPECT_EQ(notebook_name(settings, "/n/"), "Notes");
    EXPECT_EQ(notebook_name(settings, "/home/me/Work.notes"), "Work");
    settings.notebooks[0].name = "";
    EXPECT_EQ(notebook_name(settings, "/n"), "");

    // Files are counted through nested folders and the folders themselves are not: a, b and c make
    // 3.
    EXPECT_EQ(notebook_file_count({ file("/n/a.md"), folder("/n/f", { file("/n/f/b.md"), folder("/n/f/g", { file("/n/f/g/c.md") }) }) }), 3u);

    settings.notebooks = { { "Notes", "/n" } };
    EXPECT_EQ(display_path_text(settings, "/n/a.md"), std::nullopt); // the only notebook
    settings.notebooks.push_back({ "Work", "/n/work" });
    EXPECT_EQ(display_path_text(settings, "/n/a.md"), std::optional<std::string>("Notes"));
    // Both /n and /n/work contain this file, so the order of the notebooks in the settings must
    // not decide the answer. A file in neither shows the path of its folder instead.
    EXPECT_EQ(display_path_text(settings, "/n/work/x/a.md"), std::optional<std::string>("Work")); // the innermost
    EXPECT_EQ(display_path_text(settings, "/elsewhere/deep/a.md"), std::optional<std::string>("/elsewhere/deep"));
    EXPECT_EQ(display_path_text(settings, "/"), std::nullopt);
}

TEST(SidebarTags, ParentsFirstOnceEachInTheirFirstSpelling)
{
    // "Work/Plan" brings in its parent "Work", and the parent of "work/ideas" is then the same tag
    // in another case, so it is not added again. Sorting ignores case too, which puts ideas before
    // Plan.
    EXPECT_EQ(tag_paths({ "Work/Plan", "work/ideas", "Home" }), (std::vector<std::string> { "Home", "Work", "work/ideas", "Work/Plan" }));
    EXPECT_EQ(tag_paths({ "a/b/c" }), (std::vector<std::string> { "a", "a/b", "a/b/c" }));
    EXPECT_EQ(tag_paths({ "b", "A", "c", "a" }), (std::vector<std::string> { "A", "b", "c" }));
    EXPECT_TRUE(tag_paths({}).empty());
}

TEST(SidebarTodos, OpenCountsGroupsAndChecks)
{
    app::indexes::TodoIndex index;
    set_file(index, "/n/a.md", { todo("one", 10), todo("two", 20, {}, true) });
    set_file(index, "/n/b.md", { todo("x", 5), todo("y", 15), todo("z", 25), todo("w", 35) });
    EXPECT_EQ(open_todo_count(index), 5u);
    index.todo_held_out = app::indexes::TodoKey { "/n/a.md", 10 };
    EXPECT_EQ(open_todo_count(index), 4u);
    EXPECT_TRUE(open_todos(index, "/n/a.md").empty());

    // Until this is set the refresh leaves groups without a value, and the checks below would
    // dereference nothing.
    index.scanned_once = true;
    std::optional<std::vector<TodoGroup>> groups;
    refresh_todo_groups(groups, index, {});
    ASSERT_EQ(groups->size(), 1u); // the notes with an open todo
    EXPECT_EQ((*groups)[0].path, "/n/b.md");
    EXPECT_EQ((*groups)[0].rows.size(), 3u);
    EXPECT_EQ((*groups)[0].more, 1u);

    // A todo checked a moment ago still counts as open, until it is dropped.
    index.todo_held_out.reset();
    index.recently_checked[{ "/n/a.md", 20 }] = {};
    // "one" is no longer held out and "two" counts as open again, hence 2. The doubled slash
    // checks that the path is normalised before the lookup.
    EXPECT_EQ(open_todos(index, "/n//a.md").size(), 2u);

    app::indexes::TodoIndex lone;
    set_file(lone, "/n/c.md", { todo("done", 1, {}, true) });
    lone.todo_held_out = app::indexes::TodoKey { "/n/c.md", 1 };
    EXPECT_EQ(open_todo_count(lone), 0u); // never below 0
    lone.scanned_once = true;
    std::optional<std::vector<TodoGroup>> none;
    refresh_todo_groups(none, lone, {});
    EXPECT_TRUE(none->empty());

    EXPECT_EQ(app::indexes::todo_check_key("/n/a.md", 1), app::indexes::todo_check_key("/n/a.md", 1));
    EXPECT_NE(app::indexes::todo_check_key("/n/a.md", 1), app::indexes::todo_check_key("/n/a.md", 2));
}

TEST(SidebarFolds, EaseOutFromWhereTheyStandAndEnd)
{
    SidebarState state;
    Instant t0 {};
    auto key = FoldKey::entry("/n/f");
    // With no fold running, progress is simply 1 for open and 0 for closed.
    EXPECT_EQ(state.progress(key, true), 1.0f);
    EXPECT_EQ(state.progress(key, false), 0.0f);
    state.start_fold(key, 0, t0); // folding from open
    EXPECT_EQ(state.fold_fraction(key), std::optional<float>(1.0f));
    state.advance(t0 + std::chrono::milliseconds(110));
    // A fold lasts 220 ms and eases out by a cube: at half the time 1 - 0.5 * 0.5 * 0.5 = 0.875 is
    // done, so a fold from 1 to 0 stands at 0.125.
    EXPECT_NEAR(*state.fold_fraction(key), 1 - (1 - 0.125f), 1e-5); // half the time: 7/8 of the way
    // Turned back while running: from where it stands.
    state.start_fold(key, 1, t0 + std::chrono::milliseconds(110));
    EXPECT_NEAR(*state.fold_fraction(key), 0.125f, 1e-5);
    // The second fold began at 110 ms, so 330 ms is exactly its end; the finished fold is removed
    // and has no fraction any more.
    state.advance(t0 + std::chrono::milliseconds(330));
    EXPECT_EQ(state.fold_fraction(key), std::nullopt);
    EXPECT_EQ(eased_fraction(0, 1, std::chrono::seconds(5)), 1.0f);
}

TEST(SidebarRecentList, RowsThatStayGlideAndOthersLeave)
{
    std::vector<Path> paths { "/n/a.md", "/n/b.md", "/n/c.md" };
    std::string title = "t";
    // The model's rows point at the paths and the title instead of holding them, so both are
    // declared outside and must outlive the models.
    auto model_of = [&](std::vector<std::size_t> order) {
        SidebarModel model;
        for (auto i : order)
            model.push_back({ &paths[i], &title, {}, library::DocumentKind::Note });
        return model;
    };
    RecentList list;
    Instant t0 {};
    list.refresh(model_of({ 0, 1 }), t0);
    list.advance(t0 + std::chrono::seconds(1));
    EXPECT_FALSE(list.animating());
    // From a, b to c, a: b leaves from its old position 1, a glides from 0, and c, being new, has
    // no earlier position to start from.
    list.refresh(model_of({ 2, 0 }), t0 + std::chrono::seconds(1));
    EXPECT_TRUE(list.animating());
    EXPECT_EQ(list.previous_count, 2.0f);
    ASSERT_EQ(list.leaving.size(), 1u);
    EXPECT_EQ(list.leaving[0].row.path, "/n/b.md");
    EXPECT_EQ(list.leaving[0].position, 1.0f);
    EXPECT_EQ(list.previous_position("/n/a.md"), std::optional<float>(0.0f));
    EXPECT_EQ(list.previous_position("/n/c.md"), std::nullopt);
    list.refresh(model_of({ 2, 0 }), t0 + std::chrono::seconds(1)); // no change: nothing restarts
    list.advance(t0 + std::chrono::seconds(2));
    EXPECT_FALSE(list.animating());
    EXPECT_TRUE(list.leaving.empty());
}


TEST(SidebarRecentList, TheFirstRowsStandStillAndChangesContinueFromTheScreen)
{
    std::vector<Path> paths { "/n/x.md", "/n/y.md", "/n/z.md" };
    std::string title = "t";
    std::string renamed = "renamed";
    auto model_of = [&](std::vector<std::size_t> order, std::string* with = nullptr) {
        SidebarModel model;
        for (auto i : order)
            model.push_back({ &paths[i], with ? with : &title, {}, library::DocumentKind::Note });
        return model;
    };
    RecentList list;
    Instant t0 {};
    EXPECT_TRUE(list.refresh(model_of({ 0, 1, 2 }), t0));
    EXPECT_FALSE(list.animating()) << "the first rows are shown as they are";
    EXPECT_FALSE(list.refresh(model_of({ 0, 1, 2 }, &renamed), t0)) << "a new title alone changes nothing";
    EXPECT_EQ(list.rows[0].title, "t");
    // x, y, z become y, z: x leaves from 0, y and z are recorded at 1 and 2, the count was 3.
    EXPECT_TRUE(list.refresh(model_of({ 1, 2 }), t0));
    ASSERT_EQ(list.leaving.size(), 1u);
    EXPECT_EQ(list.leaving[0].position, 0.0f);
    EXPECT_EQ(list.previous_position("/n/y.md"), std::optional(1.0f));
    EXPECT_EQ(list.previous_position("/n/z.md"), std::optional(2.0f));
    EXPECT_EQ(list.previous_count, 3.0f);
    EXPECT_EQ(list.progress, 0.0f);
    // Halfway, z (recorded at 2, shown at index 1) stands at 1.5; a change there starts
    // from 1.5, and x, still leaving, goes at once.
    list.progress = 0.5f;
    EXPECT_TRUE(list.refresh(model_of({ 2 }), t0));
    EXPECT_EQ(list.previous_position("/n/z.md"), std::optional(1.5f));
    ASSERT_EQ(list.leaving.size(), 1u);
    EXPECT_EQ(list.leaving[0].row.path, "/n/y.md");
    // y was recorded at 1 and shown at index 0, so halfway it leaves from 0.5. The count is caught
    // midway in the same manner, between 3 and 2, which gives 2.5.
    EXPECT_EQ(list.leaving[0].position, 0.5f);
    EXPECT_EQ(list.previous_count, 2.5f);
    // No notebook read: nothing listed, and the next rows stand still again.
    list.reset();
    EXPECT_TRUE(list.refresh(model_of({ 0 }), t0));
    EXPECT_FALSE(list.animating());
}

}
