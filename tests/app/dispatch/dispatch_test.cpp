// The central dispatch driven headless: a message in, the state and the tasks out.

#include "app/state/app.hpp"
#include "app/base/msg/activate_requested.hpp"
#include "app/base/msg/command.hpp"
#include "app/base/msg/config_folder_changed.hpp"
#include "app/document/document.hpp"
#include "app/base/msg/file_moved.hpp"
#include "app/base/msg/file_renamed.hpp"
#include "app/base/msg/map_copy_failed.hpp"
#include "app/base/msg/map_export_failed.hpp"
#include "app/base/msg/map_opened.hpp"
#include "app/base/msg/map_saved.hpp"
#include "app/base/msg/maximized_changed.hpp"
#include "app/base/msg/modifiers_changed.hpp"
#include "app/base/msg/mouse_back_forward.hpp"
#include "app/base/msg/note_links_updated.hpp"
#include "app/base/msg/note_opened.hpp"
#include "app/base/msg/note_reverted.hpp"
#include "app/base/msg/note_saved.hpp"
#include "app/base/msg/open_paths.hpp"
#include "app/base/msg/open_requested.hpp"
#include "app/base/msg/pane_clicked.hpp"
#include "app/base/msg/pane_hovered.hpp"
#include "app/base/msg/window_close_requested.hpp"
#include "app/base/msg/window_closed.hpp"
#include "app/base/msg/window_focused.hpp"
#include "app/base/msg/window_opened.hpp"
#include "app/base/msg/window_unfocused.hpp"
#include "app/base/msg/pane.hpp"
#include "app/todos/model/message.hpp"
#include "app/sidebar/model/model.hpp"
#include "app/split/window_setup.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/writer.hpp"
#include "platform/dialog.hpp"
#include "../../support/temp_dir.hpp"
#include "../task_probe.hpp"

#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <cerrno>

#include <fstream>
#include <ostream>

namespace {

using app::App;
using app::Message;
using app::PaneAddress;
using kit::core::WindowId;
namespace task = kit::core::task;

// Each test gets a fresh App whose one window shows a start pane. A test sends a message with
// send(), which runs the update at once, then checks both outputs: the state left in app and the
// tasks held by the returned probe. No event loop runs here, so an answer such as WindowClosed
// reaches the app only when a test sends it itself.
struct DispatchFixture : testing::Test {
    App app;
    // The window, tab and pane ids of the start pane. It is an address and not a pointer, so a
    // test can keep it across updates and look the pane up anew with app.pane(first).
    PaneAddress first;

    DispatchFixture()
    {
        // open_window enters the window in the state right away and returns the task that would
        // open it on the screen. That task is dropped unrun, so the tests work on a window that
        // has state but nothing native behind it.
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        first = address;
        (void)std::move(open);
    }
    test::TaskProbe send(Message m) { return test::TaskProbe(app.update(std::move(m))); }
    // Opened after the fixture's window and therefore with a higher id, which
    // SecondStartsRaiseAndOpen relies on when no window has the focus. Its opening task is dropped
    // as in the constructor, and no WindowOpened is sent for it.
    PaneAddress second_window()
    {
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::System);
        (void)std::move(open);
        return address;
    }
    // A successful load made without touching the disk. The main topic is "Plans" whatever the
    // path, so when a title shows another name, that name came from the path.
    app::MapResult loaded(std::string path)
    {
        return app::LoadedMap { std::move(path), std::make_shared<mindmap::Map const>(mindmap::Map::from_main_topic("Plans")), 1 };
    }
    std::string title() const { return app.title(first.window); }
};

// The error report's dialog: its caption and text are shown by the system, so the
// test sees that one dialog task was made.
std::size_t dialogs(test::TaskProbe const& probe)
{
    // This counts all main-thread tasks, whatever they do. It stands for the number of dialogs
    // only with messages that start no other work on the main thread.
    return probe.count<task::MainThread>();
}

TEST_F(DispatchFixture, WindowEventsKeepTheFocusBookkeeping)
{
    auto const other = second_window();
    (void)send(app::msg::WindowOpened { first.window });
    // WindowOpened alone makes a window the last focused one; no WindowFocused has been sent yet.
    EXPECT_EQ(app.last_focused_window, first.window);
    (void)send(app::msg::WindowFocused { other.window });
    EXPECT_EQ(app.focused_window, other.window);
    EXPECT_EQ(app.last_focused_window, other.window);
    // Losing the focus keeps the last focused window; another window's loss changes nothing.
    (void)send(app::msg::WindowUnfocused { first.window });
    // The gain of the other window was handled before this loss of the first. Only a loss that
    // names the focused window may clear the field; otherwise a switch whose events arrive in this
    // order would end with no focused window.
    EXPECT_EQ(app.focused_window, other.window);
    (void)send(app::msg::WindowUnfocused { other.window });
    EXPECT_EQ(app.focused_window, std::nullopt);
    EXPECT_EQ(app.last_focused_window, other.window);
    // Events of windows that are gone are ignored.
    (void)send(app::msg::WindowFocused { WindowId { 999 } });
    EXPECT_EQ(app.last_focused_window, other.window);
}

TEST_F(DispatchFixture, ClosingTheLastWindowEndsTheProgram)
{
    auto const other = second_window();
    auto close = send(app::msg::WindowCloseRequested { first.window });
    // An assertion that ends the test, because the next line reads element 0 of the list.
    ASSERT_EQ(close.count<task::window::Close>(), 1u);
    EXPECT_EQ(close.all<task::window::Close>()[0]->id, first.window);
    // Asked twice while closing: one close.
    EXPECT_TRUE(send(app::msg::WindowCloseRequested { first.window }).is_empty());
    (void)send(app::msg::WindowFocused { first.window });
    // Set by hand, so that the check after the close shows that the handler clears it. The focus
    // event just before serves the same end: it makes the closing window the last focused one,
    // which must then pass to the window that remains.
    app.pending_work.start_pane = first;
    auto closed = send(app::msg::WindowClosed { first.window });
    EXPECT_EQ(closed.count<task::Exit>(), 0u);
    EXPECT_EQ(app.last_focused_window, other.window);
    EXPECT_FALSE(app.pending_work.start_pane) << "no start pane waits in a closed window";
    // Exit comes with the WindowClosed of the last window and not with the request to close it, so
    // the first WindowClosed above gives none.
    EXPECT_EQ(send(app::msg::WindowClosed { other.window }).count<task::Exit>(), 1u);
    EXPECT_TRUE(app.windows.empty());
}

TEST_F(DispatchFixture, ALoadedMapOrNoteTakesItsPane)
{
    (void)send(app::msg::MapOpened { first, loaded("/n/Plans.tovra") });
    EXPECT_EQ(title(), "Plans");
    EXPECT_FALSE(app::split::is_window_blank(app, first.window));
    (void)send(app::msg::NoteOpened { first, app::LoadedNote { "/n/Trip.draft.md", "trip", std::nullopt } });
    // Only the last extension is cut off: "Trip.draft.md" gives "Trip.draft", not "Trip".
    EXPECT_EQ(title(), "Trip.draft");
    // A result for a pane that is gone changes nothing.
    auto gone = first;
    // Window and tab stay real and only the pane id matches nothing, as when a pane is closed
    // while its file is still loading.
    gone.pane.value += 100;
    EXPECT_TRUE(send(app::msg::MapOpened { gone, loaded("/n/Other.tovra") }).is_empty());
    EXPECT_EQ(title(), "Trip.draft");
}

// A row per document kind: the title bar shows the name as a Recent row of the sidebar
// does, the bidi control as a mark, so the name cannot disguise its extension.
TEST_F(DispatchFixture, TitlesShowABidiControlOfANameAsTheSidebarDoes)
{
    struct Case {
        char const* path;
        // Selects the message that is sent, MapOpened or NoteOpened, and is also passed to
        // recent_title below.
        library::DocumentKind kind;
        char const* shown;
    };
    for (auto const& c : { Case { "/n/evil\u202Efdp.tovra", library::DocumentKind::Map, "evil\uFFFDfdp" },
             Case { "/n/evil\u2067gpj.md", library::DocumentKind::Note, "evil\uFFFDgpj" } }) {
        SCOPED_TRACE(c.path);
        if (c.kind == library::DocumentKind::Map)
            (void)send(app::msg::MapOpened { first, loaded(c.path) });
        else
            (void)send(app::msg::NoteOpened { first, app::LoadedNote { c.path, "x", std::nullopt } });
        // A named local, because recent_title is given a pointer to the path and the path must
        // outlive that call.
        app::Path const path(c.path);
        EXPECT_EQ(title(), app::sidebar::recent_title({ &path, nullptr, {}, c.kind }));
        // The comparison with the sidebar would still hold if both places changed in the same way;
        // the literal text pins what is really shown.
        EXPECT_EQ(title(), c.shown);
    }
}

// An error report as the user reads it.
struct Report {
    std::string title;
    std::string text;

    // Lets EXPECT_EQ compare whole vectors of reports, so a missing or an extra dialog fails as
    // well as a wrong text.
    bool operator==(Report const&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Report.
// Without it a failed comparison would print the raw bytes of the struct.
void PrintTo(Report const& r, std::ostream* out) { *out << "\"" << r.title << "\": \"" << r.text << "\""; }

// The error reports a task shows: each dialog is shown on the offscreen platform, read
// and dismissed again.
std::vector<Report> reports(test::TaskProbe const& probe)
{
    std::vector<Report> shown;
    // The dialogs are shown one after the other, each dismissed before the next starts, so the
    // reports come in the order of the tasks and no box is read twice.
    for (auto const* dialog : probe.all<task::MainThread>()) {
        dialog->start([](std::optional<kit::core::AnyMessage>) {});
        // Lets Qt handle what start() has queued, so that the box is visible when the widgets are
        // searched.
        QApplication::processEvents();
        for (auto* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                // Read before done() below, while the box is still open.
                shown.push_back({ box->windowTitle().toStdString(), box->text().toStdString() });
                box->done(0);
            }
        // Handles the events that the dismissal queued before the next dialog starts. A box that
        // is hidden but still exists is passed over by the isVisible() test.
        QApplication::processEvents();
    }
    return shown;
}

TEST_F(DispatchFixture, FailedResultsAreReportedWithTheirTitles)
{
    // Qt needs a QApplication before the first widget is made, and reports() shows real message
    // boxes. It is kept in a local for the whole test.
    auto const qt = platform::dialog::start_application();
    auto const invalid = mindmap::MapFileError::invalid(std::string("expected value"));
    auto const denied = mindmap::MapFileError::access(base::share(base::IoError::from_errno(EACCES)));
    // These are the messages without a file. about(path) puts a line with the name and folder
    // before them, so "/home/u/Notes/Plan.tovra" gives "Plan.tovra (in /home/u/Notes)", then the
    // message on the next line.
    EXPECT_EQ(invalid.message(), "file is not a valid mind map: expected value");
    EXPECT_EQ(denied.message(), "could not access file: Permission denied (os error 13)");
    // A map and a note whose windows were closed while they were saved.
    app.saving.kept_maps.push_back(app::Pane::of_map(mindmap::Map::from_main_topic("Plan"), "/home/u/Notes/Plan.tovra", std::nullopt));
    // A kept document has no pane, so the outcome of its save names it by document id rather than
    // by address. The id is read from the stored document, after it was put in the list.
    auto const map_document = app.saving.kept_maps.back().map.document_id;
    app.saving.kept_notes.push_back(note::doc::Doc::create({ "/home/u/Notes/Trip.md", "trip", std::nullopt }));
    auto const note_document = app.saving.kept_notes.back().doc_id;
    auto note_not_saved = std::make_shared<app::NoteSaveOutcome>();
    note_not_saved->error = denied.about("/home/u/Notes/Trip.md").report();
    // The jobs name the file of every error (the library's own tests show they do).
    auto map_not_saved = std::make_shared<app::MapSaveOutcome>(app::MapSaveOutcome { map_document, denied.about("/home/u/Notes/Plan.tovra") });
    // Unlike the denied error, this one is reported without the words "could not access file:",
    // although both are made with access(). The last row below checks that.
    auto const not_text = mindmap::MapFileError::access(base::share(base::IoError::not_utf8()));

    struct Case {
        char const* name;
        // Builds the message when its row is reached, since sending consumes it. The lambdas
        // capture the locals above by reference, so they may only run while this test's scope is
        // alive.
        std::function<Message()> make;
        // The dialogs expected, in order. An empty list means the message must show none, as for
        // an export or a copy that ended well.
        std::vector<Report> shown;
    };
    std::vector<Case> const cases {
        { "map not opened", [&] { return Message(app::msg::MapOpened { first, base::Err { invalid.about("/home/u/Notes/Plan.tovra") }, "/home/u/Notes/Plan.tovra" }); },
            { { "Could not open the mind map", "Plan.tovra (in /home/u/Notes)\nfile is not a valid mind map: expected value" } } },
        { "note not opened", [&] { return Message(app::msg::NoteOpened { first, base::Err { denied.about("/home/u/Notes/Trip.md") }, "/home/u/Notes/Trip.md" }); },
            { { "Could not open the note", "Trip.md (in /home/u/Notes)\ncould not access file: Permission denied (os error 13)" } } },
        { "note not reverted", [&] { return Message(app::msg::NoteReverted { first, base::Err { denied.about("/home/u/Notes/Trip.md") } }); },
            { { "Could not read the file", "Trip.md (in /home/u/Notes)\ncould not access file: Permission denied (os error 13)" } } },
        { "map not saved", [&] { return Message(app::msg::MapSaved { map_not_saved }); },
            { { "Could not save the mind map", "Plan.tovra (in /home/u/Notes)\ncould not access file: Permission denied (os error 13)" } } },
        { "note not saved", [&] { return Message(app::msg::NoteSaved { note_document, note_not_saved }); },
            { { "Could not save the note", "Trip.md (in /home/u/Notes)\ncould not access file: Permission denied (os error 13)" } } },
        { "export failed", [] { return Message(app::msg::MapExportFailed { mindmap::about_file("/home/u/Out/Plan.svg", "No space left on device (os error 28)") }); },
            { { "Could not export the mind map", "Plan.svg (in /home/u/Out)\nNo space left on device (os error 28)" } } },
        { "export ended well", [] { return Message(app::msg::MapExportFailed { std::nullopt }); }, {} },
        { "copy failed", [] { return Message(app::msg::MapCopyFailed { "the picture is too large" }); },
            { { "Could not copy the mind map", "the picture is too large" } } },
        { "copy ended well", [] { return Message(app::msg::MapCopyFailed { std::nullopt }); }, {} },
        { "move failed", [&] { return Message(app::msg::FileMoved { base::Err { denied.about("/home/u/Notes/Trip.md") } }); },
            { { "Could not move the file", "Trip.md (in /home/u/Notes)\ncould not access file: Permission denied (os error 13)" } } },
        { "rename failed", [&] { return Message(app::msg::FileRenamed { base::Err { denied.about("/home/u/Notes/Trip.md") } }); },
            { { "Could not rename the file", "Trip.md (in /home/u/Notes)\ncould not access file: Permission denied (os error 13)" } } },
        { "folder rename failed", [&] { return Message(app::msg::FileRenamed { .result = base::Err { denied.about("/home/u/Notes/Trips") }, .folder = true }); },
            { { "Could not rename the folder", "Trips (in /home/u/Notes)\ncould not access file: Permission denied (os error 13)" } } },
        { "links not updated", [&] { return Message(app::msg::NoteLinksUpdated { base::Err { not_text.about("/home/u/Notes/Other.md") } }); },
            { { "Could not update the links to the note", "Other.md (in /home/u/Notes)\nis not UTF-8 text" } } },
    };
    for (auto const& c : cases)
        EXPECT_EQ(reports(send(c.make())), c.shown) << c.name;
    // The start pane that waited stays on the chooser.
    EXPECT_EQ(title(), "Tovra");
}

TEST_F(DispatchFixture, ModifiersAreKeptWithoutTheRefresh)
{
    auto note = note::doc::Doc::create({ "/n/a.md", "a", std::nullopt });
    // Moves the revision past the one the note was created with, which makes it count as unsaved.
    note.revision += 1;
    app.saving.kept_notes.push_back(std::move(note));
    EXPECT_TRUE(send(app::msg::ModifiersChanged { 3 }).is_empty());
    EXPECT_EQ(app.modifiers, 3u);
    // The refresh was skipped: the kept note is not among the unsaved paths yet.
    EXPECT_TRUE(app.saving.unsaved.empty());
    (void)send(app::msg::PaneClicked { first });
    // A click is an ordinary message and does run the refresh, so the note's path now appears.
    // This also shows that the set was empty above because of the message kind and not because the
    // note was saved.
    EXPECT_EQ(app.saving.unsaved.size(), 1u);
}

TEST_F(DispatchFixture, HoveredPaneFollowsTheActiveTabOnly)
{
    // This reference is used across several updates, which works because none of them opens or
    // closes a window.
    auto& window = app.windows.at(first.window);
    (void)send(app::msg::PaneHovered { .window = first.window, .tab = first.tab, .pane = first.pane, .entered = true });
    EXPECT_EQ(window.hovered_pane, first.pane);
    // Leaving another pane leaves the hovered one.
    (void)send(app::msg::PaneHovered { .window = first.window, .tab = first.tab, .pane = app::PaneId { 77 }, .entered = false });
    // When the pointer moves between panes, the leave of the old one may arrive after the enter of
    // the new one. A leave that did not compare pane ids would wipe out the new pane's hover.
    EXPECT_EQ(window.hovered_pane, first.pane);
    // A tab that is not the active one changes nothing.
    (void)send(app::msg::PaneHovered { .window = first.window, .tab = app::TabId { 77 }, .pane = first.pane, .entered = false });
    EXPECT_EQ(window.hovered_pane, first.pane);
    (void)send(app::msg::PaneHovered { .window = first.window, .tab = first.tab, .pane = first.pane, .entered = false });
    // Cleared only now that window, tab and pane all match.
    EXPECT_EQ(window.hovered_pane, std::nullopt);
}

TEST_F(DispatchFixture, TheTitleBarsFlagsAreKeptPerWindow)
{
    (void)send(app::msg::MaximizedChanged { .window = first.window, .kind = platform::title_bar::EventKind::Maximized, .value = true });
    (void)send(app::msg::MaximizedChanged { .window = first.window, .kind = platform::title_bar::EventKind::MaximizeHovered, .value = true });
    // Both flags travel in the same message type and the kind tells them apart. Setting one must
    // leave the other as it was, so both are checked after the two messages.
    EXPECT_TRUE(app.windows.at(first.window).maximized);
    EXPECT_TRUE(app.windows.at(first.window).maximize_hovered);
    (void)send(app::msg::MaximizedChanged { .window = first.window, .kind = platform::title_bar::EventKind::Maximized, .value = false });
    EXPECT_FALSE(app.windows.at(first.window).maximized);
    EXPECT_TRUE(send(app::msg::MaximizedChanged { .window = WindowId { 999 }, .kind = platform::title_bar::EventKind::Maximized, .value = true }).is_empty());
}

TEST_F(DispatchFixture, SecondStartsRaiseAndOpen)
{
    auto const other = second_window();
    // No window focused: the one with the lowest id comes forward.
    auto raise = send(app::msg::ActivateRequested {});
    ASSERT_EQ(raise.count<task::window::RestoreAndRaise>(), 1u);
    EXPECT_EQ(raise.all<task::window::RestoreAndRaise>()[0]->id, first.window);
    (void)send(app::msg::WindowFocused { other.window });
    // Once a window has the focus it is preferred over the one with the lowest id.
    EXPECT_EQ(send(app::msg::ActivateRequested {}).all<task::window::RestoreAndRaise>()[0]->id, other.window);

    test::TempDir dir;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the request below has the file read.
    std::ofstream(dir / "Other.tovra") << mindmap::serialize_map(mindmap::Map::from_main_topic("Other"));
    auto open = send(app::msg::OpenRequested { "file://" + (dir / "Other.tovra").string() });
    EXPECT_EQ(open.count<task::window::RestoreAndRaise>(), 1u);
    // Does by hand what the event loop would do: the messages that the tasks produce go back into
    // update. Only this one round is run, and the tasks that come out of it are dropped.
    for (auto& m : open.messages())
        (void)app.update(std::move(m));
    // The file opens in the focused window; the first one keeps the title of its start pane.
    EXPECT_EQ(app.title(other.window), "Other");
    EXPECT_EQ(app.title(first.window), "Tovra");
}

TEST_F(DispatchFixture, CommandsOfTheWelcomeScreenAndTheMouseButtons)
{
    // No window was ever focused: an application command still runs, a pane command does nothing.
    EXPECT_EQ(dialogs(send(app::msg::Command { ::command::Command::of(::command::Kind::OpenNotebook) })), 1u);
    EXPECT_TRUE(send(app::msg::Command { ::command::Command::of(::command::Kind::Undo) }).is_empty());
    // The Back button on the welcome screen's blank window does nothing.
    EXPECT_TRUE(send(app::msg::MouseBackForward { .window = first.window, .back = true }).is_empty());
    // Quit closes every window, one after the other.
    auto const other = second_window();
    auto quit = send(app::msg::Command { ::command::Command::of(::command::Kind::Quit) });
    ASSERT_EQ(quit.count<task::window::Close>(), 1u);
    EXPECT_EQ(quit.all<task::window::Close>()[0]->id, first.window);
    // Quit asks for one close at a time, and the next Close comes only as the answer to
    // WindowClosed. The test therefore has to report the first window as closed before it can see
    // the second request.
    auto next = send(app::msg::WindowClosed { first.window });
    ASSERT_EQ(next.count<task::window::Close>(), 1u);
    EXPECT_EQ(next.all<task::window::Close>()[0]->id, other.window);
}

TEST_F(DispatchFixture, APanesApplicationCommandRunsForThatPane)
{
    // Wraps a command in a map message addressed to the first pane, so it takes the route through
    // the pane's content. The commands in the test above carry no address.
    auto pane_command = [&](::command::Kind kind) {
        auto m = std::make_shared<mindmap::editor::MapMessage>(mindmap::editor::MapMessage { mindmap::editor::MapMessage::Command { ::command::Command::of(kind) } });
        return Message(app::msg::Pane { first, std::move(m) });
    };
    // The welcome screen's "Create Notebook" asks for a folder.
    EXPECT_EQ(dialogs(send(pane_command(::command::Kind::NewNotebook))), 1u);
    // A Pane message whose map message is null must be passed over without being read.
    EXPECT_TRUE(send(Message(app::msg::Pane { first, nullptr })).is_empty());
}

// The parts around a pane's content send their events to the pane's address; each
// reaches its own part, and one that carries nothing gives nothing.
TEST_F(DispatchFixture, APanesEventsReachThePartsAroundItsContent)
{
    using app::PaneEvent;
    auto& pane = *app.pane(first);
    // Note and panel are set directly in the state, which spares the test from opening a map and
    // pressing a link.
    pane.note = note::doc::Doc::create({ "/n/card.md", "card", std::nullopt });
    pane.note_panel = true;
    auto const event = [&](PaneEvent e) { return send(Message(app::msg::Pane::of(first, std::move(e)))); };

    (void)event({ PaneEvent::Todos { std::make_shared<app::todos::TodosMessage const>(app::todos::TodosMessage { app::todos::TodosMessage::FilterChanged { "milk" } }) } });
    // The pane is looked up again by its address after each event, so these checks do not depend
    // on the earlier reference surviving an update.
    EXPECT_EQ(app.pane(first)->todos_filter, "milk");
    (void)event({ PaneEvent::NotePanel { app::NotePanelChoice::Open } });
    // Open only takes the panel flag away. The note itself stays, as the next line checks.
    EXPECT_FALSE(app.pane(first)->note_panel) << "the card's Open shows the note in the pane";
    EXPECT_TRUE(app.pane(first)->note);
    for (auto empty : { PaneEvent { PaneEvent::Sidebar {} }, PaneEvent { PaneEvent::Todos {} }, PaneEvent { PaneEvent::Palette {} } })
        EXPECT_TRUE(event(std::move(empty)).is_empty());
    (void)event({ PaneEvent::SwitchDocument {} });
    // This event has no payload by design and still acts, unlike the empty ones above, whose
    // missing payload leaves nothing to do.
    EXPECT_TRUE(app.windows.at(first.window).palette) << "the Switch button opens the palette";
}

TEST_F(DispatchFixture, OnlyAChangedKeymapFileIsReadAgain)
{
    test::TempDir dir;
    app.config_dir = dir.path();
    // Makes one folder event with all its changed paths, as a watcher reports several changes
    // together.
    auto batch = [&](std::vector<app::Path> paths) {
        return Message(app::msg::ConfigFolderChanged { { dir.path(), std::make_shared<std::vector<app::Path> const>(std::move(paths)) } });
    };
    EXPECT_TRUE(send(batch({ dir / "config.toml" })).is_empty());
    auto read = send(batch({ dir / "config.toml", dir / "keymap.json" }));
    // One read for the whole batch: of the two paths only keymap.json counts, and config.toml adds
    // no task of its own.
    EXPECT_EQ(read.count<task::Blocking>(), 1u);
    auto answers = read.messages();
    ASSERT_EQ(answers.size(), 1u);
    // This test never writes a keymap.json, and the read still answers with KeymapLoaded, so a
    // file that is not there is reported through the same message.
    EXPECT_EQ(answers[0].kind(), app::MessageKind::KeymapLoaded);
    // With no config folder set there is nothing to read from, even when the batch names a
    // keymap.json.
    app.config_dir.reset();
    EXPECT_TRUE(send(batch({ dir / "keymap.json" })).is_empty());
}

TEST_F(DispatchFixture, ACancelledOpenDoesNothing)
{
    // No path is what a cancelled file dialog answers.
    EXPECT_TRUE(send(app::msg::OpenPaths { std::nullopt, first }).is_empty());
    // The task is only counted, so /n/a.md does not need to exist.
    EXPECT_EQ(send(app::msg::OpenPaths { app::Path("/n/a.md"), first }).count<task::Perform>(), 1u);
}

TEST(MessageKinds, EveryKindHasItsName)
{
    // Adding or removing a message kind changes this number, so it has to be updated along with
    // the enum. The lines below sample eight of the names.
    EXPECT_EQ(app::MESSAGE_KIND_COUNT, 109u);
    EXPECT_EQ(app::kind_name(app::MessageKind::Pane), "Pane");
    EXPECT_EQ(app::kind_name(app::MessageKind::WindowResized), "WindowResized");
    EXPECT_EQ(app::kind_name(app::MessageKind::OpenRequested), "OpenRequested");
    EXPECT_EQ(app::kind_name(app::MessageKind::GraphStepped), "GraphStepped");
    EXPECT_EQ(app::kind_name(app::MessageKind::LinkQuestionAnswered), "LinkQuestionAnswered");
    EXPECT_EQ(app::kind_name(app::MessageKind::MenuTookKeys), "MenuTookKeys");
    EXPECT_EQ(app::kind_name(app::MessageKind::RecycleAnswered), "RecycleAnswered");
    EXPECT_EQ(app::kind_name(app::MessageKind::ReminderDismissed), "ReminderDismissed");
}

}
