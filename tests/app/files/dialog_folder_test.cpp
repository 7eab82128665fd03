// Where the Open, Import and Open Folder dialogs open: in the notebook of the focused
// pane's document, else in the current notebook, else in the Documents folder, never
// in the process's working folder. The dialogs are shown on the offscreen platform.

#include "app/state/app.hpp"
#include "app/command/handlers.hpp"
#include "../dialog_probe.hpp"
#include "platform/dialog.hpp"
#include "../../support/temp_dir.hpp"

#include <QApplication>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using app::App;
using app::Path;

// The folder the task's dialog shows first; the dialog is dismissed again.
std::optional<Path> shown_folder(app::Task task)
{
    std::optional<Path> folder;
    (void)test::with_shown_dialog(std::move(task), [&](QWidget* widget) {
        if (auto* d = qobject_cast<QFileDialog*>(widget)) {
            folder = Path(d->directory().absolutePath().toStdString());
            d->reject();
        }
    });
    return folder;
}

TEST(DialogFolders, OpenInTheFocusedPanesNotebookElseTheCurrentOneElseDocuments)
{
    test::TempDir dir;
    setenv("HOME", dir.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    for (auto const* folder : { "Documents", "Home", "Work", "elsewhere" })
        std::filesystem::create_directories(dir / folder);
    std::filesystem::current_path(dir / "elsewhere");
    auto const qt = platform::dialog::start_application();

    App app;
    app.config_dir = dir / "config";
    auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
    (void)std::move(open);

    struct Command {
        char const* name;
        std::function<app::Task(App&, std::optional<app::PaneAddress>)> task;
    };
    std::vector<Command> const commands {
        { "Open", [](App& a, auto target) { return app::command::open(a, target); } },
        { "Import", [](App& a, auto target) { return app::command::import(a, target, false); } },
        { "Import Markdown", [](App& a, auto target) { return app::command::import(a, target, true); } },
        { "Open Folder", [](App& a, auto target) { return app::command::open_notebook(a, target); } },
    };
    for (auto const& command : commands) {
        SCOPED_TRACE(command.name);
        app.settings.notebooks.clear();
        app.settings.notebook.reset();
        app.pane(address)->map.path.reset();
        EXPECT_EQ(shown_folder(command.task(app, address)), dir / "Documents") << "no notebook";

        app.settings.notebooks = { { "Home", dir / "Home" }, { "Work", dir / "Work" } };
        app.settings.notebook = dir / "Home";
        EXPECT_EQ(shown_folder(command.task(app, address)), dir / "Home") << "the current notebook";

        app.pane(address)->map.path = dir / "Work" / "Plan.tovra";
        EXPECT_EQ(shown_folder(command.task(app, address)), dir / "Work") << "the pane's document's notebook";
    }
}

}
