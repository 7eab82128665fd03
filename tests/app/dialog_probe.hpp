#pragma once

// Shows the one native dialog a task asks for (on the offscreen platform), so a test
// can read what it shows and dismiss it.

#include "task_probe.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>

#include <filesystem>
#include <functional>

namespace test {

// Starts the task's dialog, hands every visible window to `look`, then lets the
// dismissed dialog go. False when the task asks for no dialog or for more than one.
inline bool with_shown_dialog(app::Task task, std::function<void(QWidget*)> const& look)
{
    TaskProbe probe(std::move(task));
    auto dialogs = probe.all<kit::core::task::MainThread>();
    if (dialogs.size() != 1)
        return false;
    dialogs.front()->start([](std::optional<kit::core::AnyMessage>) {});
    QApplication::processEvents();
    for (auto* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            look(widget);
    QApplication::processEvents();
    return true;
}

// What a save dialog answers when its suggested name is accepted as it stands in
// `folder` (past the dialog's own checks, as Enter on a name no file has), and "Replace" is pressed
// when the program asks whether to replace a file: the answer and that question.
struct AcceptedSave {
    std::optional<app::Message> answer;
    std::string question;
};
inline AcceptedSave accept_suggested_save(app::Task task, std::filesystem::path const& folder)
{
    AcceptedSave accepted;
    TaskProbe probe(std::move(task));
    auto dialogs = probe.all<kit::core::task::MainThread>();
    if (dialogs.size() != 1)
        return accepted;
    dialogs.front()->start([&](std::optional<kit::core::AnyMessage> m) {
        if (m && m->type() == typeid(app::Message))
            accepted.answer = kit::core::take_message<app::Message>(std::move(*m));
    });
    QApplication::processEvents();
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(widget); d && d->isVisible()) {
            d->setDirectory(QString::fromStdString(folder.string()));
            static_cast<QDialog*>(d)->done(QDialog::Accepted);
        }
    QApplication::processEvents();
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            accepted.question = box->text().toStdString();
            for (auto* button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::AcceptRole)
                    button->click();
        }
    QApplication::processEvents();
    return accepted;
}

}
