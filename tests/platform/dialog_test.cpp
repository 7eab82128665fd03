// The answers of the "Save Note" dialog: the extension it puts on, and the question
// asked when that names another file that exists; a question asked from another thread;
// texts shaped like markup shown as they are; the typing of a raised notice's first second.

#include "platform/dialog.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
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

QMessageBox* shown_box()
{
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

// A box as wide as its title and the title bar's buttons need, so the window manager
// never cuts the title in the middle ("Could not s…e the note").
void expect_room_for_title(QMessageBox const* box, char const* name)
{
    // The title bar's buttons and edges take about 100 pixels.
    EXPECT_GE(box->width(), QFontMetrics(box->font()).horizontalAdvance(box->windowTitle()) + 100) << name << ": " << box->windowTitle().toStdString();
}

// A file's name or an error naming "<body>" is outside text: every message box shows
// it as it is, never read as markup that drops or draws it, under its whole title.
TEST(MessageBoxes, ShowMarkupAsText)
{
    auto const app = platform::dialog::start_application();
    using kit::core::AnyMessage;
    std::string const text = "it has no <body>.";
    std::string const name = "<b>Plan</b>";
    struct Case {
        char const* name;
        std::function<kit::core::task::Node()> task;
        std::string shown;
    };
    std::vector<Case> const cases {
        { "error", [&] { return platform::dialog::message_task("Could not import <i>it</i>", text); }, text },
        { "error with a long title over a short text", [&] { return platform::dialog::message_task("Could not update the links to the note", "OK."); }, "OK." },
        { "confirm", [&] { return platform::dialog::confirm(text, "Delete", "Delete", [](bool) { return AnyMessage {}; }); }, text },
        { "unsaved changes", [&] { return platform::dialog::ask_save_changes(name, {}, [](platform::dialog::SaveAnswer) { return AnyMessage {}; }); },
            platform::dialog::save_changes_question(name) },
    };
    for (auto const& c : cases) {
        auto const task = c.task();
        auto const* start = std::get_if<kit::core::task::MainThread>(&task.action);
        ASSERT_NE(start, nullptr) << c.name;
        start->start([](std::optional<AnyMessage>) {});
        QApplication::processEvents();
        auto* box = shown_box();
        ASSERT_NE(box, nullptr) << c.name;
        bool shown_as_text = false;
        for (auto const* label : box->findChildren<QLabel*>())
            shown_as_text |= label->text() == QString::fromStdString(c.shown) && label->textFormat() == Qt::PlainText;
        EXPECT_TRUE(shown_as_text) << c.name;
        expect_room_for_title(box, c.name);
        box->done(0);
        QApplication::processEvents();
    }
    // A question from a worker goes through the same box.
    platform::Question const question { "Update <b>", text, platform::Level::Information, { "OK" } };
    auto answer = std::async(std::launch::async, [&] { return platform::dialog::ask_and_wait(question); });
    QMessageBox* box = nullptr;
    for (int i = 0; i < 500 && !box; ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        box = shown_box();
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    expect_room_for_title(box, "question from a worker");
    box->buttons().value(0)->click();
    while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QApplication::processEvents();
    QApplication::processEvents();
}

// The window a dialog stands above, with the keys that reach it.
class Page : public QWindow {
public:
    QString typed;
    QList<int> pressed;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            typed += static_cast<QKeyEvent*>(e)->text();
            pressed.append(static_cast<QKeyEvent*>(e)->key());
        }
        return QWindow::event(e);
    }
};

// Waits for the clock to pass `span` while the dialogs' timers run.
void pass(std::chrono::milliseconds span)
{
    auto const until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// What the window system gives the dialog in front: a key pressed and released.
void press(QPointer<QMessageBox> const& box, Qt::Key key, QString const& text)
{
    for (auto type : { QEvent::KeyPress, QEvent::KeyRelease }) {
        if (!box || !box->windowHandle())
            return;
        QKeyEvent event(type, key, Qt::NoModifier, text);
        QApplication::sendEvent(box->windowHandle(), &event);
    }
    QApplication::processEvents();
}

// A dialog the program raises on its own may come up while the user types: every key
// (text, Space, Enter, arrows, Backspace) goes to the window behind it, also after a
// pause of any length, until the user turns to the dialog (Tab, Escape or a click);
// then its keys are its own. Raised while nobody types, or as the answer to what the user
// did, it answers at once. A row per road.
TEST(DialogsRaisedWhileTyping, LeaveTheTypingToThePageUntilTheUserTurnsToThem)
{
    auto const app = platform::dialog::start_application();
    using kit::core::AnyMessage;
    platform::Question const question { "Update Available", "Version 1.3.0 is available.", platform::Level::Information, { "Install", "Later" } };
    std::vector<std::future<std::optional<std::size_t>>> asked;
    auto on_main = [](kit::core::task::Node task) { std::get<kit::core::task::MainThread>(task.action).start([](std::optional<AnyMessage>) {}); };
    auto notice = [&] { on_main(platform::dialog::notice_task("Could not keep the unsaved work", "the disk is full")); };
    auto report = [&] { on_main(platform::dialog::message_task("Could not save the note", "the disk is full")); };
    auto update = [&] { asked.push_back(std::async(std::launch::async, [&] { return platform::dialog::ask_and_wait(question); })); };
    auto confirm = [&] { on_main(platform::dialog::confirm("Move it anyway?", "Move", "Move", [](bool) { return AnyMessage {}; })); };
    struct Case {
        char const* road;
        std::function<void()> raise;
        bool typing; // the user types into the page as it comes up
        bool guarded;
        Qt::Key turn; // how the user turns to a guarded dialog before Enter answers it
    };
    std::vector<Case> const cases {
        { "error of work under way, while typing, turned to by Tab", notice, true, true, Qt::Key_Tab },
        { "error of work under way, while typing, turned to by Escape", notice, true, true, Qt::Key_Escape },
        { "question of another thread, while typing, turned to by Tab", update, true, true, Qt::Key_Tab },
        { "error of work under way, while nobody types", notice, false, false, Qt::Key_unknown },
        { "error answering the user", report, true, false, Qt::Key_unknown },
        { "question the user asked", confirm, true, false, Qt::Key_unknown },
    };
    auto const pause = std::chrono::milliseconds(1500);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.road);
        pass(c.typing ? pause : std::chrono::duration_cast<std::chrono::milliseconds>(platform::dialog::TYPED_BEFORE_NOTICE) + pause);
        Page page;
        page.resize(400, 300);
        page.show();
        page.requestActivate();
        QApplication::processEvents();
        if (c.typing) {
            QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
            QApplication::sendEvent(&page, &typed);
        }
        c.raise();
        QMessageBox* box = nullptr;
        for (int i = 0; i < 500 && !box; ++i) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            box = shown_box();
        }
        ASSERT_NE(box, nullptr);
        QPointer<QMessageBox> shown(box);
        QString const before = page.typed;
        if (!c.guarded) {
            press(shown, Qt::Key_Return, "\r");
            EXPECT_EQ(page.typed, before) << "the page took keys from its dialog";
            EXPECT_TRUE(!shown || !shown->isVisible()) << "Enter did not answer at once";
            pass(std::chrono::milliseconds(50));
            continue;
        }
        press(shown, Qt::Key_H, "H");
        press(shown, Qt::Key_Space, " ");
        press(shown, Qt::Key_Return, "\r");
        EXPECT_EQ(page.typed, before + "H \r");
        ASSERT_TRUE(shown && shown->isVisible()) << "answered by the typing";
        // A pause in the typing does not make the next keys the dialog's: the first
        // letter after it, a Space between words and Enter still reach the page.
        pass(pause);
        press(shown, Qt::Key_I, "i");
        pass(pause);
        press(shown, Qt::Key_Space, " ");
        press(shown, Qt::Key_Return, "\r");
        EXPECT_EQ(page.typed, before + "H \ri \r");
        ASSERT_TRUE(shown && shown->isVisible()) << "answered by the typing after a pause";
        // Keys that move or delete in the page are the page's too, and the typing after
        // them still is.
        press(shown, Qt::Key_Left, "");
        press(shown, Qt::Key_Backspace, "");
        press(shown, Qt::Key_J, "j");
        press(shown, Qt::Key_Space, " ");
        EXPECT_EQ(page.pressed.mid(page.pressed.size() - 4), (QList<int> { Qt::Key_Left, Qt::Key_Backspace, Qt::Key_J, Qt::Key_Space }));
        EXPECT_EQ(page.typed, before + "H \ri \rj ");
        ASSERT_TRUE(shown && shown->isVisible()) << "answered by the typing after an arrow";
        // Once the user turns to it, its keys are its own.
        press(shown, c.turn, "");
        press(shown, Qt::Key_Return, "\r");
        pass(std::chrono::milliseconds(50));
        EXPECT_TRUE(!shown || !shown->isVisible()) << "Enter did not answer once the user turned to it";
        EXPECT_EQ(page.typed, before + "H \ri \rj ");
    }
    for (auto& answer : asked) {
        while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QApplication::processEvents();
        // Tab went from "Install" to "Later", which Enter then pressed.
        EXPECT_EQ(answer.get(), std::optional<std::size_t>(1));
    }
}

}
