// The application command executor: one arm per application command, with what runs
// with a target pane and what without. The settings toggles and families are carried
// out here; the rest hands over to the handlers of documents, windows and views.

#include "app/state/app.hpp"
#include "app/command/handlers.hpp"
#include "app/command/run.hpp"
#include "app/document/maps.hpp"
#include "app/document/export.hpp"
#include "app/graph/pane.hpp"
#include "app/keys/model/shortcuts.hpp"
#include "app/base/msg/notebook_folder_chosen.hpp"
#include "app/command_palette/update.hpp"
#include "app/todos/model/message.hpp"
#include "app/todos/remind.hpp"
#include "app/todos/update.hpp"
#include "app/files/files.hpp"
#include "app/files/journal.hpp"
#include "app/trail/trail.hpp"
#include "app/opening/opening.hpp"
#include "app/document/open.hpp"
#include "app/split/window_setup.hpp"
#include "app/sidebar/panel.hpp"
#include "app/document/close.hpp"
#include "app/whats_new/modal.hpp"
#include "platform/updates.hpp"

namespace app::command {

namespace {

using ::command::Command;
using ::command::AppKind;

// A family member: stored, and saved, only when it changes the value.
template<typename T>
bool change(T& setting, T value)
{
    // The callers take false as the sign to skip the side effects as well as the save, so choosing
    // the theme already in use does nothing.
    if (setting == value)
        return false;
    setting = value;
    return true;
}

// Whether the target's window is blank in the welcome state; true without a target.
bool blank(App const& app, std::optional<PaneAddress> target)
{
    // Counting a missing target as blank lets the callers read `target->window` in the other
    // branch without a check of their own.
    return !target || split::is_window_blank(app, target->window);
}

}

// The pointer to member names the setting, so one function serves all the switches. What a flag
// sets off besides the save is picked by comparing that pointer.
Task flip_setting(App& app, bool settings::Settings::*flag)
{
    // Leaves before the flip below: the sidebar's own toggle takes over the whole change, with the
    // current time for its slide, and a flip here would come on top of it.
    if (flag == &settings::Settings::sidebar_hidden)
        return sidebar::toggle(app, std::chrono::steady_clock::now());
    // The flip comes before the save and before the icon and the reminders are brought up to date,
    // so that all of them work from the new value.
    app.settings.*flag = !(app.settings.*flag);
    auto save = app.save_settings();
    if (flag == &settings::Settings::app_icon_themed)
        return Task::batch(split::update_app_icon(app), std::move(save));
    if (flag == &settings::Settings::reminders_off)
        return Task::batch(todos::remind_due_todos(app), std::move(save));
    return save;
}

// Narrows the command to an application command, then carries it out in one arm. A missing target
// and a stale one differ: without a target, commands such as Quit or SaveAll still run, but a
// target whose pane has gone stops them too. Past that check, a target that is present has a pane.
Task run(App& app, std::optional<PaneAddress> target, Command command)
{
    auto const kind = ::command::app_kind(command.kind);
    if (!kind)
        return Task::none();
    // A target whose pane has gone does nothing.
    if (target && !app.pane(*target))
        return Task::none();
    auto& settings = app.settings;
    // Most commands need a target; without one they do nothing.
    switch (*kind) {
    // Three cases: without a target a new window opens, a window blank in the welcome state
    // ignores the command, and otherwise the target's window takes the new file. NewTab below
    // follows the same pattern.
    case AppKind::NewFile:
        if (!target)
            return document::open_new_window(app);
        return blank(app, target) ? Task::none() : new_file(app, *target);
    // The target is passed on even when empty, and no folder is given; the context menu calls the
    // same function with the folder it was opened on.
    case AppKind::New:
        return document::new_map(app, target, std::nullopt);
    case AppKind::NewNote:
        return target ? files::new_note(app, *target, std::nullopt) : Task::none();
    case AppKind::NewBoard:
        return target ? files::new_board(app, *target, std::nullopt) : Task::none();
    case AppKind::NewJournalEntry:
        return target ? command_palette::start_journal_entry(app, target->window) : Task::none();
    case AppKind::QuickNote:
        return files::new_quick_note(app);
    case AppKind::NewWindow:
        return document::open_new_window(app);
    case AppKind::NewTab:
        if (!target)
            return document::open_new_window(app);
        return blank(app, target) ? Task::none() : new_tab(app, target->window);
    case AppKind::Open:
        return open(app, target);
    // Where two kinds share an arm, as here and in several arms below, `*kind` is compared once
    // more to choose between them.
    case AppKind::Import:
    case AppKind::ImportMarkdown:
        return import(app, target, *kind == AppKind::ImportMarkdown);
    case AppKind::MapFromNote:
        return target ? files::map_from_note(app, *target) : Task::none();
    case AppKind::Save:
    case AppKind::SaveAs:
        return target ? save(app, *target, *kind == AppKind::SaveAs ? SaveMode::SaveAs : SaveMode::Save) : Task::none();
    case AppKind::SaveAll:
        return save_all(app);
    case AppKind::Revert:
        return target ? opening::revert_pane(app, *target) : Task::none();
    case AppKind::Export:
        return document::export_(app, target, command.export_format());
    case AppKind::CopyMapAsImage:
    case AppKind::CopyMapAsOutline:
        return document::copy_map(app, target, *kind == AppKind::CopyMapAsImage ? document::CopyAs::Image : document::CopyAs::Outline);
    case AppKind::NewNotebook:
        return new_notebook();
    case AppKind::OpenNotebook:
        return open_notebook(app, target);
    case AppKind::Quit:
        return document::quit(app);
    case AppKind::ToggleSidebar:
        // The toggles change nothing themselves but go through `flip_setting`, so a command and
        // its switch in Settings have the same effects.
        return flip_setting(app, &settings::Settings::sidebar_hidden);
    case AppKind::ToggleGrid:
        return flip_setting(app, &settings::Settings::grid_hidden);
    case AppKind::ToggleHints:
        return flip_setting(app, &settings::Settings::hints_hidden);
    case AppKind::ToggleToolbar:
        return flip_setting(app, &settings::Settings::toolbar_hidden);
    case AppKind::ToggleMinimap:
        return flip_setting(app, &settings::Settings::minimap_hidden);
    case AppKind::ToggleAppIcon:
        return flip_setting(app, &settings::Settings::app_icon_themed);
    case AppKind::ToggleReminders:
        return flip_setting(app, &settings::Settings::reminders_off);
    case AppKind::CommandPalette:
        return target && palette_allowed(app, target->window) ? command_palette::toggle_commands(app, target->window) : Task::none();
    case AppKind::Settings:
        return target ? open_settings(app, target->window) : Task::none();
    case AppKind::KeyboardShortcuts:
        return target ? open_keyboard_shortcuts(app, target->window) : Task::none();
    case AppKind::OpenKeymapFile:
        return keys::open_keymap_file(app);
    case AppKind::ClearRecent:
        settings.clear_recent();
        return app.save_settings();
    case AppKind::ToggleFavorite: {
        // A view or an untitled map has no path, and then neither the favorites nor the settings
        // file is touched.
        auto path = target ? focused_path(app, target) : std::nullopt;
        if (!path)
            return Task::none();
        app.settings.toggle_favorite(*path);
        return app.save_settings();
    }
    case AppKind::ShowTodos:
        // `target_window` joins two checks, that there is a target and that its window is not
        // blank, so the address is ready to use inside the branch.
        if (auto address = target_window(app, target))
            return todos::update(app, *address, todos::TodosMessage { todos::TodosMessage::ShowTodos {} });
        return Task::none();
    case AppKind::ShowGraph:
        // The graph is shown by a direct change to the app, which is why this arm ends with no
        // task.
        if (auto address = target_window(app, target))
            graph::show_graph(app, *address);
        return Task::none();
    case AppKind::SearchNotebooks:
        return target && palette_allowed(app, target->window) ? command_palette::toggle_notebook_search(app, target->window) : Task::none();
    case AppKind::SplitRight:
    case AppKind::SplitDown: {
        // The split is not made here: the palette opens in a mode that remembers the direction.
        // Replace below opens it with the full address of the pane instead.
        auto const direction = *kind == AppKind::SplitRight ? command_palette::SplitDirection::Right : command_palette::SplitDirection::Down;
        return blank(app, target) ? Task::none() : command_palette::open_in_mode(app, target->window, command_palette::PaletteMode::in_new_pane(direction));
    }
    case AppKind::Replace:
        if (auto address = target_window(app, target))
            return command_palette::open_in_mode(app, address->window, command_palette::PaletteMode::in_this_pane(*address));
        return Task::none();
    case AppKind::Close:
        return target ? close(app, *target) : Task::none();
    case AppKind::GoBack:
    case AppKind::GoForward:
        return target ? trail::go(app, *target, *kind == AppKind::GoForward ? trail::TrailStep::Forward : trail::TrailStep::Back) : Task::none();
    case AppKind::NextPane:
    case AppKind::PreviousPane:
        // The window is looked up only when there is a target; the null pointer otherwise skips
        // the step. True cycles forward, false backward.
        if (auto* w = target ? app.window(target->window) : nullptr)
            w->cycle_pane(*kind == AppKind::NextPane);
        return Task::none();
    case AppKind::NextTab:
    case AppKind::PreviousTab:
        return target ? document::switch_tab(app, target->window, *kind == AppKind::NextTab ? document::TabStep::Next : document::TabStep::Previous) : Task::none();
    case AppKind::CloseTab:
        // Closes the tab named by the target, which need not be the window's active one.
        return target ? document::close_tab_panes(app, target->window, target->tab) : Task::none();
    case AppKind::Theme:
        // The range test must come first: `change` stores the value as it compares, so an id equal
        // to `theme::COUNT` or above would already be in the settings. The highest id let through
        // is `COUNT - 1`.
        if (command.theme_id() >= theme::COUNT || !change(settings.theme, command.theme_id()))
            return Task::none();
        split::use_theme(app, settings.theme);
        // The icon is updated along with the theme, after the new theme has been stored and put to
        // use.
        return Task::batch(split::update_app_icon(app), app.save_settings());
    case AppKind::NoteFont:
        return change(settings.note_font, command.note_font()) ? app.save_settings() : Task::none();
    case AppKind::NodeShape:
        if (!change(settings.node_shape, command.node_shape()))
            return Task::none();
        // The map code keeps a default of its own, which has to follow the setting; without this
        // call the stored shape and the one in use would part. The line style below is handled the
        // same way.
        mindmap::set_default_node_shape(settings.node_shape);
        return app.save_settings();
    case AppKind::Lines:
        if (!change(settings.line_style, command.line_style()))
            return Task::none();
        mindmap::set_default_line_style(settings.line_style);
        return app.save_settings();
    case AppKind::CheckForUpdates:
        return Task(platform::updates::spawn_check());
    case AppKind::ToggleNightlyUpdates:
    case AppKind::AddToAppMenu:
    case AppKind::RemoveFromAppMenu:
        // Titled and bindable, but with nothing to carry out on this system.
        return Task::none();
    case AppKind::WhatsNew:
        return target ? whats_new::toggle(app, target->window) : Task::none();
    case AppKind::Notebook:
        // The command carries a position in the list, not a path, and the list may have become
        // shorter since. With three notebooks, 0 to 2 go on and 3 does nothing.
        if (command.notebook >= settings.notebooks.size())
            return Task::none();
        // The same message that the folder dialogs send, so a notebook picked by command is opened
        // by the same handler as one picked in a dialog.
        return Task::done(Message(msg::NotebookFolderChosen { settings.notebooks[command.notebook].path }));
    }
    // The switch has no default arm; a kind without an arm of its own would end here and do
    // nothing.
    return Task::none();
}

}
