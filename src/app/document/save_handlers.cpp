// The arms of save results, of the answers to the save questions of closing panes, and
// of documents read for a window of their own.

#include "app/state/app.hpp"
#include "app/document/document.hpp"
#include "app/state/handlers.hpp"
#include "app/document/maps.hpp"
#include "app/base/msg/close_map_answered.hpp"
#include "app/base/msg/close_note_answered.hpp"
#include "app/base/msg/lose_work_answered.hpp"
#include "app/base/msg/map_loaded_for_new_window.hpp"
#include "app/base/msg/note_loaded_for_new_window.hpp"
#include "app/base/msg/map_save_path_chosen.hpp"
#include "app/base/msg/map_saved.hpp"
#include "app/base/msg/map_saved_for_close.hpp"
#include "app/base/msg/note_save_as_chosen.hpp"
#include "app/base/msg/note_saved.hpp"
#include "app/base/msg/document_moved.hpp"
#include "app/split/split.hpp"
#include "app/state/palettes.hpp"
#include "app/document/close.hpp"
#include "app/document/open.hpp"
#include "app/base/report_error.hpp"
#include "app/document/keep.hpp"
#include "platform/dialog.hpp"
#include "library/file_names.hpp"
#include "library/new_files.hpp"

#include <functional>

namespace app {

Task handle(App& app, msg::MapSaved&& m)
{
    if (!m.outcome)
        return Task::none();
    return document::save_map_result(app, m.outcome->document_id, std::move(m.outcome->answer), m.outcome->title);
}

Task handle(App& app, msg::NoteSaved&& m)
{
    if (!m.outcome)
        return Task::none();
    return document::save_note_result(app, m.document, *m.outcome);
}

Task handle(App& app, msg::MapSavedForClose&& m)
{
    if (!m.outcome)
        return Task::none();
    return document::after_save_for_close(app, m.address, m.outcome->document_id, std::move(m.outcome->answer));
}

Task handle(App& app, msg::MapSavePathChosen&& m)
{
    if (!m.request)
        return Task::none();
    auto request = std::move(*m.request);
    if (!m.chosen) {
        auto const document = request.document_id;
        if (m.for_close)
            return document::after_save_for_close(app, *m.for_close, document, std::monostate {});
        return document::save_map_result(app, document, std::monostate {});
    }
    request.path = document::with_map_extension(std::move(*m.chosen));
    // A file chosen by hand is taken as it is: no renaming after its title.
    request.in_notebook = false;
    return document::save_map_as(std::move(request), m.for_close);
}

namespace {

// An answer about a document the pane no longer holds is dropped, and a close that
// waited for it stops: a dialog has no owner, so the pane may have changed meanwhile.
bool answer_is_stale(App& app, PaneAddress address, bool holds)
{
    if (holds)
        return false;
    document::cancel_close(app, address.window);
    return true;
}

}

Task handle(App& app, msg::CloseMapAnswered&& m)
{
    auto const* pane = app.pane(m.address);
    if (answer_is_stale(app, m.address, pane && pane->map.document_id == m.document))
        return Task::none();
    switch (m.answer) {
    case platform::dialog::SaveAnswer::Save:
        return document::save_for_close(app, m.address);
    case platform::dialog::SaveAnswer::DontSave:
        // The map is dropped first, so closing the window's last pane asks nothing more,
        // and it is not kept: its changes must not come back at the next start.
        document::discard_pane_map(app, m.address);
        return document::close_emptied_pane(app, m.address);
    case platform::dialog::SaveAnswer::Cancel:
        break;
    }
    document::cancel_close(app, m.address.window);
    return Task::none();
}

Task handle(App& app, msg::LoseWorkAnswered&& m)
{
    return document::lose_work_answered(app, m.quit);
}

Task handle(App& app, msg::CloseNoteAnswered&& m)
{
    auto const* pane = app.pane(m.address);
    if (answer_is_stale(app, m.address, pane && pane->note && pane->note->doc_id == m.document))
        return Task::none();
    switch (m.answer) {
    case platform::dialog::SaveAnswer::Save: {
        auto const address = m.address;
        auto const note_path = pane->note->path;
        return Task::from_node(platform::dialog::pick_note_save_path(library::shown_title(note_path), std::nullopt, std::bind_front(library::chosen_on_disk, note_path), [address, note_path](std::optional<Path> chosen) {
            return kit::core::AnyMessage(Message(msg::NoteSaveAsChosen { .after = AfterMove::Close, .address = address, .chosen = std::move(chosen), .note_path = note_path }));
        }));
    }
    case platform::dialog::SaveAnswer::DontSave:
        document::discard_note(app, m.address);
        return document::close_pane_document(app, m.address);
    case platform::dialog::SaveAnswer::Cancel:
        break;
    }
    document::cancel_close(app, m.address.window);
    return Task::none();
}

Task handle(App& app, msg::NoteSaveAsChosen&& m)
{
    auto* pane = app.pane(m.address);
    bool const holds = pane && pane->note && settings::same_path(pane->note->path, m.note_path);
    if (!m.chosen || !holds) {
        if (m.after == AfterMove::Close)
            document::cancel_close(app, m.address.window);
        return Task::none();
    }
    auto const address = m.address;
    auto const after = m.after;
    auto const old_path = m.note_path;
    auto const revision = pane->note->revision;
    auto write = library::save_note_as(m.note_path, *m.chosen, [content = pane->note->content()] { return content.text(); });
    return std::move(write).map([address, after, old_path, revision](library::FileResult result) -> Message {
        if (!result)
            return msg::DocumentMoved { .after = after, .address = address, .result = base::Err { std::move(result).error() }, .revision = revision };
        return msg::DocumentMoved { .after = after, .address = address, .result = PathPair { std::move(result).value(), old_path }, .revision = revision };
    });
}

Task handle(App& app, msg::MapLoadedForNewWindow&& m)
{
    if (m.result.has_error())
        return report_not_opened(m.result.error());
    auto& loaded = m.result.value();
    std::optional<mindmap::editor::FileStamp> known;
    if (loaded.known)
        known = mindmap::editor::FileStamp { *loaded.known, 0 };
    // Listed in Recent as every document opened is.
    auto recent = document::recent_and_save(app, loaded.path);
    return Task::batch(document::open_map_in_new_window(app, Pane::of_map(*loaded.map, loaded.path, known)), std::move(recent));
}

Task handle(App& app, msg::NoteLoadedForNewWindow&& m)
{
    if (m.result.has_error())
        return report_error("Could not open the note", m.result.error());
    // A pane came to show the note while it was read: that one comes forward.
    if (auto shown = document::pane_to_raise(app, m.result.value().path))
        return split::focus_pane(app, *shown);
    auto [address, open] = app.open_window(Pane::new_start(start_chooser(app)), WindowPlacement::System);
    return Task::batch(std::move(open), document::note_loaded(app, address, std::move(m.result).value()));
}

}
