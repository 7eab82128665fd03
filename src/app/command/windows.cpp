// The commands on windows and the application: the notebook dialogs and
// the Settings and Keyboard Shortcuts tabs.

#include "app/state/app.hpp"
#include "app/command/handlers.hpp"
#include "app/document/notebook.hpp"
#include "app/keys/model/shortcuts.hpp"
#include "app/base/msg/notebook_folder_chosen.hpp"
#include "app/settings_view/settings_view.hpp"
#include "app/split/split.hpp"
#include "platform/dialog.hpp"
#include "platform/known_folders.hpp"

namespace app::command {

namespace {

platform::dialog::Answer folder_chosen()
{
    return [](std::optional<Path> folder) { return kit::core::AnyMessage(Message(msg::NotebookFolderChosen { std::move(folder) })); };
}

// The pane of any window that shows the view, windows by id and tabs in order.
std::optional<PaneAddress> pane_showing(App const& app, PaneView::Kind kind)
{
    std::optional<PaneAddress> found;
    app.for_each_pane([&](PaneAddress address, Pane const& pane) {
        if (!found && pane.view && pane.view->kind == kind)
            found = address;
    });
    return found;
}

// A new tab after the active one whose pane shows the view over a fresh "Start" map.
std::optional<PaneAddress> open_view_tab(App& app, WindowId window, PaneView::Kind kind)
{
    auto* w = app.window(window);
    if (!w)
        return std::nullopt;
    auto pane = Pane::blank();
    pane.view = PaneView { kind };
    w->palette.reset();
    return w->insert_tab(window, std::move(pane));
}

}

Task new_notebook()
{
    return Task::from_node(platform::dialog::pick_folder("Create Notebook", platform::documents_folder(), folder_chosen()));
}

Task open_notebook(App const& app, std::optional<PaneAddress> target)
{
    return Task::from_node(platform::dialog::pick_folder("Open Folder as Notebook", document::notebook_for(app, target), folder_chosen()));
}

Task open_settings(App& app, WindowId window)
{
    if (auto shown = pane_showing(app, PaneView::Kind::Settings))
        return split::focus_pane(app, *shown);
    settings_view::reset_template_editor(app.journal_editor, app.settings);
    (void)open_view_tab(app, window, PaneView::Kind::Settings);
    return Task::none();
}

Task open_keyboard_shortcuts(App& app, WindowId window)
{
    if (auto shown = pane_showing(app, PaneView::Kind::KeyboardShortcuts)) {
        if (auto* w = app.window(shown->window))
            w->focus_pane(shown->tab, shown->pane);
        return Task::batch(Task(kit::core::window::restore_and_raise(shown->window)), keys::focus_shortcuts_search(app));
    }
    auto focus = keys::start_shortcuts_window(app);
    (void)open_view_tab(app, window, PaneView::Kind::KeyboardShortcuts);
    return focus;
}

}
