// The store of unsaved work: the file as written, the tick that waits for a pause,
// the documents windows show, and stores that fail or come out of order.

#include "app/state/app.hpp"
#include "app/base/msg/unsaved_stored.hpp"
#include "app/unsaved/model/unsaved.hpp"
#include "app/unsaved/store.hpp"
#include "app/command/handlers.hpp"
#include "../app_driver.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/writer.hpp"
#include "note/doc/editable.hpp"
#include "unicode/utf8.hpp"
#include "../../support/disk_faults.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <unistd.h>

namespace {

using app::App;
using app::PaneAddress;
using app::unsaved::Backup;
using mindmap::editor::MapMessage;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(UnsavedWrite, TheTextAsWritten)
{
    Backup one_map { {}, { { "/m.tovra", std::nullopt, "{}" }, { "/z.tovra", 0, "{}" } }, { "/m.tovra" } };
    EXPECT_EQ(app::unsaved::write_text(one_map),
        R"({"notes":[],"maps":[{"path":"/m.tovra","map":"{}"},{"path":"/z.tovra","known":0,"map":"{}"}],"windows":["/m.tovra"]})");
    Backup escaped { { { "/n \"ä\".md", "a\\b\t\n\x01/", "x" } }, {}, {} };
    auto text = app::unsaved::write_text(escaped);
    EXPECT_EQ(text, "{\"notes\":[{\"path\":\"/n \\\"ä\\\".md\",\"base\":\"a\\\\b\\t\\n\\u0001/\",\"text\":\"x\"}],\"maps\":[],\"windows\":[]}");
    auto back = app::unsaved::read_backup(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value().notes, escaped.notes);
    // A path that is not UTF-8 keeps its bytes beside the name as it shows, in a record
    // and in the windows, where only such a path is more than a string.
    Backup bad { { { "/\xff.md", "a", "b" }, { "/ok.md", "a", "b" } }, {}, { "/\xff.md", "/ok.md" } };
    EXPECT_EQ(app::unsaved::write_text(bad),
        "{\"notes\":[{\"path\":\"/\uFFFD.md\",\"path_bytes\":\"/%FF.md\",\"base\":\"a\",\"text\":\"b\"},"
        "{\"path\":\"/ok.md\",\"base\":\"a\",\"text\":\"b\"}],\"maps\":[],"
        "\"windows\":[{\"path\":\"/\uFFFD.md\",\"path_bytes\":\"/%FF.md\"},\"/ok.md\"]}");
}

// Every name a file may have comes back from the file as the bytes it was kept under,
// for a note, a map and a window, and what an older reader takes as the path is UTF-8.
TEST(UnsavedWrite, EveryPathComesBackAsItsBytes)
{
    struct Case {
        char const* name;
        std::string path;
        bool kept_as_bytes;
    };
    std::vector<Case> const cases {
        { "UTF-8", "/notes/Caf\u00E9 \u65E5\u8A18.md", false },
        { "a per cent sign in UTF-8", "/notes/100% done.md", false },
        { "a newline and a tab", "/notes/Line\nbreak\ttab.md", false },
        { "a Latin-1 byte", "/notes/Nu\xe9.md", true },
        { "a lone continuation byte", "/notes/\x80.md", true },
        { "a Latin-1 byte beside a per cent sign", "/notes/50%\xe9 %25.md", true },
        { "an overlong form", "/notes/\xc0\xaf.md", true },
        { "an encoded surrogate", "/notes/\xed\xa0\x80.md", true },
        { "a sequence cut short before UTF-8", "/notes/\xe6\x97\u00E9.md", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Backup const backup { { { c.path, "base", "text" } }, { { c.path + ".tovra", 3, "{}" } }, { c.path, c.path + ".tovra" } };
        auto const text = app::unsaved::write_text(backup);
        EXPECT_EQ(text.find("path_bytes") != std::string::npos, c.kept_as_bytes) << text;
        EXPECT_TRUE(unicode::is_valid_utf8(text)) << text;
        auto const back = app::unsaved::read_backup(text);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(back.value().notes, backup.notes);
        EXPECT_EQ(back.value().maps, backup.maps);
        EXPECT_EQ(back.value().windows, backup.windows);
        // Written again, it is the same file.
        EXPECT_EQ(app::unsaved::write_text(back.value()), text);
    }
}

TEST(UnsavedWrite, WritesOrDeletesTheFile)
{
    test::TempDir dir;
    auto const file = dir / "data" / "unsaved.json";
    struct Case {
        char const* name;
        Backup backup;
        bool exists;
    };
    std::vector<Case> const cases {
        { "a note makes the folder and the file", { { { "/n.md", "a", "b" } }, {}, {} }, true },
        { "window paths alone are written", { {}, {}, { "/n.md" } }, true },
        { "deleting a missing file is silent", { {}, {}, {} }, false },
        // A path that is not UTF-8 is kept as its bytes: all the work is written.
        { "a path that is not UTF-8 beside a note", { { { "/\xff.md", "a", "b" }, { "/n.md", "a", "b" } }, {}, {} }, true },
        { "only paths that are not UTF-8", { { { "/\xff.md", "a", "b" } }, {}, {} }, true },
        { "a map's path that is not UTF-8", { {}, { { "/\xff.md", std::nullopt, "{}" } }, {} }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(app::unsaved::write_backup(file, c.backup));
        EXPECT_EQ(std::filesystem::exists(file), c.exists);
    }
    // A later collection is not overwritten by an earlier one that finishes after it.
    auto const earlier = app::unsaved::next_generation();
    auto const later = app::unsaved::next_generation();
    EXPECT_TRUE(app::unsaved::write_in_turn(later, file, { { { "/later.md", "a", "b" } }, {}, {} }));
    EXPECT_TRUE(app::unsaved::write_in_turn(earlier, file, { { { "/earlier.md", "a", "b" } }, {}, {} }));
    EXPECT_NE(test::read_file(file).find("later.md"), std::string::npos);
}

struct StoreFixture : testing::Test {
    test::TempDir dir;
    App app;
    PaneAddress first;
    Clock::time_point t0 = Clock::now();

    StoreFixture()
    {
        app.settings.onboarded = true;
        app.unsaved_file = dir / "unsaved.json";
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
        app.saving.saved_fingerprint = app::unsaved::fingerprint(app);
    }
    test::Effects run(app::Task task) { return test::settle(app, std::move(task)); }
    app::Pane& pane() { return *app.pane(first); }
    void open_map(char const* name)
    {
        auto path = dir / name;
        test::write_file(path, mindmap::serialize_map(mindmap::Map::from_main_topic("Plans")));
        (void)run(app.open_path(first, path));
    }
    void add_child(std::string text)
    {
        (void)run(app.apply_map_message(first, MapMessage { MapMessage::Command { ::command::Command::of(::command::Kind::AddChild) } }));
        (void)run(app.apply_map_message(first, MapMessage { MapMessage::RenameText { std::move(text) } }));
        (void)run(app.apply_map_message(first, MapMessage { MapMessage::CommitRename {} }));
    }
    bool stored() { return std::filesystem::exists(dir / "unsaved.json"); }
    // The stores the tick at `t` started, each run at once.
    std::size_t tick_stores(Clock::time_point t)
    {
        test::TaskProbe probe(app::unsaved::autosave(app, t));
        auto const stores = probe.count<kit::core::task::Blocking>();
        for (auto& m : probe.messages())
            (void)test::send(app, std::move(m));
        return stores;
    }
    std::string stored_text() { return stored() ? test::read_file(dir / "unsaved.json") : ""; }
};

TEST_F(StoreFixture, TheTickWaitsForASecondWithoutChanges)
{
    open_map("plans.tovra");
    // Saved again before the store was due: nothing is written and nothing waits.
    add_child("Saved");
    (void)run(app::unsaved::autosave(app, t0 - 2s));
    ASSERT_TRUE(app.saving.autosave_pending);
    (void)run(app::command::save(app, first, app::command::SaveMode::Save));
    (void)run(app::unsaved::autosave(app, t0 - 1s));
    EXPECT_FALSE(app.saving.autosave_pending);
    EXPECT_FALSE(stored());
    // Edits on every tick: nothing is written however long it goes on.
    for (int tick = 0; tick < 6; ++tick) {
        add_child("Idea " + std::to_string(tick));
        (void)run(app::unsaved::autosave(app, t0 + tick * 500ms));
        EXPECT_FALSE(stored()) << "tick " << tick;
    }
    // The last change was first seen at 2.5 s: half a second later is no pause, the
    // first tick a second later writes.
    (void)run(app::unsaved::autosave(app, t0 + 3000ms));
    EXPECT_FALSE(stored());
    (void)run(app::unsaved::autosave(app, t0 + 3500ms));
    EXPECT_NE(stored_text().find("Idea 5"), std::string::npos);
    EXPECT_EQ(app.saving.saved_fingerprint, app::unsaved::fingerprint(app));
    EXPECT_FALSE(app.saving.autosave_pending);
    // A clock that went backwards does not count as a pause.
    add_child("Later");
    (void)run(app::unsaved::autosave(app, t0 + 5000ms));
    (void)run(app::unsaved::autosave(app, t0 + 4000ms));
    EXPECT_EQ(stored_text().find("Later"), std::string::npos);
    // Saving the last unsaved document: the next store deletes the file.
    (void)run(app::command::save(app, first, app::command::SaveMode::Save));
    ASSERT_FALSE(pane().map.has_unsaved_changes());
    (void)run(app::unsaved::autosave(app, t0 + 8000ms));
    (void)run(app::unsaved::autosave(app, t0 + 9000ms));
    EXPECT_FALSE(stored());
}

// What one tick started and told: the stores it started (each run at once) and the
// dialogs their ends brought up.
struct Tick {
    std::size_t stores;
    std::size_t dialogs;
};

// What is made read-only for a store into `folder`: the folder itself (made) for root,
// else the folder it goes in.
std::filesystem::path place_of_read_only(std::filesystem::path const& folder)
{
    if (::geteuid() != 0)
        return folder.parent_path();
    std::filesystem::create_directory(folder);
    return folder;
}

// A failed store says so once, and is tried again only when the unsaved work changes or
// the disk does, not at every tick meanwhile; the work is stored once it can be.
TEST_F(StoreFixture, AFailedStoreIsToldOnceAndTriedAgainWhenSomethingChanged)
{
    namespace fs = std::filesystem;
    auto tick = [&](Clock::time_point at) {
        test::TaskProbe probe(app::unsaved::autosave(app, at));
        Tick t { probe.count<kit::core::task::Blocking>(), 0 };
        for (auto& m : probe.messages())
            t.dialogs += test::send(app, std::move(m)).dialogs;
        return t;
    };
    struct Fault {
        char const* name;
        std::function<bool(fs::path const& folder)> make; // false: this machine cannot
        std::function<void(fs::path const& folder)> mend; // a change of the disk that lets the write work
        std::function<void(fs::path const& folder)> clean_up;
        std::function<std::string(fs::path const& folder)> said;
    };
    auto nothing = [](fs::path const&) {};
    std::vector<Fault> const faults {
        { "a full disk", test::make_full_disk, test::free_full_disk, test::remove_full_disk,
            [](fs::path const&) { return std::string("the disk is full"); } },
        // The store makes its own folder writable again, as its owner may: a user other
        // than root meets a folder that cannot be made where it goes, root (whom mode bits
        // do not stop) a folder with the immutable flag.
        { "a read-only folder", [](fs::path const& folder) { return test::make_unwritable(place_of_read_only(folder), true); },
            [](fs::path const& folder) { test::make_unwritable(place_of_read_only(folder), false); }, nothing,
            [](fs::path const& folder) { return "its folder \u201C" + folder.filename().string() + "\u201D is read-only"; } },
        { "a file where the folder goes", [](fs::path const& folder) { test::write_file(folder, ""); return true; },
            [](fs::path const& folder) { fs::remove(folder); }, nothing,
            [](fs::path const&) { return std::string("its folder no longer exists"); } },
    };
    open_map("plans.tovra");
    int n = 0;
    for (auto const& fault : faults) {
        SCOPED_TRACE(fault.name);
        auto const folder = dir / ("data" + std::to_string(++n)) / "unsaved";
        fs::create_directory(folder.parent_path());
        if (!fault.make(folder)) {
            std::cerr << "not tried here: " << fault.name << "\n";
            continue;
        }
        auto const file = folder / "unsaved.json";
        app.unsaved_file = file;
        auto const t = t0 + n * 100s;
        add_child("Ideas");
        EXPECT_EQ(tick(t).stores, 0u);
        auto const failed = tick(t + 1s);
        EXPECT_EQ(failed.stores, 1u);
        EXPECT_EQ(failed.dialogs, 1u) << "Could not keep the unsaved work";
        ASSERT_TRUE(app.saving.failed_store);
        EXPECT_EQ(app.saving.failed_store->error.text, fault.said(folder));
        // Nothing changed: nothing is tried, however long it waits.
        for (std::chrono::milliseconds later : { 1500ms, 2000ms, 10000ms })
            EXPECT_EQ(tick(t + later).stores, 0u) << later.count() << " ms";
        // The unsaved work changed: it is stored again after the pause, and fails untold.
        add_child("More");
        EXPECT_EQ(tick(t + 11s).stores, 0u);
        auto again = tick(t + 12s);
        EXPECT_EQ(again.stores, 1u);
        EXPECT_EQ(again.dialogs, 0u);
        EXPECT_EQ(tick(t + 12500ms).stores, 0u);
        // The disk changed: the next tick stores, and this time it works.
        fault.mend(folder);
        EXPECT_EQ(tick(t + 13s).stores, 1u);
        EXPECT_NE(test::read_file(file).find("More"), std::string::npos);
        EXPECT_FALSE(app.saving.failed_store);
        EXPECT_EQ(tick(t + 13500ms).stores, 0u);
        fault.clean_up(folder);
    }
    // A store's end that a later store followed leaves that one to tell.
    auto const now = app.saving.saved_fingerprint;
    auto late = test::send(app, app::msg::UnsavedStored { *now + 1, storage::FailedWrite { base::IoError::other("late"), 0, {} } });
    EXPECT_EQ(late.dialogs, 0u);
    EXPECT_FALSE(app.saving.failed_store);
}

TEST_F(StoreFixture, WindowDocuments)
{
    auto const map_path = dir / "plans.tovra";
    auto const note_path = dir / "trip.md";
    test::write_file(note_path, "# Trip\n");
    struct Case {
        char const* name;
        std::function<void(app::Pane&)> set_up;
        std::optional<app::Path> document;
    };
    auto changed_map = [&](app::Pane& p) {
        p = app::Pane::of_map(mindmap::Map::from_main_topic("Plans"), map_path, std::nullopt);
        p.map.saved_revision.reset();
    };
    auto with_note = [&](app::Pane& p, bool changed, bool card) {
        p.note = note::doc::Doc::create({ note_path, "# Trip\n", std::nullopt });
        if (changed)
            p.note->revision = p.note->saved_revision + 1;
        p.note_panel = card;
    };
    std::vector<Case> const cases {
        { "a changed map", changed_map, map_path },
        { "a clean map", [&](app::Pane& p) { p = app::Pane::of_map(mindmap::Map::from_main_topic("Plans"), map_path, std::nullopt); }, map_path },
        { "a changed untitled map", [](app::Pane& p) { p = app::Pane::blank(); p.map.saved_revision.reset(); }, std::nullopt },
        { "the chooser", [&](app::Pane& p) { changed_map(p); p.chooser = app::Pane::new_start({}).chooser; }, std::nullopt },
        { "a view", [&](app::Pane& p) { changed_map(p); p.view = app::PaneView {}; }, std::nullopt },
        { "a New Pane", [&](app::Pane& p) { changed_map(p); p.new_pane = true; }, std::nullopt },
        { "a changed note", [&](app::Pane& p) { changed_map(p); with_note(p, true, false); }, note_path },
        { "a clean note over a changed map", [&](app::Pane& p) { changed_map(p); with_note(p, false, false); }, note_path },
        { "a card over a changed map", [&](app::Pane& p) { changed_map(p); with_note(p, false, true); }, note_path },
        { "a changed card over a clean map", [&](app::Pane& p) {
             p = app::Pane::of_map(mindmap::Map::from_main_topic("Plans"), map_path, std::nullopt);
             with_note(p, true, true);
         }, note_path },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        c.set_up(pane());
        EXPECT_EQ(app::unsaved::window_document(app.windows, first.window), c.document);
    }
    EXPECT_FALSE(app::unsaved::window_document(app.windows, app::WindowId { 999 }));
    // Remembered twice and shown in an open window: listed once.
    changed_map(pane());
    app::unsaved::remember_window_document(app, first.window);
    app::unsaved::remember_window_document(app, first.window);
    EXPECT_EQ(app::unsaved::collect_backup(app).windows, std::vector<app::Path> { map_path });
}

// While there is work to keep, every window that stays open is kept with what it shows,
// saved or not, so a crash brings every window back; a window shown or changed after
// the last store makes the next tick store again. A row per window a store meets.
TEST_F(StoreFixture, EveryOpenWindowIsKeptWithTheWork)
{
    auto const note_path = dir / "trip.md";
    auto const clean_path = dir / "clean.tovra";
    test::write_file(note_path, "# Trip\n");
    test::write_file(clean_path, mindmap::serialize_map(mindmap::Map::from_main_topic("Clean")));
    open_map("plans.tovra");
    add_child("Kept");
    auto const t = t0 + 100s;
    (void)run(app::unsaved::autosave(app, t));
    ASSERT_EQ(tick_stores(t + 1s), 1u);
    struct Case {
        char const* name;
        std::function<void(app::Pane&)> shows;
        bool closing;
        bool listed;
    };
    std::vector<Case> const cases {
        { "a saved note", [&](app::Pane& p) { p.note = note::doc::Doc::create({ note_path, "# Trip\n", std::nullopt }); }, false, true },
        { "a saved map", [&](app::Pane& p) { p = app::Pane::of_map(mindmap::Map::from_main_topic("Clean"), clean_path, std::nullopt); }, false, true },
        { "the start page", [](app::Pane& p) { p = app::Pane::new_start({}); }, false, false },
        { "a view", [&](app::Pane& p) { p = app::Pane::of_map(mindmap::Map::from_main_topic("Clean"), clean_path, std::nullopt); p.view = app::PaneView {}; }, false, false },
        { "a saved note in a window that closes", [&](app::Pane& p) { p.note = note::doc::Doc::create({ note_path, "# Trip\n", std::nullopt }); }, true, false },
    };
    auto const plans = dir / "plans.tovra";
    auto second_time = t + 10s;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto [second, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        c.shows(*app.pane(second));
        app.window(second.window)->closing = c.closing;
        // What the second window shows is stored at the next pause, with the work.
        (void)run(app::unsaved::autosave(app, second_time));
        auto const stores = tick_stores(second_time + 1s);
        auto const backup = app::unsaved::read_backup(stored_text());
        ASSERT_TRUE(backup);
        std::vector<app::Path> expected { plans };
        if (c.listed) {
            EXPECT_EQ(stores, 1u);
            expected.push_back(c.name == std::string("a saved map") ? clean_path : note_path);
        }
        EXPECT_EQ(backup->windows, expected);
        app.windows.erase(second.window);
        (void)run(app::unsaved::autosave(app, second_time + 2s));
        (void)tick_stores(second_time + 3s);
        second_time += 10s;
    }
    // Without work nothing is kept, whatever the windows show.
    (void)run(app::command::save(app, first, app::command::SaveMode::Save));
    (void)run(app::unsaved::autosave(app, second_time));
    (void)tick_stores(second_time + 1s);
    EXPECT_FALSE(stored());
}

// The store takes the note as it is when the tick collects it; typing on before the
// writer's job runs on the pool changes nothing of what the job writes.
TEST_F(StoreFixture, AStoreWritesTheNoteAsItWasWhenCollected)
{
    auto const note_path = dir / "trip.md";
    auto type = [](note::doc::Doc& note, note::doc::DocView& view, char const* text) {
        auto before = note.begin_edit(view);
        auto const at = view.selection.caret;
        view.selection = note::doc::DocSelection::at(note.model.insert_text(at.block, at.offset, text, note.current_style(view)));
        note.finish_edit(std::move(before), note::doc::Coalesce::No, {});
    };
    // Runs the store's job as the pool would: true when it wrote the file.
    auto writes = [](kit::core::task::Blocking const& job) {
        auto ended = job.job();
        if (!ended)
            return false;
        auto const m = kit::core::take_message<app::Message>(std::move(*ended));
        auto const* stored = m.get_if<app::msg::UnsavedStored>();
        return stored && !stored->failure;
    };
    pane().note = note::doc::Doc::create({ note_path, "# Trip\n\nDay one\n", std::nullopt });
    auto& note = *pane().note;
    auto& view = pane().note.view();
    note.set_selection(view, note::doc::DocSelection::at({ 1, 7 }));
    type(note, view, " at sea");
    test::TaskProbe store(app::unsaved::store(app));
    type(note, view, " and more");
    auto jobs = store.all<kit::core::task::Blocking>();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(writes(*jobs.front()));
    auto const read = app::unsaved::read_backup(stored_text());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->notes.size(), 1u);
    EXPECT_EQ(read->notes.front().base, "# Trip\n\nDay one\n");
    EXPECT_EQ(read->notes.front().text, "# Trip\n\nDay one at sea\n");
    EXPECT_EQ(note.current_text(), "# Trip\n\nDay one at sea and more\n");

    // In the source editor, the text as it stood.
    (void)note.toggle_source(view);
    ASSERT_TRUE(note.mode.is_source());
    test::TaskProbe source_store(app::unsaved::store(app));
    EXPECT_TRUE(writes(*source_store.all<kit::core::task::Blocking>().front()));
    EXPECT_NE(stored_text().find("Day one at sea and more"), std::string::npos);
}

}
