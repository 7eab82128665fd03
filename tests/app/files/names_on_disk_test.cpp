// Every road that makes a file name from another one, or shows one, walked headless
// over the four names a new user meets: a note whose name is not UTF-8, a folder whose
// name is not UTF-8, a note whose name holds a bidi control, and a plain note. Names
// are read back from the folder as the disk holds them, byte for byte; dialogs are
// shown on the offscreen platform and read back.

#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"
#include "../app_driver.hpp"
#include "../dialog_probe.hpp"
#include "app/state/app.hpp"
#include "app/base/msg/menu_action_chosen.hpp"
#include "app/base/msg/notebook_files_changed.hpp"
#include "app/command/handlers.hpp"
#include "app/context_menu/menus.hpp"
#include "app/dispatch/sidebar.hpp"
#include "app/document/close.hpp"
#include "app/document/export.hpp"
#include "app/files/files.hpp"
#include "app/graph/web/collect.hpp"
#include "app/node_links/node_links.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "app/sidebar/model/message.hpp"
#include "app/todos/lists.hpp"
#include "library/file_names.hpp"
#include "library/new_files.hpp"
#include "mindmap/file.hpp"
#include "mindmap/writer.hpp"
#include "note/doc/editable.hpp"
#include "platform/dialog.hpp"
#include "unicode/percent.hpp"
#include "unicode/utf8.hpp"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using app::Message;
using app::Path;
namespace fs = std::filesystem;
namespace msg = app::msg;
using A = app::context_menu::ContextMenuAction;
using K = app::context_menu::ContextMenuTarget::Kind;

// One name of the table. The roads of a note take the subject itself, or for the
// folder the note inside it.
struct Subject {
    // Names the subject in a failure's trace, beside the road's name.
    char const* what;
    std::string entry; // the file or folder in the notebook
    std::string note; // the note the note roads act on, below the notebook
    std::string shown; // the note's title as titles show it
    std::string shown_note; // the note's path below the notebook as a question shows it
};

Subject const SUBJECTS[] {
    { "a note not UTF-8", "Bad\xE9name.md", "Bad\xE9name.md", "Bad\uFFFDname", "Bad\uFFFDname.md" },
    { "a folder not UTF-8", "Dir\xE9x", "Dir\xE9x/Inside.md", "Inside", "Dir\uFFFDx/Inside.md" },
    { "a note with a bidi control", "evil\u202Efdp.md", "evil\u202Efdp.md", "evil\uFFFDfdp", "evil\uFFFDfdp.md" },
    { "a plain note", "Plain.md", "Plain.md", "Plain", "Plain.md" },
};

// A name with " 2" before its extension, on its bytes.
std::string numbered(std::string const& name, std::string_view suffix = " 2")
{
    // "Plain.md" gives "Plain 2.md", and "Dir\xE9x", which has no dot, gets the suffix at its end.
    // A name whose only dot is its first character counts as having no extension. Searching for
    // one ASCII byte is sound here, because no byte of a multi-byte UTF-8 sequence equals a dot.
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return name + std::string(suffix);
    return name.substr(0, dot) + std::string(suffix) + name.substr(dot);
}

// Names sorted, joined by "|".
std::string listing(std::vector<std::string> names)
{
    // A directory iterator yields names in no fixed order, so both the made and the expected list
    // pass through this sort before they are compared as one string. The order is by bytes:
    // "Inside 2.md" comes before "Inside.md", as a space sorts below a dot. No names at all give
    // an empty string.
    std::sort(names.begin(), names.end());
    std::string joined;
    for (auto const& name : names)
        joined += (joined.empty() ? "" : "|") + name;
    return joined;
}

// The names in a folder as the disk holds them; the folder "Box" that every notebook
// of the table holds is left out.
std::string listing(Path const& folder)
{
    // The names are taken with native(), which on Linux is the raw byte string. Any conversion on
    // the way could turn 0xE9 into something else and hide the very difference the table looks
    // for.
    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != "Box")
            names.push_back(entry.path().filename().native());
    return listing(std::move(names));
}

// A fresh application over a notebook that holds the subject, a folder "Box" and the
// Drafts folder in a local data folder of its own.
struct Walk {
    // Declared before the application, so it is destroyed after it: members go in reverse order,
    // and the application's files lie in this folder.
    test::TempDir dir;
    app::App app;
    app::PaneAddress first;
    Path notebook;
    // A reference into the table, which lives as long as the program. A Walk must not be built
    // from a temporary Subject.
    Subject const& subject;

    explicit Walk(Subject const& s)
        : subject(s)
    {
        // Both folders are set before the window is opened, so nothing in the walk starts out with
        // the user's own. The environment variable belongs to the whole process and stays set
        // after this Walk; the next one overwrites it with its own folder.
        app.config_dir = dir / "config";
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        // The task that came with the window is dropped without being run. The roads need only the
        // pane in the application's state, and this address is how they reach it.
        first = address;
        app.last_focused_window = first.window;
        app.settings.onboarded = true;
        notebook = dir / "NB";
        fs::create_directories(notebook / "Box");
        // For a note at the top this is the notebook itself, which exists by now. For the folder
        // subject it creates the folder whose name is not UTF-8, without which the write below has
        // nowhere to go.
        fs::create_directories((notebook / subject.note).parent_path());
        test::write_file(notebook / subject.note, "# Trip\n");
    }
    void list()
    {
        // Registers the notebook and loads it. Roads that need further files in the notebook from
        // the start, such as a map beside the note, write them before calling this.
        app.settings.notebooks = { { "NB", notebook } };
        app.settings.notebook = notebook;
        (void)run(app.load_notebooks());
    }
    test::Effects run(app::Task task) { return test::settle(app, std::move(task)); }
    test::Effects send(Message m) { return test::send(app, std::move(m)); }
    app::Pane& pane() { return *app.pane(first); }
    Path note() const { return notebook / subject.note; }
    Path note_folder() const { return note().parent_path(); }
    std::string note_name() const { return note().filename().native(); }
    template<typename M>
    test::Effects side(M m)
    {
        // The sidebar's update returns a task, so the message counts as handled only once that
        // task has been settled.
        return run(app::dispatch::update_window_sidebar(app, first, app::sidebar::SidebarMessage { std::move(m) }));
    }
    test::Effects menu(K kind, Path path, A action)
    {
        // The chosen action travels without a path. What it acts on comes from the menu opened
        // just before, so the two steps must stay together and in this order.
        app::context_menu::ContextMenuTarget target;
        target.kind = kind;
        target.path = std::move(path);
        (void)app::context_menu::open(app, first, std::move(target));
        return send(Message(msg::MenuActionChosen { action }));
    }
    void open_and_type(Path const& path)
    {
        (void)run(app.open_path(first, path));
        // A failed ASSERT leaves only this helper, not the road that called it. The road then goes
        // on and returns a text that is compared as usual.
        ASSERT_TRUE(pane().note);
        auto& note = *pane().note;
        auto& view = pane().note.view();
        // The state taken here is handed to finish_edit, which closes the edit. Offset 6 lies
        // behind the six characters of "# Trip", so the heading becomes "# Trip plans" and the
        // document differs from its file.
        auto before = note.begin_edit(view);
        note.set_selection(view, note::doc::DocSelection::at({ 0, 6 }));
        (void)note.type_over_selection(view, " plans", {});
        (void)note.finish_edit(before);
    }
    // The note edited in its pane and changed on disk before Ctrl+S.
    void save_over_a_change()
    {
        // The order makes the conflict: the pane must have read the old text and been edited
        // before the file is overwritten. Written before the opening, the new text would simply be
        // what the pane loads, and the save would find nothing changed elsewhere.
        list();
        open_and_type(note());
        test::write_file(note(), "# Trip elsewhere\n");
        (void)run(app::command::save(app, first, app::command::SaveMode::Save));
    }
    // The note's stem as the disk holds it.
    std::string stem() const { return library::name_on_disk(note()).stem; }
    // A map beside the note, named as the note is.
    Path map_beside() const
    {
        // The name is joined from the stem on disk, not from the shown title, so the map of
        // "Bad\xE9name.md" is "Bad\xE9name.tovra" with the same byte.
        auto const map = note_folder() / (stem() + ".tovra");
        test::write_file(map, mindmap::serialize_map(mindmap::Map::from_main_topic("Old")));
        return map;
    }
    // Accepts the suggestion of the save dialog the task shows in the notebook's
    // folder: the question asked, then the names in that folder.
    std::string accept(app::Task task)
    {
        // The dialog only yields an answer; the file is written when that answer is sent back to
        // the application, so the listing has to come after the send. It lists the notebook's
        // folder even for the note inside "Dir\xE9x", because that is where the dialog is
        // accepted. The question is empty when none was asked, leaving a result that begins with "
        // / ".
        auto accepted = test::accept_suggested_save(std::move(task), notebook);
        if (accepted.answer)
            (void)send(std::move(*accepted.answer));
        else
            return "no answer";
        return accepted.question + " / " + listing(notebook);
    }
    // The name of the map beside the note, when it lies in the notebook's folder.
    std::string entry_map() const { return note_folder() == notebook ? stem() + ".tovra" : subject.entry; }
    // Press, hover and release are sent in the order of a real drag. The subject's entry is
    // dragged, so for the folder subject the whole folder moves with the note in it.
    void drag_onto_box()
    {
        using SM = app::sidebar::SidebarMessage;
        (void)side(SM::Press { app::sidebar::share_path(notebook / subject.entry) });
        (void)side(SM::HoverEnter { app::sidebar::share_path(notebook / "Box"), app::sidebar::SidebarSection::Tree });
        (void)side(SM::ReleaseOnFolder { app::sidebar::share_path(notebook / "Box") });
    }
};

// What the one dialog a task shows offers: a file dialog's suggested name, or a
// question's text. The dialog is dismissed again.
std::string shown_in_dialog(app::Task task)
{
    // Stays as it is when the task shows neither kind of dialog. No expected text equals it, so a
    // missing dialog fails the road instead of passing unnoticed.
    std::string shown = "no dialog";
    (void)test::with_shown_dialog(std::move(task), [&](QWidget* widget) {
        if (auto* d = qobject_cast<QFileDialog*>(widget)) {
            auto files = d->selectedFiles();
            // Only the last part of the path is kept, since the folder differs from run to run. An
            // empty selection gives an empty text, distinct from "no dialog".
            shown = files.isEmpty() ? "" : fs::path(files.front().toStdString()).filename().string();
            d->reject();
        } else if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            shown = box->text().toStdString();
            box->reject();
        }
    });
    return shown;
}

// The question asked before Save As replaces the document's own file, when the file
// dialog (which asks about the name it shows) did not: the shown name is not the name.
std::string replaced(Walk const& w, std::string const& extension)
{
    if (w.subject.shown == w.stem())
        return "";
    return platform::dialog::replace_question(w.subject.shown + "." + extension);
}

// The notebook's names: the subject, and the names made in the notebook's folder
// (the subject's own when it lies there).
std::string on_top(Walk const& w, std::vector<std::string> made)
{
    // The subject may be among the made names already. Saving "Plain.md" over itself gives the
    // entry twice, and one is dropped; "Inside.md" saved from the folder subject gives
    // "Dir\xE9x|Inside.md". std::unique removes only neighbours, hence the sort before it.
    made.push_back(w.subject.entry);
    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    return listing(std::move(made));
}

// The expectation is worked out after the walk has run and on the same Walk. It should therefore
// build its text from the subject and the paths, not by reading the disk the walk has just
// changed.
struct Road {
    char const* name;
    std::function<std::string(Walk&)> walk; // what the road made or showed
    std::function<std::string(Walk const&)> expected;
};

// A walk that cannot get to its result returns a text such as "no rename" or "no map", which no
// expectation equals. A new road should do the same, so that a failure says where it stopped.
std::vector<Road> const ROADS {
    { "the sidebar row",
        [](Walk& w) {
            w.list();
            return app::sidebar::rename_text(w.app.library->notebooks, w.note());
        },
        [](Walk const& w) { return w.subject.shown; } },
    { "a folder's label in the Todos lists",
        [](Walk& w) {
            w.list();
            return app::todos::location(w.note(), w.app.settings.notebooks);
        },
        [](Walk const& w) { return w.subject.entry == w.subject.note ? std::string() : std::string("Dir\uFFFDx"); } },
    { "a folder's label in the graph",
        [](Walk& w) {
            w.list();
            // The callback gives an empty span for each path, which is enough here: only the
            // nodes' folder labels are read.
            auto collected = app::graph::web::collect_graph(w.app.library->notebooks, [](Path const&) { return std::span<std::string const> {}; });
            for (auto const& node : collected.nodes)
                if (node.path == w.note())
                    return node.folder_label;
            return std::string("no node");
        },
        [](Walk const& w) { return w.subject.entry == w.subject.note ? std::string() : std::string("Dir\uFFFDx"); } },
    { "a notebook's name from its folder",
        [](Walk& w) {
            // Cleared so that the last notebook in the settings can only be the one added here.
            // For a note at the top the added folder is "NB"; for the folder subject it is
            // "Dir\xE9x", whose name has to come out readable.
            w.app.settings.notebooks.clear();
            (void)w.run(app::files::add_notebook(w.app, w.note_folder()));
            return w.app.settings.notebooks.empty() ? std::string("no notebook") : w.app.settings.notebooks.back().name;
        },
        [](Walk const& w) { return w.subject.entry == w.subject.note ? std::string("NB") : std::string("Dir\uFFFDx"); } },
    { "drag onto a folder",
        [](Walk& w) {
            w.list();
            w.drag_onto_box();
            return listing(w.notebook / "Box");
        },
        [](Walk const& w) { return w.subject.entry; } },
    { "drag onto a folder holding the name with U+FFFD",
        [](Walk& w) {
            // The twin is the name as it would be after a lossy conversion. If the drag went
            // through such a text, "Bad\xE9name.md" would seem to collide with a file that has
            // different bytes.
            auto const twin = unicode::from_utf8_lossy(w.subject.entry);
            test::write_file(w.notebook / "Box" / twin, "twin");
            w.list();
            w.drag_onto_box();
            return listing(w.notebook / "Box");
        },
        [](Walk const& w) {
            auto const twin = unicode::from_utf8_lossy(w.subject.entry);
            // A valid name is its own twin, so the moved entry meets a real duplicate and is
            // numbered: "Plain.md" and "Plain 2.md". An invalid name differs from its twin, and
            // both lie side by side unnumbered.
            return listing({ twin, twin == w.subject.entry ? numbered(twin) : w.subject.entry });
        } },
    { "Duplicate",
        [](Walk& w) {
            w.list();
            (void)w.menu(K::File, w.note(), A::Duplicate);
            return listing(w.note_folder());
        },
        [](Walk const& w) { return listing({ w.note_name(), numbered(w.note_name()) }); } },
    { "conflict copy",
        [](Walk& w) {
            w.save_over_a_change();
            return listing(w.note_folder());
        },
        [](Walk const& w) { return listing({ w.note_name(), numbered(w.note_name()) }); } },
    { "the conflict copy's notice",
        [](Walk& w) {
            w.save_over_a_change();
            return std::string(w.pane().shown_notice().value_or("no notice"));
        },
        [](Walk const& w) {
            return "\u201C" + w.subject.shown + "\u201D was changed elsewhere, so your changes were saved to \u201C" + w.subject.shown
                + " 2\u201D beside it";
        } },
    { "rename from the sidebar, typed at the end",
        [](Walk& w) {
            using SM = app::sidebar::SidebarMessage;
            w.list();
            (void)w.run(app::files::start_sidebar_rename(w.app, w.first, w.notebook / w.subject.entry, app::files::Listing::Listed));
            auto const& rename = w.app.window(w.first.window)->sidebar.rename;
            if (!rename)
                return std::string("no rename");
            (void)w.side(SM::RenameText { rename->text + "Z" });
            (void)w.side(SM::RenameSubmit {});
            return listing(w.notebook);
        },
        [](Walk const& w) { return numbered(w.subject.entry, "Z"); } },
    { "Save As's suggested name",
        [](Walk& w) {
            w.list();
            (void)w.run(w.app.open_path(w.first, w.note()));
            return shown_in_dialog(app::command::save(w.app, w.first, app::command::SaveMode::SaveAs));
        },
        [](Walk const& w) { return w.subject.shown + ".md"; } },
    { "export's default name",
        [](Walk& w) {
            w.list();
            (void)w.run(w.app.open_path(w.first, w.note()));
            return shown_in_dialog(app::document::export_(w.app, w.first, export_format::ExportFormat::Html));
        },
        [](Walk const& w) { return w.subject.shown + ".html"; } },
    { "Save As of a note, the suggestion accepted",
        [](Walk& w) {
            w.list();
            (void)w.run(w.app.open_path(w.first, w.note()));
            return w.accept(app::command::save(w.app, w.first, app::command::SaveMode::SaveAs));
        },
        [](Walk const& w) { return replaced(w, "md") + " / " + on_top(w, { w.note_name() }); } },
    { "Save As of a map, the suggestion accepted",
        [](Walk& w) {
            // Written before the notebook is loaded and then opened in place of the note. For the
            // folder subject it lies in that folder, so accepting the suggestion adds a second map
            // in the notebook's folder.
            auto const map = w.map_beside();
            w.list();
            (void)w.run(w.app.open_path(w.first, map));
            return w.accept(app::command::save(w.app, w.first, app::command::SaveMode::SaveAs));
        },
        [](Walk const& w) { return replaced(w, "tovra") + " / " + on_top(w, { w.stem() + ".tovra" }); } },
    { "export of a note, the default name accepted",
        [](Walk& w) {
            // The result starts with an empty question: no file with the .html name exists yet, so
            // there is nothing to replace.
            w.list();
            (void)w.run(w.app.open_path(w.first, w.note()));
            return w.accept(app::document::export_(w.app, w.first, export_format::ExportFormat::Html));
        },
        [](Walk const& w) { return " / " + on_top(w, { w.stem() + ".html" }); } },
    { "export of a map, the default name accepted",
        [](Walk& w) {
            // The map stays in the notebook next to its export. For the folder subject it lies one
            // level down, so entry_map gives the folder's own name instead, and on_top drops that
            // as a repeat.
            auto const map = w.map_beside();
            w.list();
            (void)w.run(w.app.open_path(w.first, map));
            return w.accept(app::document::export_(w.app, w.first, export_format::ExportFormat::Svg));
        },
        [](Walk const& w) { return " / " + on_top(w, { w.stem() + ".svg", w.entry_map() }); } },
    { "a map made from a note without a heading",
        [](Walk& w) {
            test::write_file(w.note(), "- First\n- Second\n");
            w.list();
            (void)w.run(w.app.open_path(w.first, w.note()));
            (void)w.run(app::files::map_from_note(w.app, w.first));
            auto const& map = w.pane().map;
            return (map.path ? map.map.text_of(map.map.main_topic()) : std::string("no map")) + " / " + listing(w.note_folder());
        },
        [](Walk const& w) { return w.subject.shown + " / " + listing({ w.note_name(), w.stem() + ".tovra" }); } },
    { "Copy Path",
        [](Walk& w) {
            w.list();
            app::context_menu::ContextMenuTarget target;
            target.kind = K::File;
            target.path = w.note();
            (void)app::context_menu::open(w.app, w.first, std::move(target));
            // The message goes to update directly instead of through send, so the clipboard write
            // can be taken from the task and inspected.
            test::TaskProbe copied(w.app.update(Message(msg::MenuActionChosen { A::CopyPath })));
            auto writes = copied.all<kit::core::task::clipboard::WriteText>();
            if (writes.size() != 1)
                return std::string("no copy");
            auto const& text = writes[0]->text;
            auto const named = text.starts_with("file://") ? unicode::percent_decode_bytes(text.substr(7), unicode::PercentSign::Rejected) : text;
            return named.value_or("not a path") + " | " + writes[0]->uri_list;
        },
        [](Walk const& w) { return w.note().native() + " | " + unicode::file_url(w.note()) + "\r\n"; } },
    { "the close question of a changed draft",
        [](Walk& w) {
            // The drafts folder follows from the data folder set in the constructor. The notebook
            // is not loaded on this road, and the typed words are what makes the draft a changed
            // document, without which closing would have nothing to ask.
            auto drafts = library::drafts_folder();
            auto const draft = *drafts / w.subject.note;
            fs::create_directories(draft.parent_path());
            test::write_file(draft, "# Trip\n");
            w.open_and_type(draft);
            return shown_in_dialog(app::document::close_pane_document(w.app, w.first));
        },
        // A draft is named by its title: its path is none the user chose.
        [](Walk const& w) {
            return "Do you want to save the changes made to \u201C" + w.subject.shown + "\u201D? Your changes will be lost if you don\u2019t save them.";
        } },
    { "a note made from a link",
        [](Walk& w) {
            // The new note has to land beside the note holding the link. For the folder subject
            // that means finding "Dir\xE9x" again by its bytes.
            w.list();
            (void)w.run(w.app.open_path(w.first, w.note()));
            (void)w.run(app::node_links::open_link_target(w.app, w.first, "[[Fresh"));
            return listing(w.note_folder());
        },
        [](Walk const& w) { return listing({ w.note_name(), "Fresh.md" }); } },
    { "a journal entry made from its template",
        [](Walk& w) {
            // Only the entry's folder is compared, along with whether its file exists, so the
            // expectation does not depend on the name the entry gets.
            w.list();
            (void)w.menu(K::Folder, w.note_folder(), A::NewJournalEntry);
            if (!w.pane().note)
                return std::string("no entry");
            return w.pane().note->path.parent_path().native() + (fs::exists(w.pane().note->path) ? "" : " (no file)");
        },
        [](Walk const& w) { return w.note_folder().native(); } },
    { "a map saved under its main topic",
        [](Walk& w) {
            auto const map = w.note_folder() / "Old.tovra";
            test::write_file(map, mindmap::serialize_map(mindmap::Map::from_main_topic("Old")));
            w.list();
            (void)w.run(w.app.open_path(w.first, map));
            // The topic is changed between begin_change and record_change, so it counts as an
            // edit. Saving then names the file after the topic: "Old.tovra" must be gone and
            // "Topic.tovra" must stand in the same folder.
            auto& editor = w.pane().map;
            editor.begin_change();
            editor.map.node(editor.map.main_topic()).text = "Topic";
            editor.record_change();
            (void)w.run(app::command::save(w.app, w.first, app::command::SaveMode::Save));
            return listing(w.note_folder());
        },
        [](Walk const& w) { return listing({ w.note_name(), "Topic.tovra" }); } },
    { "the Trash",
        [](Walk& w) {
            w.list();
            auto const entry = w.notebook / w.subject.entry;
            (void)w.menu(fs::is_directory(entry) ? K::Folder : K::File, entry, A::MoveToRecycleBin);
            // The notebook must be empty apart from "Box", and the entry must lie under its own
            // bytes in the Trash of this walk's data folder. The part before the slash is
            // therefore expected to be empty.
            return listing(w.notebook) + " / " + listing(w.dir / "data" / "Trash" / "files");
        },
        [](Walk const& w) { return " / " + w.subject.entry; } },
    { "a rename outside followed by the pane",
        [](Walk& w) {
            w.list();
            (void)w.run(w.app.open_path(w.first, w.note()));
            // Renamed behind the application's back and then reported with the old and the new
            // path. For the folder subject the note's own name does not change, but the pane must
            // follow it to "Dir\xE9x moved/Inside.md".
            auto const before = w.notebook / w.subject.entry;
            auto const after = w.notebook / numbered(w.subject.entry, " moved");
            fs::rename(before, after);
            auto changed = std::make_shared<std::vector<Path> const>(std::vector<Path> { before, after });
            (void)w.send(Message(msg::NotebookFilesChanged { { w.notebook, changed } }));
            return w.pane().note ? w.pane().note->path.native() : std::string("no note");
        },
        [](Walk const& w) {
            auto const moved = w.notebook / numbered(w.subject.entry, " moved");
            return (w.subject.entry == w.subject.note ? moved : moved / "Inside.md").native();
        } },
};

TEST(NamesOnDisk, EveryRoadKeepsTheNamesBytesAndShowsItAsTheTitlesDo)
{
    // Started once and held to the end of the test, because Qt widgets need a living application
    // object.
    auto const qt = platform::dialog::start_application();
    for (auto const& road : ROADS) {
        for (auto const& subject : SUBJECTS) {
            SCOPED_TRACE(std::string(road.name) + ", " + subject.what);
            // A fresh Walk for each pair of road and subject, so files and settings left by one
            // road cannot influence the next.
            Walk walk(subject);
            auto const made = road.walk(walk);
            EXPECT_EQ(made, road.expected(walk));
        }
    }
}

}
