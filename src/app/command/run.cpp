// The application command executor: one arm per application command, with what runs
// with a target pane and what without. The settings toggles and families are carried
// out here; the rest hands over to the handlers of documents, windows and views.

#include "app/app.hpp"
#include "app/command/handlers.hpp"
#include "app/command/run.hpp"
#include "app/dispatch/maps.hpp"
#include "app/files/export.hpp"
#include "app/graph/pane.hpp"
#include "app/keys/shortcuts.hpp"
#include "app/msg/notebook_folder_chosen.hpp"
#include "app/command_palette/app.hpp"
#include "app/todos/message.hpp"
#include "app/todos/remind.hpp"
#include "app/todos/update.hpp"
#include "platform/update_services.hpp"

namespace app::command {

namespace {

Task flip(App& app, bool& flag)
{
    flag = !flag;
    return app.save_settings();
}

// A family member: stored, and saved, only when it changes the value.
template<typename T>
bool change(T& setting, T value)
{
    if (setting == value)
        return false;
    setting = value;
    return true;
}

// The commands that need a pane: none without a target whose pane still exists.
Task with_pane(App& app, Command command, PaneAddress target)
{
    bool const blank = app.is_window_blank(target.window);
    switch (command.kind) {
    case Kind::NewFile:
        return blank ? Task::none() : new_file(app, target);
    case Kind::New:
        return mindmap::new_map(app, target, std::nullopt);
    case Kind::NewNote:
        return app.new_note_task(target, std::nullopt);
    case Kind::NewBoard:
        return app.new_board_task(target, std::nullopt);
    case Kind::NewJournalEntry:
        return command_palette::open(app, target.window);
    case Kind::NewTab:
        return blank ? Task::none() : new_tab(app, target.window);
    case Kind::MapFromNote:
        return map_from_note(app, target);
    case Kind::Save:
        return save(app, target, SaveMode::Save);
    case Kind::SaveAs:
        return save(app, target, SaveMode::SaveAs);
    case Kind::Revert:
        return app.revert_pane(target);
    case Kind::CommandPalette:
        return palette_allowed(app, target.window) ? command_palette::open_for_mode(app, target.window) : Task::none();
    case Kind::Settings:
        return open_settings(app, target.window);
    case Kind::KeyboardShortcuts:
        return open_keyboard_shortcuts(app, target.window);
    case Kind::ToggleFavorite: {
        auto path = focused_path(app, target);
        if (!path)
            return Task::none();
        app.settings.toggle_favorite(*path);
        return app.save_settings();
    }
    case Kind::ShowTodos:
        if (auto address = target_window(app, target))
            return todos::update(app, *address, todos::TodosMessage { todos::TodosMessage::ShowTodos {} });
        return Task::none();
    case Kind::ShowGraph:
        if (auto address = target_window(app, target))
            show_graph(app, *address);
        return Task::none();
    case Kind::SearchNotebooks:
        return palette_allowed(app, target.window) ? app.toggle_palette_mode(target.window) : Task::none();
    case Kind::SplitRight:
    case Kind::SplitDown: {
        auto const direction = command.kind == Kind::SplitRight ? command_palette::SplitDirection::Right : command_palette::SplitDirection::Down;
        return blank ? Task::none() : app.open_palette(target.window, command_palette::PaletteMode::in_new_pane(direction));
    }
    case Kind::Replace:
        if (auto address = target_window(app, target))
            return app.open_palette(address->window, command_palette::PaletteMode::in_this_pane(*address));
        return Task::none();
    case Kind::Close:
        return close(app, target);
    case Kind::GoBack:
    case Kind::GoForward:
        return trail::go(app, target, command.kind == Kind::GoForward);
    case Kind::NextPane:
    case Kind::PreviousPane:
        if (auto* w = app.window(target.window))
            w->cycle_pane(command.kind == Kind::NextPane);
        return Task::none();
    case Kind::NextTab:
    case Kind::PreviousTab:
        return app.switch_tab(target.window, command.kind == Kind::NextTab);
    case Kind::CloseTab:
        return app.close_tab_panes(target.window, target.tab);
    case Kind::WhatsNew:
        return app.toggle_whats_new(target.window);
    default:
        return Task::none();
    }
}

}

Task run(App& app, std::optional<PaneAddress> target, Command command)
{
    if (!is_app_command(command))
        return Task::none();
    // A target whose pane has gone does nothing.
    if (target && !app.pane(*target))
        return Task::none();
    auto& settings = app.settings;
    switch (command.kind) {
    case Kind::NewFile:
    case Kind::NewTab:
        if (!target)
            return app.open_new_window();
        break;
    case Kind::New:
        if (!target)
            return mindmap::new_map(app, std::nullopt, std::nullopt);
        break;
    case Kind::QuickNote:
        return new_quick_note(app);
    case Kind::NewWindow:
        return app.open_new_window();
    case Kind::Open:
        return open(app, target);
    case Kind::Import:
    case Kind::ImportMarkdown:
        return import(app, target, command.kind == Kind::ImportMarkdown);
    case Kind::SaveAll:
        return save_all(app);
    case Kind::Export:
        return export_(app, target, command.export_format());
    case Kind::CopyMapAsImage:
    case Kind::CopyMapAsOutline:
        return copy_map(app, target, command.kind == Kind::CopyMapAsImage);
    case Kind::NewNotebook:
        return new_notebook();
    case Kind::OpenNotebook:
        return open_notebook(app, target);
    case Kind::Quit:
        return quit(app);
    case Kind::ToggleSidebar:
        return app.toggle_sidebar(std::chrono::steady_clock::now());
    case Kind::ToggleGrid:
        return flip(app, settings.grid_hidden);
    case Kind::ToggleHints:
        return flip(app, settings.hints_hidden);
    case Kind::ToggleToolbar:
        return flip(app, settings.toolbar_hidden);
    case Kind::ToggleMinimap:
        return flip(app, settings.minimap_hidden);
    case Kind::ToggleAppIcon: {
        auto save = flip(app, settings.app_icon_themed);
        return Task::batch(app.update_app_icon(), std::move(save));
    }
    case Kind::ToggleReminders: {
        auto save = flip(app, settings.reminders_off);
        return Task::batch(todos::remind_due_todos(app), std::move(save));
    }
    case Kind::OpenKeymapFile:
        return keys::open_keymap_file(app);
    case Kind::ClearRecent:
        settings.clear_recent();
        return app.save_settings();
    case Kind::Theme:
        if (command.theme_id() >= theme::COUNT || !change(settings.theme, command.theme_id()))
            return Task::none();
        app.use_theme(settings.theme);
        return Task::batch(app.update_app_icon(), app.save_settings());
    case Kind::NoteFont:
        return change(settings.note_font, command.note_font()) ? app.save_settings() : Task::none();
    case Kind::NodeShape:
        if (!change(settings.node_shape, command.node_shape()))
            return Task::none();
        mindmap::set_default_node_shape(settings.node_shape);
        return app.save_settings();
    case Kind::Lines:
        if (!change(settings.line_style, command.line_style()))
            return Task::none();
        mindmap::set_default_line_style(settings.line_style);
        return app.save_settings();
    case Kind::CheckForUpdates:
        return Task(platform::updates::spawn_check());
    case Kind::ToggleNightlyUpdates:
    case Kind::AddToAppMenu:
    case Kind::RemoveFromAppMenu:
        // Titled and bindable, but with nothing to carry out on this system.
        return Task::none();
    case Kind::Notebook:
        if (command.notebook >= settings.notebooks.size())
            return Task::none();
        return Task::done(Message(msg::NotebookFolderChosen { settings.notebooks[command.notebook].path }));
    default:
        break;
    }
    if (!target)
        return Task::none();
    return with_pane(app, command, *target);
}

}
