#include "app/state/app.hpp"

#include "app/base/msg/noop.hpp"
#include "app/settings_view/settings_view.hpp"
#include "app/unsaved/store.hpp"
#include "app/document/start_argument.hpp"
#include "app/split/window_setup.hpp"
#include "app/base/report_error.hpp"
#include "app/keys/model/shortcuts.hpp"
#include "app/document/keep.hpp"
#include "app/whats_new/modal.hpp"
#include "base/product.hpp"
#include "dates/dates.hpp"
#include "keymap/file.hpp"
#include "keymap/keymap.hpp"
#include "library/new_files.hpp"
#include "mindmap/file.hpp"
#include "storage/storage.hpp"
#include "storage/temp_files.hpp"
#include "storage/text_faults.hpp"
#include "theme/theme.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace app {

BootInput BootInput::from_system(std::optional<std::string> argument, std::vector<std::string> not_opened)
{
    return { storage::config_dir(), storage::app_data_file(unsaved::FILE_NAME), std::move(argument), std::move(not_opened) };
}

namespace {

// A file of the last run that could not be taken is reported once, with where it is
// now, so settings or work that seem gone can be found again.
Task report_unread(std::string_view title, std::string reason, std::string where, Path const& file = {})
{
    return report_error(title, fmt::format("{}.\n\n{}", std::move(reason), std::move(where)), file);
}

// Files given after the first are not opened; the user who gave several reads which.
Task report_not_opened(std::vector<std::string> const& arguments)
{
    std::string text = "Only the first file given is opened. These were not:";
    for (auto const& argument : arguments)
        text += "\n" + unicode::from_utf8_lossy(argument);
    return report_error("Could not open more than one file", text);
}

// Installs the keymap; gives the report of what of keymap.json could not be read.
Task load_keymap(std::optional<Path> const& folder)
{
    if (!folder) {
        keymap::install(keymap::load(std::nullopt));
        return Task::none();
    }
    auto const file = *folder / keymap::file::FILE_NAME;
    auto loaded = keymap::load(keymap::file::read_from_disk(file));
    auto report = keys::report_keymap(loaded, file, keys::Reported::AtStart);
    keymap::install(std::move(loaded));
    return report;
}

// "`theme`", "`theme` and `sort`", "`theme`, `sort` and `week_start`".
std::string key_list(std::vector<std::string> const& keys)
{
    std::string said;
    for (std::size_t i = 0; i < keys.size(); ++i)
        said += fmt::format("{}`{}`", i == 0 ? "" : i + 1 == keys.size() ? " and " : ", ", keys[i]);
    return said;
}

// "The key `theme` was set aside and takes its default, and the broken entry of
// `notebooks` was set aside": a key set aside whole takes its default, while a list
// keeps its other entries.
std::string set_aside_said(std::vector<settings::ReadError> const& errors)
{
    std::vector<std::string> keys;
    std::vector<std::string> lists;
    std::size_t entries = 0;
    for (auto const& error : errors) {
        if (!error.entry) {
            keys.push_back(error.key);
            continue;
        }
        ++entries;
        if (std::find(lists.begin(), lists.end(), error.key) == lists.end())
            lists.push_back(error.key);
    }
    std::string said;
    if (keys.size() == 1)
        said = fmt::format("The key {} was set aside and takes its default", key_list(keys));
    else if (!keys.empty())
        said = fmt::format("The keys {} were set aside and take their defaults", key_list(keys));
    if (entries > 0)
        said += fmt::format("{} broken {} of {} {} set aside", said.empty() ? "The" : ", and the", entries == 1 ? "entry" : "entries",
            key_list(lists), entries == 1 ? "was" : "were");
    return said;
}

// "line 9", "lines 9 and 12", "lines 9, 12 and 14".
std::string line_list(std::vector<std::uint32_t> const& lines)
{
    std::string said = lines.size() == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < lines.size(); ++i)
        said += fmt::format("{}{}", i == 0 ? "" : i + 1 == lines.size() ? " and " : ", ", lines[i]);
    return said;
}

// A file that is no TOML is told by where it breaks, never by the reader's words.
std::string unread_said(settings::Loaded const& loaded)
{
    auto const& error = *loaded.error;
    if (!error.position)
        return fmt::format("{}, so it could not be read", error.message);
    auto said = fmt::format("is damaged at line {}, column {}", error.position->line, error.position->column);
    if (loaded.lines_set_aside.empty())
        return said + ", so it could not be read";
    auto const& lines = loaded.lines_set_aside;
    return fmt::format("{}, so {} {} set aside. The notebooks, recent files and other settings on every other line were read", said,
        line_list(lines), lines.size() == 1 ? "was" : "were");
}

Task settings_report(settings::Loaded const& loaded, Path const& file)
{
    // Told at the start that kept this text: until the user changes the file, its keys
    // set aside take their defaults quietly.
    if (loaded.kept_before)
        return Task::none();
    if (loaded.error) {
        std::string where = loaded.lines_set_aside.empty() ? "The default settings apply" : "The other settings take their defaults";
        where += loaded.kept ? fmt::format(". The file was kept as “{}”.", loaded.kept->string()) : ", and the file is not written over.";
        return report_unread("Could not read the settings", unread_said(loaded), std::move(where), file);
    }
    if (loaded.set_aside.empty())
        return Task::none();
    // Every fault is told, so one look at the file mends them all.
    std::string reasons;
    for (auto const& error : loaded.set_aside)
        reasons += (reasons.empty() ? "" : ".\n") + error.text();
    auto const taken = set_aside_said(loaded.set_aside) + "; every other setting was read";
    auto where = loaded.kept ? fmt::format("{}. The file was kept as “{}”.", taken, loaded.kept->string())
                             : fmt::format("{}, and the file is not written over.", taken);
    return report_unread("Could not read the settings", std::move(reasons), std::move(where), file);
}

// The current notebook must be one of the known ones, as that entry spells it.
void settle_current_notebook(settings::Settings& settings)
{
    if (settings.notebook)
        for (auto const& notebook : settings.notebooks)
            if (settings::same_path(notebook.path, *settings.notebook)) {
                settings.notebook = notebook.path;
                return;
            }
    settings.notebook = settings.notebooks.empty() ? std::nullopt : std::optional(settings.notebooks.front().path);
}

void set_process_values(settings::Settings const& settings)
{
    mindmap::set_default_node_shape(settings.node_shape);
    mindmap::set_default_line_style(settings.line_style);
    dates::set_week_start(settings.week_start);
}

// A run killed in the middle of a write leaves its temporary file beside the target.
void remove_stale_temp_files(BootInput const& input)
{
    if (input.config_dir)
        storage::remove_stale_temp_files(*input.config_dir);
    if (input.unsaved_file)
        storage::remove_stale_temp_files(input.unsaved_file->parent_path());
    if (auto drafts = library::drafts_folder())
        storage::remove_stale_temp_files(*drafts);
}

struct Restored {
    std::vector<unsaved::KeptNote> notes;
    std::vector<unsaved::KeptMap> maps;
    std::vector<Path> windows;
    Task report {};
    // The file went aside, so what was restored of it is in no file yet.
    bool moved_aside { false };
};

// The report names the file first; left in place, it is met again at every start, so
// the report says why and what the user can do.
Restored unsaved_report(Path const& file, std::string reason, Restored restored = {})
{
    auto kept = unsaved::move_aside(file);
    restored.moved_aside = kept.has_value();
    std::error_code ignored;
    auto where = kept ? fmt::format("The {} was kept as “{}”.", std::filesystem::is_directory(*kept, ignored) ? "folder" : "file", kept->string())
                      : fmt::format("It could not be moved aside: {}. Until it is moved or removed, every start reports it again.",
                            storage::fault_sentence(kept.error(), file));
    restored.report = report_unread("Could not restore the unsaved work", std::move(reason), std::move(where), file);
    return restored;
}

// The kept work of the previous run. Whatever of it cannot be taken is dropped, but
// only after the file was moved aside: the next store would otherwise destroy it, and
// left in place it would be reported again at every start.
Restored read_unsaved(std::optional<Path> const& file)
{
    if (!file)
        return {};
    auto bytes = storage::read_file(*file);
    if (!bytes) {
        if (bytes.error().kind == base::IoErrorKind::NotFound)
            return {};
        return unsaved_report(*file,
            fmt::format("{}, so the unsaved work of the last run could not be restored",
                storage::file_fault(std::move(bytes).error(), *file).text));
    }
    // An empty or blank file holds no work to lose.
    if (bytes->find_first_not_of(" \t\r\n") == std::string::npos)
        return {};
    auto backup = unsaved::read_backup(bytes.value());
    // The parser's words help nobody who reads this at start.
    if (!backup)
        return unsaved_report(*file, "is damaged, so the unsaved work of the last run could not be restored from it");
    Restored restored;
    restored.notes = std::move(backup.value().notes);
    restored.maps = std::move(backup.value().maps);
    restored.windows = std::move(backup.value().windows);
    for (auto const& kept : restored.maps)
        if (auto map = mindmap::read_map(kept.map); !map)
            return unsaved_report(*file,
                fmt::format("holds a mind map of the last run that could not be read ({}); the rest of the unsaved work is restored",
                    map.error().message()),
                std::move(restored));
    return restored;
}

// Each record becomes an unsaved document among the kept ones, a later record of the
// same path replacing an earlier one; a map without a file has nowhere to be kept, so
// it comes back in a window of its own. Gives the tasks that open those windows.
Task restore_kept(App& app, Restored& restored)
{
    std::vector<Task> windows;
    for (auto& kept : restored.notes) {
        // A save that ended just before the program did (killed before the record was
        // written again) left the edits in the file: a file that holds them byte for byte
        // is what the note starts from, and there is no change to keep.
        if (kept.text != kept.base) {
            if (auto on_disk = storage::read_file(kept.path); on_disk && *on_disk == kept.text)
                kept.base = kept.text;
        }
        auto note = note::doc::Doc::create({ kept.path, kept.base, std::nullopt });
        // Both texts are at hand: one that is its file's byte for byte is no change to keep.
        if (kept.text != kept.base) {
            note::doc::DocView unshown;
            note.reload_text(unshown, kept.text);
            note.revision = note.saved_revision + 1;
        }
        document::keep_note(app, std::move(note));
    }
    for (auto& kept : restored.maps) {
        auto map = mindmap::read_map(kept.map);
        if (!map)
            continue;
        std::optional<mindmap::editor::FileStamp> known;
        if (kept.known)
            known = mindmap::editor::FileStamp { *kept.known, 0 };
        auto const untitled = kept.path.empty();
        auto pane = Pane::of_map(std::move(map).value(), untitled ? std::nullopt : std::optional(kept.path), known);
        // Never saved, so it counts as changed.
        pane.map.saved_revision.reset();
        if (untitled)
            windows.push_back(app.open_window(std::move(pane), WindowPlacement::System).second);
        else
            document::keep_pane_content(app, std::move(pane));
    }
    return Task::batch(std::move(windows));
}

}

std::pair<App, Task> App::boot(BootInput input)
{
    auto keymap_report = load_keymap(input.config_dir);
    App app;
    app.config_dir = input.config_dir;
    auto loaded = settings::load(input.config_dir);
    auto reports = Task::batch(std::move(keymap_report),
        settings_report(loaded, input.config_dir ? *input.config_dir / settings::FILE_NAME : Path {}));
    app.settings = std::move(loaded.settings);
    settle_current_notebook(app.settings);
    set_process_values(app.settings);
    split::use_theme(app, app.settings.theme < theme::COUNT ? app.settings.theme : 0);
    settings_view::reset_template_editor(app.journal_editor, app.settings);

    app.unsaved_file = input.unsaved_file;
    remove_stale_temp_files(input);
    auto restored = read_unsaved(input.unsaved_file);
    reports = Task::batch(std::move(reports), std::move(restored.report));
    auto untitled_windows = restore_kept(app, restored);
    // Restored work counts as stored, unless its file went aside: then the first tick
    // stores what was taken of it.
    if (!restored.moved_aside)
        app.saving.saved_fingerprint = unsaved::fingerprint(app);
    unsaved::refresh_paths(app);

    auto [main_pane, open_main] = app.open_window(Pane::new_start({}), WindowPlacement::Centred);
    if (!input.not_opened.empty())
        reports = Task::batch(std::move(reports), report_not_opened(input.not_opened));
    auto documents = document::open_at_start(app, main_pane, input.argument, std::move(restored.windows));

    Task save;
    if (app.settings.last_version != base::RUNNING_VERSION) {
        auto const& last = app.settings.last_version;
        if (last ? whats_new::has_unseen(*last) : !split::is_new_user(app.settings))
            whats_new::open(app, whats_new::sections(main_pane.window, last ? std::optional<std::string_view>(*last) : std::nullopt));
        app.settings.last_version = std::string(base::RUNNING_VERSION);
        save = app.save_settings();
    }
    // The title bar's start task yields once and delivers nothing of effect.
    auto title_bar = Task::done(msg::Noop {});
    auto kept_work = Task::batch(std::exchange(app.side_tasks, {}));
    auto notebooks = app.load_notebooks();
    return { std::move(app),
        Task::batch(std::move(open_main), std::move(notebooks), std::move(documents), std::move(save), std::move(title_bar), std::move(kept_work),
            std::move(reports), std::move(untitled_windows)) };
}

}
