#pragma once

// Shows the one native dialog a task asks for (on the offscreen platform), so a test
// can read what it shows and dismiss it.

#include "task_probe.hpp"

#include <QApplication>
#include <QWidget>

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

}
