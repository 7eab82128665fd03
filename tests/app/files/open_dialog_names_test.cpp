// The Open dialog lists every document of its folder, whatever bytes its name holds,
// and what is picked there opens by its bytes. Qt's own list leaves out every name that
// is not UTF-8; those are listed below it. The dialog is shown on the offscreen platform,
// a row is picked, and the answer is handed to the program as the dialog would hand it.

#include "app/state/app.hpp"
#include "app/command/handlers.hpp"
#include "../app_driver.hpp"
#include "../task_probe.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"
#include "mindmap/mindmap.hpp"
#include "mindmap/writer.hpp"
#include "platform/dialog.hpp"

#include <QApplication>
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QListView>
#include <QListWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using app::Path;
namespace fs = std::filesystem;

// Where a name is expected: in Qt's own list, in the list below it, or in neither.
enum class Listed { ByQt, Below, Not };

// The shown text is given even for names that must not be listed, because the test looks for it in
// both lists to prove it absent.
struct Name {
    char const* what;
    std::string name; // as the disk holds it
    Listed listed;
    std::string shown; // the row's text
};

// Valid names keep their characters in Qt's list, the bidi control included. In the list below, a
// bad byte and also a newline show as U+FFFD, while a percent sign stays as it is. The last three
// have a bad byte too, but are left out for being another kind of file, hidden, or a folder.
Name const NAMES[] {
    { "a plain note", "Plain.md", Listed::ByQt, "Plain.md" },
    { "a note with a bidi control", "evil\u202Efdp.md", Listed::ByQt, "evil\u202Efdp.md" },
    { "a note with a Latin-1 byte", "Caf\xE9.md", Listed::Below, "Caf\uFFFD.md" },
    { "a note with a percent sign beside a bad byte", "100% \xFF.md", Listed::Below, "100% \uFFFD.md" },
    { "a note with a newline beside a bad byte", "a\nb\xE9.md", Listed::Below, "a\uFFFDb\uFFFD.md" },
    { "a map with a Latin-1 byte", "Pl\xE4n.tovra", Listed::Below, "Pl\uFFFDn.tovra" },
    { "a file of another kind", "Caf\xE9.txt", Listed::Not, "Caf\uFFFD.txt" },
    { "a hidden note", ".Caf\xE9.md", Listed::Not, ".Caf\uFFFD.md" },
    { "a folder", "Dir\xE9x.md", Listed::Not, "Dir\uFFFDx.md" },
};

// Rows are counted below the view's root index. The file dialog's model is a tree, and counting
// from its top would not give the rows of the folder being shown.
std::vector<std::string> rows_of(QAbstractItemView const& view)
{
    std::vector<std::string> rows;
    auto const* model = view.model();
    for (int r = 0; r < model->rowCount(view.rootIndex()); ++r)
        rows.push_back(model->index(r, 0, view.rootIndex()).data().toString().toStdString());
    return rows;
}

bool holds(std::vector<std::string> const& rows, std::string const& text)
{
    return std::find(rows.begin(), rows.end(), text) != rows.end();
}

TEST(OpenDialogNames, EveryDocumentIsListedAndOpensByItsBytes)
{
    test::TempDir dir;
    // Set before the Qt application starts, so that neither it nor the dialog works with the
    // user's own home and settings.
    setenv("HOME", dir.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    auto const qt = platform::dialog::start_application();
    auto const notebook = dir / "NB";
    fs::create_directories(notebook);
    for (auto const& n : NAMES) {
        // Compared as a string_view, since comparing two char pointers would compare addresses.
        // This folder's name ends in ".md", so the extension alone cannot decide what is a
        // document.
        if (n.what == std::string_view("a folder"))
            fs::create_directories(notebook / n.name);
        else if (n.name.ends_with(".tovra"))
            test::write_file(notebook / n.name, mindmap::serialize_map(mindmap::Map::from_main_topic("Plan")));
        else
            test::write_file(notebook / n.name, "# Trip\n");
    }

    for (auto const& n : NAMES) {
        SCOPED_TRACE(n.what);
        app::App app;
        app.config_dir = dir / "config";
        app.settings.notebooks = { { "NB", notebook } };
        app.settings.notebook = notebook;
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);

        test::TaskProbe probe(app::command::open(app, address));
        auto dialogs = probe.all<kit::core::task::MainThread>();
        ASSERT_EQ(dialogs.size(), 1u);
        // Declared before the dialog starts, because the callback writes to it by reference once
        // the dialog is answered.
        std::optional<app::Message> answer;
        dialogs.front()->start([&](std::optional<kit::core::AnyMessage> m) {
            if (m && m->type() == typeid(app::Message))
                answer = kit::core::take_message<app::Message>(std::move(*m));
        });
        QApplication::processEvents();
        QFileDialog* d = nullptr;
        for (auto* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
                d = found;
        ASSERT_NE(d, nullptr);
        // The first name is the one Qt gives its own list inside a QFileDialog that is not native;
        // the second belongs to the program's added list.
        auto* own = d->findChild<QListView*>(QStringLiteral("listView"));
        auto* below = d->findChild<QListWidget*>(QStringLiteral("filesNotUtf8"));
        ASSERT_NE(own, nullptr);
        ASSERT_NE(below, nullptr);
        // Qt reads the folder on a thread of its own.
        QElapsedTimer waited;
        // Events are handled in slices of up to 50 ms until the plain note appears. After five
        // seconds the wait ends anyway, and the checks below report what is missing.
        waited.start();
        while (!holds(rows_of(*own), "Plain.md") && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        auto const listed_by_qt = rows_of(*own);
        auto const listed_below = rows_of(*below);
        // Both lists are checked for each name, so a name that shows up twice fails as well as one
        // that is missing.
        EXPECT_EQ(holds(listed_by_qt, n.shown), n.listed == Listed::ByQt);
        EXPECT_EQ(holds(listed_below, n.shown), n.listed == Listed::Below);
        EXPECT_EQ(below->isVisibleTo(d), !listed_below.empty());

        // The dialog is closed and its events are handled before the next round, which searches
        // the top-level widgets for a visible file dialog.
        if (n.listed == Listed::Not) {
            d->reject();
            QApplication::processEvents();
            continue;
        }
        // Picked as a user does: its row clicked, then Open.
        auto const row = [&](std::vector<std::string> const& rows) { return static_cast<int>(std::find(rows.begin(), rows.end(), n.shown) - rows.begin()); };
        // The two lists have different types, so one side is cast to their common base for the
        // conditional to compile.
        QAbstractItemView* view = n.listed == Listed::ByQt ? static_cast<QAbstractItemView*>(own) : below;
        auto const index = view->model()->index(row(n.listed == Listed::ByQt ? listed_by_qt : listed_below), 0, view->rootIndex());
        view->setCurrentIndex(index);
        view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        auto* buttons = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        // The button is found by its role, not its label, which may depend on the language.
        for (auto* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                button->click();
        QApplication::processEvents();
        ASSERT_TRUE(answer);
        (void)test::send(app, std::move(*answer));
        auto const* pane = app.pane(address);
        ASSERT_NE(pane, nullptr);
        auto const opened = pane->note ? std::optional(pane->note->path) : pane->map.path;
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->native(), (notebook / n.name).native());
    }
}

}
