#include "app/commands.hpp"

#include "app/app.hpp"
#include "app/messages/notebook_folder_chosen.hpp"
#include "dialog.hpp"
#include "platform/known_folders.hpp"

namespace app {

namespace {

dialog::Answer folder_chosen()
{
    return [](std::optional<Path> folder) { return kit::core::AnyMessage(Message(msg::NotebookFolderChosen { std::move(folder) })); };
}

}

Task run_app_command(App& app, std::optional<PaneAddress>, command::Command command)
{
    switch (command.kind) {
    case command::Kind::NewNotebook:
        return Task::from_node(dialog::pick_folder("Create Notebook", platform::documents_folder(), folder_chosen()));
    case command::Kind::OpenNotebook:
        return Task::from_node(dialog::pick_folder("Open Folder as Notebook", std::nullopt, folder_chosen()));
    case command::Kind::Quit: {
        // FIXME: the save questions of unsaved documents come with the documents.
        app.quitting = true;
        std::vector<Task> closes;
        for (auto const& [id, window] : app.windows)
            closes.push_back(kit::core::window::close(id));
        return Task::batch(std::move(closes));
    }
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
