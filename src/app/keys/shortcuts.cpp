/*
 * Carries out the messages of the Keyboard Shortcuts window and keeps the installed keymap,
 * keymap.json and the window's state in step. An edit changes a copy of the installed keymap's
 * user sections, installs the keymap built from it and returns a task that saves the same
 * sections; the outcome comes back as a Saved message. In the other direction, a change in the
 * configuration folder starts a load, and what it found replaces the installed keymap only if it
 * differs.
 */
#include "app/keys/model/shortcuts.hpp"

#include "app/state/app.hpp"
#include "app/base/msg/keymap_loaded.hpp"
#include "app/base/msg/shortcuts.hpp"
#include "app/base/report_error.hpp"
#include "base/overloaded.hpp"
#include "keymap/disk.hpp"
#include "platform/shell.hpp"

#include <fmt/format.h>

namespace app::keys {

Message shortcuts_message(ShortcutsMessage message)
{
    // The payload sits behind a shared pointer, so copies of the Message share one
    // ShortcutsMessage.
    return Message(msg::Shortcuts { std::make_shared<ShortcutsMessage>(std::move(message)) });
}

namespace {

// The notice itself stays, with its action; without text the list draws nothing for it.
void clear_notice_text(ShortcutsState& state)
{
    if (state.notice)
        state.notice->text.reset();
}

// The action's built-in keys apply again; none while keymap.json cannot be read.
std::optional<std::vector<keymap::file::Section>> reset_sections(keymap::Keymap const& installed, keymap::Action action)
{
    auto defaults = installed.default_bindings_of(action);
    if (!installed.accepts_edits() || action.is_none())
        return std::nullopt;
    // A copy, so the installed keymap stays as it is until the caller installs what is built from
    // these sections.
    auto sections = installed.user_sections();
    keymap::reset_action(sections, action.name(), defaults);
    return sections;
}

}

std::optional<std::filesystem::path> keymap_file_path(App const& app)
{
    return keymap::disk::file_path(app.config_dir);
}

bool lists_file_name(std::vector<std::filesystem::path> const& paths, std::string_view name)
{
    // Folders are ignored and letter case counts: for the name "keymap.json", "/a/keymap.json"
    // matches, "/a/Keymap.json" and "/a/keymap.json.bak" do not.
    for (auto const& path : paths)
        if (path.filename().native() == name)
            return true;
    return false;
}

Task on_config_folder_changed(App& app, std::vector<std::filesystem::path> const& paths)
{
    auto path = keymap_file_path(app);
    if (!path || !lists_file_name(paths, path->filename().native()))
        return Task::none();
    // Nothing is installed here: the reading happens in the task, and its result returns to the
    // application as a KeymapLoaded message.
    return keymap::disk::load_task(app.config_dir).map([](keymap::file::Found found) {
        return Message(msg::KeymapLoaded { std::move(found) });
    });
}

std::string unreadable_said(keymap::Keymap const& keymap, Reported reported)
{
    auto const running = reported == Reported::WhileRunning;
    // unread_said has to be a phrase that begins with a verb, since it follows either the file's
    // name or the word "it" put in before it.
    return fmt::format("{}{}, so none of its shortcuts could be read.\n\nThe built-in shortcuts apply{}, and the file is left as it is.",
        running ? "was changed and read again, and it " : "", keymap.unread_said(), running ? " now" : "");
}

Task report_keymap(keymap::Keymap const& keymap, std::filesystem::path const& file, Reported reported)
{
    // A change read while running is told as such, so it is not taken for the start's.
    auto const running = reported == Reported::WhileRunning;
    auto report = [running](std::string_view title, std::string const& reason, std::filesystem::path const& about) {
        return running ? report_notice(title, reason, about) : report_error(title, reason, about);
    };
    if (keymap.is_unreadable())
        return report("Could not read the keyboard shortcuts", unreadable_said(keymap, reported), file);
    if (keymap.errors().empty())
        return Task::none();
    // The errors are joined with ".\n" and the format below adds the last full stop: A and B
    // become "A.\nB.". An error text should therefore bring no full stop of its own.
    std::string said;
    for (auto const& error : keymap.errors())
        said += (said.empty() ? "" : ".\n") + error;
    auto const one = keymap.errors().size() == 1;
    return report(one ? "Could not use a keyboard shortcut" : "Could not use some keyboard shortcuts",
        fmt::format("{}{}.\n\n{} the file’s other shortcuts apply{}.", running ? "was changed and read again: " : "", said,
            one ? "It was set aside, and" : "They were set aside, and", running ? " now" : ""),
        file);
}

Task on_keymap_text(App const& app, keymap::file::Found const& found)
{
    // Sections, errors and the unreadable flag are all compared. The flag matters when the other
    // two are equal, for instance both empty: a file that has just become unreadable still counts
    // as a change.
    auto fresh = keymap::load(found);
    auto installed = keymap::current();
    // The program's own save comes back through the folder watch; it holds what is
    // installed already.
    if (fresh.user_sections() == installed->user_sections() && fresh.errors() == installed->errors()
        && fresh.is_unreadable() == installed->is_unreadable())
        return Task::none();
    // The report is made before the install, because the install moves `fresh` away. Without a
    // path there is no file to name, so the keymap is installed without a report.
    auto path = keymap_file_path(app);
    auto report = path ? report_keymap(fresh, *path, Reported::WhileRunning) : Task::none();
    keymap::install(std::move(fresh));
    return report;
}

// Does not ask accepts_edits itself; callers have to do so first, as Edit, Reset and record_key
// do, or a keymap.json that could not be read would be written over.
Task install_and_save(App& app, std::vector<keymap::file::Section> sections)
{
    // The new keys apply at once, before the file is written, and a save error that arrives later
    // does not take them back. The build comes first because the save task then takes the sections
    // over by move.
    keymap::install(keymap::build(sections));
    return keymap::disk::save_task(app.config_dir, std::move(sections)).map([](std::optional<std::string> error) {
        return shortcuts_message({ ShortcutsMessage::Saved { std::move(error) } });
    });
}

Task open_keymap_file(App const& app)
{
    // The opening waits for the KeymapFileReady message, so the system is not asked for the file
    // before the task has dealt with it.
    return keymap::disk::create_file_task(app.config_dir).map([](std::optional<std::filesystem::path> path) {
        return shortcuts_message({ ShortcutsMessage::KeymapFileReady { std::move(path) } });
    });
}

Task start_shortcuts_window(App& app)
{
    // The fresh state also draws a new search_field id, so the focus has to be asked for after
    // this line; an id taken earlier would belong to no field of the redrawn window.
    app.keys.shortcuts = ShortcutsState {};
    return focus_shortcuts_search(app);
}

Task focus_shortcuts_search(App const& app)
{
    return Task(kit::core::focus(app.keys.shortcuts.search_field));
}

Task on_shortcuts_message(App& app, ShortcutsMessage message)
{
    auto& state = app.keys.shortcuts;
    // The handlers take the message's alternatives by reference and move their contents out, which
    // the by-value parameter allows. Each of them has to return a Task, the one result type
    // std::visit needs.
    return std::visit(base::Overloaded {
                          [&](ShortcutsMessage::Query& m) {
                              // Kept just as typed, because the search field shows this text
                              // again; the view trims and lower-cases its own copy for matching.
                              state.query = std::move(m.text);
                              return Task::none();
                          },
                          [&](ShortcutsMessage::StartRecording& m) {
                              // There is one recording for the whole application, so starting
                              // another replaces the one under way.
                              state.recording = std::move(m.recording);
                              clear_notice_text(state);
                              // A focus on an id no widget carries: the search field lets
                              // go, so the next key reaches the recording.
                              return Task(kit::core::focus(kit::core::Id::unique()));
                          },
                          [&](ShortcutsMessage::CancelRecording&) {
                              state.recording.reset();
                              return Task::none();
                          },
                          [&](ShortcutsMessage::Edit& m) {
                              // The Remove button that sends this stands in the row being
                              // recorded, so the recording ends with it, even when the keymap then
                              // refuses the edit.
                              state.recording.reset();
                              auto installed = keymap::current();
                              if (!installed->accepts_edits())
                                  return Task::none();
                              auto sections = installed->user_sections();
                              keymap::apply_edit(m.edit, sections);
                              return install_and_save(app, std::move(sections));
                          },
                          [&](ShortcutsMessage::Reset& m) {
                              // The note about the last recorded key goes even when nothing can be
                              // reset, so it does not outlive the press.
                              clear_notice_text(state);
                              auto sections = reset_sections(*keymap::current(), m.action);
                              if (!sections)
                                  return Task::none();
                              return install_and_save(app, std::move(*sections));
                          },
                          [&](ShortcutsMessage::OpenKeymapFile&) { return open_keymap_file(app); },
                          [&](ShortcutsMessage::KeymapFileReady& m) {
                              // No path means there is nothing to open, and the message ends here.
                              if (m.path)
                                  platform::open_externally(m.path->string());
                              return Task::none();
                          },
                          [&](ShortcutsMessage::Saved& m) {
                              // A save that worked carries no error, so the assignment also clears
                              // the error of an earlier one.
                              state.saved_error = std::move(m.error);
                              return Task::none();
                          },
                      },
        message.value);
}

}
