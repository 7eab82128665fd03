// Journal entries and quick notes: the note is made from its template by the library
// and opened in its pane when the file exists. A journal entry is the day's one note;
// a quick note is always a new one.

#include "app/state/app.hpp"
#include "app/files/journal.hpp"
#include "app/base/msg/note_created.hpp"
#include "app/base/msg/quick_note_created.hpp"
#include "app/document/open.hpp"
#include "library/journal.hpp"
#include "library/new_files.hpp"

namespace app::files {

namespace {

// The settings' current notebook when it is listed, else the first listed one.
std::optional<Path> current_notebook(settings::Settings const& settings)
{
    if (settings.notebooks.empty())
        return std::nullopt;
    if (settings.notebook)
        for (auto const& notebook : settings.notebooks)
            if (base::paths::same(notebook.path, *settings.notebook))
                return notebook.path;
    return settings.notebooks.front().path;
}

// The notes shown in a pane or kept with their changes.
std::vector<Path> open_and_kept_notes(App const& app)
{
    std::vector<Path> paths;
    app.for_each_pane([&](PaneAddress, Pane const& pane) {
        if (pane.note)
            paths.push_back(pane.note->path);
    });
    for (auto const& note : app.saving.kept_notes)
        paths.push_back(note.path);
    return paths;
}

}

Task new_journal_entry_at(App& app, PaneAddress target, Path const& folder, LocalTime now)
{
    auto const date = settings::format(now.date, app.settings.date_format);
    auto text = library::journal::entry_text(app.settings.journal_template, date, library::journal::clock_text(now.hour, now.minute, ':'));
    Task save;
    if (library::journal::put_first(app.settings.journals, folder))
        save = app.save_settings();
    // Named by the setting, as every dated file is: a second entry on the same day
    // opens the day's entry as it is.
    auto create = library::create_titled_file(folder, date, std::move(text)).map([target](library::FileResult result) {
        return Message(msg::NoteCreated { target, std::move(result), "Could not create the journal entry" });
    });
    return Task::batch(std::move(save), std::move(create));
}

Task new_journal_entry(App& app, PaneAddress target, Path const& folder)
{
    return new_journal_entry_at(app, target, folder, dates::local_now());
}

Task new_quick_note_at(App& app, LocalTime now)
{
    auto const notebook = current_notebook(app.settings);
    if (!notebook)
        return document::open_new_window(app);
    auto title = library::journal::quick_note_title(settings::format(now.date, app.settings.date_format), now.hour, now.minute);
    auto text = "# " + title + "\n";
    auto [address, open] = app.open_window(Pane::blank(), WindowPlacement::System, { 820, 600 });
    auto create = library::create_new_titled_file(*notebook / library::journal::QUICK_NOTES_FOLDER, std::move(title), std::move(text), open_and_kept_notes(app))
                      .map([address](library::FileResult result) { return Message(msg::QuickNoteCreated { address, std::move(result) }); });
    return Task::batch(std::move(open), std::move(create));
}

Task new_quick_note(App& app)
{
    return new_quick_note_at(app, dates::local_now());
}

}
