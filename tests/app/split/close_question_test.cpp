// The question a pane's close asks names the document it is about: a changed draft
// note by its path, not by a bare "Untitled". The question is shown on the offscreen
// platform and read back.

#include "app/state/app.hpp"
#include "app/split/split.hpp"
#include "app/document/close.hpp"
#include "../dialog_probe.hpp"
#include "library/new_files.hpp"
#include "note/doc/editable.hpp"
#include "platform/dialog.hpp"
#include "../../support/local_data_dir.hpp"
#include "../../support/temp_dir.hpp"
#include "../../support/file_limit.hpp"
#include "app/base/msg/window_close_requested.hpp"

#include <QMessageBox>

#include <gtest/gtest.h>


namespace {

// The text of the one question the task shows; the question is dismissed again.
std::optional<std::string> question(app::Task task)
{
    std::optional<std::string> text;
    (void)test::with_shown_dialog(std::move(task), [&](QWidget* widget) {
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            text = box->text().toStdString();
            box->reject();
        }
    });
    return text;
}

TEST(CloseQuestion, NamesAChangedDraftByItsPath)
{
    test::TempDir dir;
    test::LocalDataDir const data(dir.path());
    auto const qt = platform::dialog::start_application();
    app::App app;
    auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
    (void)std::move(open);

    auto drafts = library::drafts_folder();
    ASSERT_TRUE(drafts);
    auto const draft = *drafts / "Untitled.md";
    auto note = note::doc::Doc::create({ draft, "# Untitled\n", std::nullopt });
    note::doc::DocView view;
    auto before = note.begin_edit(view);
    note.set_selection(view, note::doc::DocSelection::at({ 0, 8 }));
    (void)note.type_over_selection(view, " plans", {});
    (void)note.finish_edit(before);
    app.pane(address)->note = std::move(note);

    EXPECT_EQ(question(app::document::close_pane_document(app, address)),
        "Do you want to save the changes made to \u201cUntitled\u201d? Your changes will be lost if you don\u2019t save them.");
    EXPECT_TRUE(app.pane(address)->note) << "the note waits for the answer";
}

// The quit whose unsaved work cannot be kept says why the window stays and what the
// user can do, and offers the quit that loses the work.
TEST(CloseQuestion, AQuitThatCannotKeepTheWorkSaysWhyTheWindowStays)
{
    test::TempDir dir;
    test::LocalDataDir const data(dir.path());
    auto const qt = platform::dialog::start_application();
    app::App app;
    app.unsaved_file = dir / "unsaved.json";
    auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
    (void)std::move(open);
    auto note = note::doc::Doc::create({ dir / "trip.md", "# Trip\n", std::nullopt });
    note::doc::DocView view;
    auto before = note.begin_edit(view);
    (void)note.type_over_selection(view, "words", {});
    (void)note.finish_edit(before);
    app.saving.kept_notes.push_back(std::move(note));
    std::vector<std::string> buttons;
    std::optional<std::string> text;
    bool const asked = test::with_file_size_limit(0, [&] {
        return test::with_shown_dialog(app.update(app::msg::WindowCloseRequested { address.window }), [&](QWidget* widget) {
            if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                text = box->text().toStdString();
                for (auto* button : box->buttons())
                    buttons.push_back(button->text().toStdString());
                box->reject();
            }
        });
    });
    ASSERT_TRUE(asked);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("unsaved.json"), std::string::npos) << *text;
    EXPECT_NE(text->find("The window stays open so that the unsaved work is not lost."), std::string::npos) << *text;
    EXPECT_NE(text->find("Save the documents somewhere else or free some space"), std::string::npos) << *text;
    EXPECT_NE(text->find("Or quit now and lose the unsaved work."), std::string::npos) << *text;
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_NE(std::ranges::find(buttons, "Quit and Lose the Work"), buttons.end());
}

}
