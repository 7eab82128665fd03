// The map handlers that reach over panes: a note's new name followed by open, kept and
// stored maps and notes; a map opened in a window of its own; New Mind Map; a map
// opened at a node from a note.

#include "app/state/app.hpp"
#include "app/command_palette/update.hpp"
#include "app/document/maps.hpp"
#include "app/base/msg/pane.hpp"
#include "app/sidebar/model/model.hpp"
#include "app/document/open.hpp"
#include "../app_driver.hpp"
#include "note/message.hpp"
#include "library/tree.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/file.hpp"
#include "mindmap/writer.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"
#include "unicode/case.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using app::App;
using app::PaneAddress;

mindmap::Map linked_map(char const* topic, char const* link)
{
    auto map = mindmap::Map::from_main_topic(topic);
    auto const main = map.main_topic();
    auto child = map.add_node("Linked", map.side_for_new_child(main));
    map.attach(child, main, std::nullopt, map.side_for_new_child(main));
    map.node(child).note = link;
    return map;
}

std::optional<std::string> first_link(mindmap::Map const& map)
{
    std::optional<std::string> link;
    map.walk([&](mindmap::NodeId id, std::size_t) {
        if (map.node(id).note && !link)
            link = map.node(id).note;
        return mindmap::Walk::Into;
    });
    return link;
}

struct MapHandlersFixture : testing::Test {
    test::TempDir dir;
    App app;
    PaneAddress first;

    MapHandlersFixture()
    {
        app.settings.onboarded = true;
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
    }
    test::Effects run(app::Task task) { return test::settle(app, std::move(task)); }
    app::Pane& pane() { return *app.pane(first); }
    void write_map(app::Path const& path, char const* topic, char const* link)
    {
        std::filesystem::create_directories(path.parent_path());
        test::write_file(path, mindmap::serialize_map(linked_map(topic, link)));
    }
    std::optional<std::string> link_on_disk(app::Path const& path) { return first_link(mindmap::read_map(test::read_file(path)).value()); }
    void read_notebook(std::map<app::Path, std::vector<std::string>> links)
    {
        auto tree = library::read_tree(dir.path());
        ASSERT_TRUE(tree);
        app.library = app::indexes::LibraryModel::of({ std::make_shared<library::NotebookIndex const>(library::NotebookIndex { dir.path(), std::move(tree).value() }) }, app.own_writes);
        for (auto& [file, names] : links)
            app.todo_index.files[file].link_names = std::move(names);
    }
};

TEST_F(MapHandlersFixture, ANoteRenamedIsFollowedByTheLinksThatNamedIt)
{
    test::write_file(dir / "Ideas.md", "# Ideas\n");
    std::filesystem::create_directories(dir / "sub");
    test::write_file(dir / "sub" / "Ideas.md", "# Ideas\n\nother ones\n");
    test::write_file(dir / "Notes.md", "See [[Ideas]].\n");
    write_map(dir / "Plans.tovra", "Plans", "Ideas");
    write_map(dir / "Kept.tovra", "Kept", "Ideas");
    write_map(dir / "Disk.tovra", "Disk", "Ideas");
    write_map(dir / "sub" / "Near.tovra", "Near", "Ideas");
    read_notebook({ { dir / "Notes.md", { "ideas" } }, { dir / "Plans.tovra", { "ideas" } }, { dir / "Kept.tovra", { "ideas" } },
        { dir / "Disk.tovra", { "ideas" } }, { dir / "sub" / "Near.tovra", { "ideas" } } });
    // Kept.tovra changed and kept aside; Plans.tovra open; sub/Near.tovra open in a window.
    (void)run(app.open_path(first, dir / "Kept.tovra"));
    pane().map.saved_revision.reset();
    (void)run(app.open_path(first, dir / "Plans.tovra"));
    ASSERT_EQ(app.saving.kept_maps.size(), 1u);
    auto [near, open] = app.open_window(app::Pane::blank(), app::WindowPlacement::System);
    (void)std::move(open);
    (void)run(app.open_path(near, dir / "sub" / "Near.tovra"));

    std::filesystem::rename(dir / "Ideas.md", dir / "Thoughts.md");
    (void)run(app::document::on_note_moved(app, dir / "Ideas.md", dir / "Thoughts.md"));
    EXPECT_EQ(first_link(pane().map.map), "Thoughts");
    EXPECT_EQ(first_link(app.saving.kept_maps[0].map.map), "Thoughts") << "a kept map follows in memory";
    EXPECT_EQ(first_link(app.pane(near)->map.map), "Ideas") << "its own folder's Ideas is nearer";
    EXPECT_EQ(test::read_file(dir / "Notes.md"), "See [[Thoughts]].\n");
    EXPECT_EQ(link_on_disk(dir / "Disk.tovra"), "Thoughts");
    EXPECT_EQ(link_on_disk(dir / "Plans.tovra"), "Ideas") << "open maps are not written behind their backs";
    EXPECT_EQ(link_on_disk(dir / "Kept.tovra"), "Ideas") << "nor kept ones";
    EXPECT_EQ(link_on_disk(dir / "sub" / "Near.tovra"), "Ideas");
    // The change in memory is one step to undo.
    pane().map.undo();
    EXPECT_EQ(first_link(pane().map.map), "Ideas");

    // A move to another folder under the same name, or a map renamed, changes no link.
    auto const revision = app.saving.kept_maps[0].map.revision;
    (void)run(app::document::on_note_moved(app, dir / "Thoughts.md", dir / "sub" / "deeper" / "Thoughts.md"));
    (void)run(app::document::on_note_moved(app, dir / "Disk.tovra", dir / "Thoughts.tovra"));
    EXPECT_EQ(app.saving.kept_maps[0].map.revision, revision);
}

// The index lowers names with the full Unicode case mapping; the rename must find
// them under the same rule.
// The links a rename rewrites are the program's writes, not the user's work: those
// files stay out of Recent until something else changes them.
TEST_F(MapHandlersFixture, FilesWhoseLinksARenameRewroteStayOutOfRecent)
{
    test::write_file(dir / "Ideas.md", "# Ideas\n");
    test::write_file(dir / "Notes.md", "See [[Ideas]].\n");
    write_map(dir / "Disk.tovra", "Disk", "Ideas");
    read_notebook({ { dir / "Notes.md", { "ideas" } }, { dir / "Disk.tovra", { "ideas" } } });
    auto recent = [&] {
        std::vector<app::Path> paths;
        for (auto const& entry : app::sidebar::build_model(app.settings, *app.library))
            paths.push_back(*entry.path);
        return paths;
    };

    std::filesystem::rename(dir / "Ideas.md", dir / "Thoughts.md");
    (void)run(app::document::on_note_moved(app, dir / "Ideas.md", dir / "Thoughts.md"));
    ASSERT_EQ(test::read_file(dir / "Notes.md"), "See [[Thoughts]].\n");
    ASSERT_EQ(link_on_disk(dir / "Disk.tovra"), "Thoughts");
    read_notebook({});
    EXPECT_EQ(recent(), std::vector<app::Path> { dir / "Thoughts.md" });

    // Changed again from outside, the note is somebody's work again.
    std::filesystem::last_write_time(dir / "Notes.md", std::filesystem::file_time_type::clock::now() + std::chrono::minutes(1));
    read_notebook({});
    EXPECT_EQ(recent(), (std::vector<app::Path> { dir / "Notes.md", dir / "Thoughts.md" }));
}

TEST_F(MapHandlersFixture, ANoteNamedWithACapitalOutsideAsciiIsFollowed)
{
    for (std::string const old_name : { "Über", "Élan" }) {
        SCOPED_TRACE(old_name);
        auto const folder = dir / "case";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        test::write_file(folder / (old_name + ".md"), "# " + old_name + "\n");
        test::write_file(folder / "b.md", "See [[" + old_name + "]].\n");
        write_map(folder / "Closed.tovra", "Closed", old_name.c_str());
        read_notebook({ { folder / "b.md", { unicode::to_lower(old_name) } }, { folder / "Closed.tovra", { unicode::to_lower(old_name) } } });

        std::filesystem::rename(folder / (old_name + ".md"), folder / "Neu.md");
        (void)run(app::document::on_note_moved(app, folder / (old_name + ".md"), folder / "Neu.md"));
        EXPECT_EQ(test::read_file(folder / "b.md"), "See [[Neu]].\n");
        EXPECT_EQ(link_on_disk(folder / "Closed.tovra"), "Neu");
    }
}

TEST_F(MapHandlersFixture, AMapForANewWindow)
{
    write_map(dir / "Plans.tovra", "Plans", "Ideas");
    auto loaded = [&] { return app::Pane::of_map(linked_map("Plans", "Ideas"), dir / "Plans.tovra", std::nullopt); };
    // Shown plainly: that pane is focused, no second copy.
    (void)run(app.open_path(first, dir / "Plans.tovra"));
    auto const windows = app.windows.size();
    (void)run(app::document::open_map_in_new_window(app, loaded()));
    EXPECT_EQ(app.windows.size(), windows);
    // Kept aside with its changes and history: those move to the new window.
    pane().map.begin_change();
    pane().map.map.node(pane().map.map.main_topic()).text = "Changed";
    pane().map.record_change();
    app::document::reset_pane(app, first);
    ASSERT_EQ(app.saving.kept_maps.size(), 1u);
    (void)run(app::document::open_map_in_new_window(app, loaded()));
    EXPECT_EQ(app.windows.size(), windows + 1);
    EXPECT_TRUE(app.saving.kept_maps.empty());
    auto const& moved = app.windows.rbegin()->second.active_tab().focused_pane();
    EXPECT_EQ(moved.map.map.text_of(moved.map.map.main_topic()), "Changed");
    EXPECT_TRUE(moved.map.has_unsaved_changes());
}

// The canvas tells its size once; a map opened later into the same pane is fitted
// to it at once. A node of it found from a backlink keeps that fit; a search hit is
// shown at actual size, since the fit of a large map is too small to read.
TEST_F(MapHandlersFixture, AMapOpenedIntoAShownPaneIsFittedAndAFoundNodeComesInToView)
{
    auto big = mindmap::Map::from_main_topic("Big map");
    for (int i = 0; i < 80; ++i) {
        auto child = big.add_node("A node with a long text " + std::to_string(i), map_style::Side::Right);
        big.attach(child, big.main_topic(), std::nullopt, big.side_for_new_child(big.main_topic()));
    }
    test::write_file(dir / "Big map.tovra", mindmap::serialize_map(big));
    write_map(dir / "Plans.tovra", "Plans", "Ideas");
    (void)run(app.open_path(first, dir / "Plans.tovra"));
    mindmap::editor::MapMessage resized { mindmap::editor::MapMessage::Canvas { { mindmap::editor::MapCanvasEvent::Resized { 800, 600 } } } };
    (void)run(app.update(app::Message(app::msg::Pane { first, std::make_shared<mindmap::editor::MapMessage>(std::move(resized)) })));

    (void)run(app.open_path(first, dir / "Big map.tovra"));
    auto const& camera = pane().map.camera;
    EXPECT_EQ(camera.viewport_width, 800);
    EXPECT_EQ(camera.viewport_height, 600);
    EXPECT_LT(camera.zoom, 1.0f) << "fitted, not at 100 %";
    auto const fit = pane().map.zoom_to_fit();
    ASSERT_TRUE(fit);
    EXPECT_EQ(camera.zoom, fit->zoom);
    ASSERT_LT(fit->zoom, 0.6f);

    // A node of it found while no pane shows the map: selected, and brought into view.
    auto const& wanted = big.node(big.node(big.main_topic()).children[40]);
    struct Case {
        char const* what;
        std::function<app::Task()> reveal;
        bool actual_size;
    } const cases[] = {
        { "a backlink's node", [&] { return app::document::reveal_node_by_key(app, first, dir / "Big map.tovra", wanted.key, app::RevealZoom::Keep); }, false },
        { "a palette hit", [&] { return app::document::open_at(app, first, dir / "Big map.tovra", library::DocumentKind::Map, wanted.key); }, true },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        (void)run(app.open_path(first, dir / "Plans.tovra"));
        (void)run(c.reveal());
        auto const& shown = pane().map;
        ASSERT_TRUE(shown.focused);
        EXPECT_EQ(shown.map.text_of(*shown.focused), wanted.text);
        auto const* box = shown.boxes.find(*shown.focused);
        ASSERT_TRUE(box);
        auto const base = shown.camera.base();
        if (c.actual_size) {
            EXPECT_EQ(base.zoom, 1.0f);
            EXPECT_EQ(base.x, box->x + box->width * 0.5f);
            EXPECT_EQ(base.y, box->y + box->height * 0.5f);
        } else {
            EXPECT_EQ(base.zoom, fit->zoom);
        }
        // Inside the view with the margin of 48 screen pixels.
        float const margin = 48 / base.zoom;
        EXPECT_GE(box->x, base.x - 400 / base.zoom + margin);
        EXPECT_LE(box->right(), base.x + 400 / base.zoom - margin);
        EXPECT_GE(box->y, base.y - 300 / base.zoom + margin);
        EXPECT_LE(box->bottom(), base.y + 300 / base.zoom - margin);
    }
}

TEST_F(MapHandlersFixture, NewMindMap)
{
    app.settings.notebooks = { { "Notes", dir.path() } };
    app.settings.notebook = dir.path();
    // Untitled work in the pane: a new window, the work left as it was.
    pane() = app::Pane::blank();
    pane().map.saved_revision.reset();
    auto const windows = app.windows.size();
    (void)run(app::document::new_map(app, first, std::nullopt));
    EXPECT_EQ(app.windows.size(), windows + 1);
    EXPECT_TRUE(pane().map.has_unsaved_changes());
    // A pane with a saved map: a fresh "Start" in its place, renamed and saved in the notebook.
    pane() = app::Pane::blank();
    write_map(dir / "Plans.tovra", "Plans", "Ideas");
    (void)run(app.open_path(first, dir / "Plans.tovra"));
    pane().viewport = { 800, 600 };
    auto made = app::document::new_map(app, first, std::nullopt);
    EXPECT_TRUE(pane().map.rename) << "renaming at once";
    (void)run(std::move(made));
    EXPECT_FALSE(pane().map.path == std::optional(dir / "Plans.tovra"));
    EXPECT_EQ(pane().map.map.text_of(pane().map.map.main_topic()), "Start");
    EXPECT_TRUE(pane().map.rename) << "the main topic is being renamed";
    EXPECT_EQ(pane().viewport.width, 800.0f);
    EXPECT_TRUE(std::filesystem::exists(dir / "Start.tovra"));
    auto [other, open] = app.open_window(app::Pane::blank(), app::WindowPlacement::System);
    (void)std::move(open);
    // A current notebook no longer listed is not where new maps go: the listed one is.
    auto maps_in_notebook = [&] {
        auto files = std::filesystem::directory_iterator(dir.path());
        return std::count_if(begin(files), end(files), [](auto const& entry) { return entry.path().extension() == ".tovra"; });
    };
    auto const maps = maps_in_notebook();
    app.settings.notebook = dir / "Removed";
    (void)run(app::document::save_new_map_task(app, other, std::nullopt));
    EXPECT_EQ(maps_in_notebook(), maps + 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "Removed"));
    // Without a notebook nothing is saved.
    app.settings.notebooks.clear();
    app.settings.notebook.reset();
    EXPECT_TRUE(test::TaskProbe(app::document::save_new_map_task(app, other, std::nullopt)).is_empty());
}

TEST_F(MapHandlersFixture, ANotesBacklinkOpensTheMapAtItsNode)
{
    write_map(dir / "Plans.tovra", "Plans", "Ideas");
    auto const plans = mindmap::read_map(test::read_file(dir / "Plans.tovra")).value();
    mindmap::NodeKey key;
    plans.walk([&](mindmap::NodeId id, std::size_t) {
        if (plans.text_of(id) == "Linked")
            key = plans.node(id).key;
        return mindmap::Walk::Into;
    });
    test::write_file(dir / "Ideas.md", "# Ideas\n");
    auto pressed = [&](PaneAddress at) {
        note::NoteMessage m { note::NoteMessage::Tag::BacklinkNodePressed };
        m.text = (dir / "Plans.tovra").string();
        m.index = key.value;
        return test::send(app, app::msg::Pane { at, {}, std::make_shared<note::NoteMessage>(std::move(m)) });
    };
    auto focused_text = [&](app::Pane const& p) { return p.map.focused ? p.map.map.text_of(*p.map.focused) : std::string("none"); };

    // The map is not open: it opens in the note's pane with the node selected.
    (void)run(app.open_path(first, dir / "Ideas.md"));
    (void)pressed(first);
    ASSERT_EQ(pane().map.path, std::optional(dir / "Plans.tovra"));
    EXPECT_FALSE(pane().note);
    EXPECT_EQ(focused_text(pane()), "Linked");
    EXPECT_FALSE(app.pending_work.reveal);

    // Shown plainly in another pane: that pane selects it without loading anything.
    auto [other, open] = app.open_window(app::Pane::blank(), app::WindowPlacement::System);
    (void)std::move(open);
    (void)run(app.open_path(other, dir / "Ideas.md"));
    pane().map.select_only(pane().map.map.main_topic());
    (void)pressed(other);
    EXPECT_EQ(focused_text(pane()), "Linked");
    EXPECT_TRUE(app.pane(other)->note) << "the note stays where it was";
}

}

// A note moved to another folder while a note of its name lives in a third: the links
// that named its folder, and the bare ones that reached it, name its new folder; the
// other note's links stay.
TEST_F(MapHandlersFixture, ANoteMovedToAnotherFolderIsFollowedByItsLinks)
{
    for (char const* folder : { "Sync", "Publish", "Archive" })
        std::filesystem::create_directories(dir / folder);
    test::write_file(dir / "Sync" / "Privacy.md", "# Privacy\n");
    test::write_file(dir / "Publish" / "Privacy.md", "# Privacy\n\npublished\n");
    test::write_file(dir / "Notes.md", "See [[Sync/Privacy]] and [[Publish/Privacy]].\n");
    test::write_file(dir / "Sync" / "Index.md", "Read [[Privacy#Terms|the terms]].\n");
    test::write_file(dir / "Publish" / "Index.md", "Read [[Privacy]].\n");
    read_notebook({ { dir / "Notes.md", { "sync/privacy", "publish/privacy" } }, { dir / "Sync" / "Index.md", { "privacy" } },
        { dir / "Publish" / "Index.md", { "privacy" } } });
    std::filesystem::rename(dir / "Sync" / "Privacy.md", dir / "Archive" / "Privacy.md");
    (void)run(app::document::on_note_moved(app, dir / "Sync" / "Privacy.md", dir / "Archive" / "Privacy.md"));
    EXPECT_EQ(test::read_file(dir / "Notes.md"), "See [[Archive/Privacy]] and [[Publish/Privacy]].\n");
    EXPECT_EQ(test::read_file(dir / "Sync" / "Index.md"), "Read [[Archive/Privacy#Terms|the terms]].\n");
    EXPECT_EQ(test::read_file(dir / "Publish" / "Index.md"), "Read [[Privacy]].\n");
}
