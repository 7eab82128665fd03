#include "app/app.hpp"

#include "app/messages/noop.hpp"
#include "app/settings_view.hpp"
#include "keymap/file.hpp"
#include "keymap/keymap.hpp"
#include "mindmap/file.hpp"
#include "storage/storage.hpp"
#include "ui/theme.hpp"

namespace app {

BootInput BootInput::from_system(std::optional<std::string> argument)
{
    return { storage::config_dir(), storage::app_data_file(unsaved::FILE_NAME), std::move(argument) };
}

namespace {

void load_keymap(std::optional<Path> const& folder)
{
    if (!folder)
        return keymap::install(keymap::load(std::nullopt));
    keymap::install(keymap::load(keymap::file::read_from_disk(*folder / keymap::file::FILE_NAME)));
}

// The current notebook must be one of the known ones, as that entry spells it.
void settle_current_notebook(library::settings::Settings& settings)
{
    if (settings.notebook)
        for (auto const& notebook : settings.notebooks)
            if (library::settings::same_path(notebook.path, *settings.notebook)) {
                settings.notebook = notebook.path;
                return;
            }
    settings.notebook = settings.notebooks.empty() ? std::nullopt : std::optional(settings.notebooks.front().path);
}

void set_process_values(library::settings::Settings const& settings)
{
    theme::CURRENT = settings.theme < theme::COUNT ? settings.theme : 0;
    mindmap::set_default_node_shape(settings.node_shape);
    mindmap::set_default_line_style(settings.line_style);
}

struct Restored {
    std::vector<unsaved::KeptNote> notes;
    std::vector<unsaved::KeptMap> maps;
    std::vector<Path> windows;
};

// The kept work of the previous run. Whatever of it cannot be taken is dropped, but
// only after the file was copied aside: the next store would otherwise destroy it.
Restored read_unsaved(std::optional<Path> const& file)
{
    if (!file)
        return {};
    auto bytes = storage::read_file(*file);
    if (!bytes)
        return {};
    auto backup = unsaved::read_backup(bytes.value());
    if (!backup) {
        (void)unsaved::keep_aside(*file);
        return {};
    }
    for (auto const& kept : backup.value().maps)
        if (!mindmap::read_map(kept.map)) {
            (void)unsaved::keep_aside(*file);
            break;
        }
    return { std::move(backup.value().notes), std::move(backup.value().maps), std::move(backup.value().windows) };
}

// Each record becomes an unsaved document among the kept ones, a later record of the
// same path replacing an earlier one.
void restore_kept(App& app, Restored& restored)
{
    for (auto& kept : restored.notes) {
        auto note = note::doc::Doc::create({ kept.path, kept.base, std::nullopt });
        if (kept.text != kept.base) {
            note.reload_text(kept.text);
            note.revision = note.saved_revision + 1;
        }
        app.keep_note(std::move(note));
    }
    for (auto& kept : restored.maps) {
        auto map = mindmap::read_map(kept.map);
        if (!map)
            continue;
        std::optional<mindmap::FileStamp> known;
        if (kept.known)
            known = mindmap::FileStamp { *kept.known, 0 };
        auto pane = Pane::of_map(std::move(map).value(), kept.path, known);
        // Never saved, so it counts as changed.
        pane.map.saved_revision.reset();
        app.keep_pane_content(std::move(pane));
    }
}

}

std::pair<App, Task> App::boot(BootInput input)
{
    load_keymap(input.config_dir);
    App app;
    app.config_dir = input.config_dir;
    app.settings = library::settings::load(input.config_dir).settings;
    settle_current_notebook(app.settings);
    set_process_values(app.settings);
    settings_view::reset_template_editor(app.journal_editor, app.settings);

    app.unsaved_file = input.unsaved_file;
    auto restored = read_unsaved(input.unsaved_file);
    restore_kept(app, restored);
    app.saved_fingerprint = app.unsaved_fingerprint();
    app.refresh_unsaved_paths();

    auto [main_pane, open_main] = app.open_window(Pane::new_start({}), true);
    Task documents;
    if (input.argument)
        documents = Task::batch(app.open_argument(main_pane, *input.argument), app.restore_windows(std::nullopt, std::move(restored.windows)));
    else
        documents = app.restore_windows(main_pane, std::move(restored.windows));

    Task save;
    if (app.settings.last_version != RUNNING_VERSION) {
        auto const& last = app.settings.last_version;
        if (last ? whats_new::has_unseen(*last) : !is_new_user(app.settings))
            app.open_modal(whats_new::sections(main_pane.window, last ? std::optional<std::string_view>(*last) : std::nullopt));
        app.settings.last_version = std::string(RUNNING_VERSION);
        save = app.save_settings();
    }
    // The title bar's start task yields once and delivers nothing of effect.
    auto title_bar = Task::done(msg::Noop {});
    auto kept_work = Task::batch(std::exchange(app.side_tasks, {}));
    auto notebooks = app.load_notebooks();
    return { std::move(app),
        Task::batch(std::move(open_main), std::move(notebooks), std::move(documents), std::move(save), std::move(title_bar), std::move(kept_work)) };
}

}
