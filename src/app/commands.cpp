#include "app/commands.hpp"

#include "app/app.hpp"
#include "app/graph_pane.hpp"
#include "app/palette_app.hpp"
#include "app/split.hpp"
#include "app/todos/update.hpp"
#include "app/messages/notebook_folder_chosen.hpp"
#include "dialog.hpp"
#include "platform/known_folders.hpp"
#include "platform/update_services.hpp"

namespace app {

namespace {

// Both folder dialogs share this answer, so the message does not tell creating from opening. An
// empty folder is passed on as it is, leaving that case to the message's handler.
dialog::Answer folder_chosen()
{
    return [](std::optional<Path> folder) { return kit::core::AnyMessage(Message(msg::NotebookFolderChosen { std::move(folder) })); };
}

}

Task run_app_command(App& app, std::optional<PaneAddress> target, command::Command command)
{
    switch (command.kind) {
    case command::Kind::Save:
    case command::Kind::SaveAs:
        if (!target)
            return Task::none();
        return app.save_pane(*target, command.kind == command::Kind::SaveAs);
    case command::Kind::NewTab: {
        // The window is looked up afresh and may be gone even when a target is given; in either
        // case no tab is made.
        auto* window = target ? app.window(target->window) : nullptr;
        if (!window)
            return Task::none();
        return app.focus_pane_field(window->insert_tab(target->window, Pane::new_start({})));
    }
    case command::Kind::NewNotebook:
        return Task::from_node(dialog::pick_folder("Create Notebook", platform::documents_folder(), folder_chosen()));
    case command::Kind::OpenNotebook:
        return Task::from_node(dialog::pick_folder("Open Folder as Notebook", std::nullopt, folder_chosen()));
    case command::Kind::Quit: {
        // Set before any window is asked to close, so code run by the closes already sees that the
        // application is quitting.
        app.quitting = true;
        // The ids are copied first so that close_window, which receives the whole app, is not
        // called while app.windows is being iterated.
        std::vector<WindowId> ids;
        for (auto const& [id, window] : app.windows)
            ids.push_back(id);
        // Each window asks about its own unsaved work; a Cancel stops the quit.
        std::vector<Task> closes;
        for (auto id : ids)
            closes.push_back(split::close_window(app, id));
        return Task::batch(std::move(closes));
    }
    case command::Kind::CommandPalette:
        return target ? command_palette::open_for_mode(app, target->window) : Task::none();
    case command::Kind::NewJournalEntry:
        return target ? command_palette::open(app, target->window) : Task::none();
    case command::Kind::SearchNotebooks:
        return target ? app.toggle_palette_mode(target->window) : Task::none();
    case command::Kind::SplitRight:
    case command::Kind::SplitDown: {
        auto const direction = command.kind == command::Kind::SplitRight ? command_palette::SplitDirection::Right : command_palette::SplitDirection::Down;
        return target ? app.open_palette(target->window, command_palette::PaletteMode::in_new_pane(direction)) : Task::none();
    }
    case command::Kind::Replace:
        return target ? app.open_palette(target->window, command_palette::PaletteMode::in_this_pane(*target)) : Task::none();
    case command::Kind::ShowGraph:
        // The explicit target comes first, then the focused pane of the focused window; with
        // neither, nothing is shown.
        if (auto address = target ? target : app.focused_window ? app.focused_pane(*app.focused_window) : std::nullopt)
            show_graph(app, *address);
        return Task::none();
    case command::Kind::ShowTodos:
        if (auto address = target ? target : app.focused_window ? app.focused_pane(*app.focused_window) : std::nullopt)
            return todos::update(app, *address, todos::TodosMessage { todos::TodosMessage::ShowTodos {} });
        return Task::none();
    case command::Kind::CheckForUpdates:
        return Task(platform::updates::spawn_check());
    case command::Kind::ToggleAppIcon:
        // The setting is flipped before both tasks are made, so that saving and the icon update
        // work from the new value.
        app.settings.app_icon_themed = !app.settings.app_icon_themed;
        return Task::batch(app.save_settings(), app.update_app_icon());
    default:
        // FIXME: the other application commands come with the command executor.
        return Task::none();
    }
}

Task run_pane_command(App&, PaneAddress, command::Command)
{
    // FIXME: pane commands reach the pane's document once the map editor is routed here.
    return Task::none();
}

}
