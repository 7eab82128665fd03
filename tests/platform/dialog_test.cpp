// The answers of the "Save Note" dialog: the extension it puts on, and the question
// asked when that names another file that exists; a question asked from another thread.

#include "platform/dialog.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

TEST(SaveNoteDialog, AnswersEndInMd)
{
    struct Case {
        char const* chosen;
        char const* answer;
    };
    for (auto const& c : std::vector<Case> { { "/n/Ideas.txt", "/n/Ideas.md" }, { "/n/Ideas", "/n/Ideas.md" }, { "/n/Ideas.md", "/n/Ideas.md" },
             { "/n/Trip.draft.txt", "/n/Trip.draft.md" }, { "/n/.hidden", "/n/.hidden.md" } })
        EXPECT_EQ(platform::dialog::with_extension(c.chosen, "md"), std::filesystem::path(c.answer)) << c.chosen;
}

TEST(SaveNoteDialog, AsksBeforeReplacingAnotherFile)
{
    EXPECT_EQ(platform::dialog::replace_question("/n/Ideas.md"), "\u201cIdeas.md\u201d already exists. Do you want to replace it?");
}

// The update checks ask from a worker thread; the dialog shows on the main thread and
// the worker gets the index of the button chosen.
TEST(QuestionFromAnotherThread, AnswersWithTheButtonChosen)
{
    auto const app = platform::dialog::start_application();
    platform::Question const question { "Update Available", "Version 1.3.0 is available.", platform::Level::Information, { "Install", "Skip This Version", "Remind Me Later" } };
    // Without a worker the answer could never come: asked on the main thread, none at once.
    EXPECT_EQ(platform::dialog::ask_and_wait(question), std::nullopt);

    struct Case {
        char const* name;
        std::function<void(QMessageBox*)> answer;
        std::optional<std::size_t> chosen;
    };
    std::vector<Case> const cases {
        { "first button", [](QMessageBox* box) { box->buttons().value(0)->click(); }, 0 },
        { "middle button", [](QMessageBox* box) {
             for (auto* button : box->buttons())
                 if (button->text() == "Skip This Version")
                     button->click();
         }, 1 },
        // Escape means what closing means in every question: the last button.
        { "Escape", [](QMessageBox* box) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(box, &escape);
         }, 2 },
    };
    for (auto const& c : cases) {
        auto answer = std::async(std::launch::async, [&] { return platform::dialog::ask_and_wait(question); });
        QMessageBox* box = nullptr;
        for (int i = 0; i < 500 && !box; ++i) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            for (auto* widget : QApplication::topLevelWidgets())
                if (auto* candidate = qobject_cast<QMessageBox*>(widget); candidate && candidate->isVisible())
                    box = candidate;
        }
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->text(), "Version 1.3.0 is available.");
        c.answer(box);
        while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QApplication::processEvents();
        EXPECT_EQ(answer.get(), c.chosen) << c.name;
        QApplication::processEvents(); // the closed box is deleted
    }
}

}
