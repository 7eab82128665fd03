#pragma once

// What the tests of the desktop's services share: one application object for the test
// program, and the event loop run until a condition holds.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <functional>

namespace test {

inline void ensure_gui_application()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "platform_shell_test";
    static char* argv[] = { name, nullptr };
    static QGuiApplication app(argc, argv);
}

inline bool spin_until(std::function<bool()> const& done, int milliseconds = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return done();
}

}
