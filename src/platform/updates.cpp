/*
 * Builds the services that both update checks work with and wraps each check in a task for the
 * runtime. Running the task starts a detached thread, which makes its own Services and hands it to
 * the check, so two checks share no Services object. The task itself yields no message.
 */
#include "platform/updates.hpp"

#include "platform/dialog.hpp"
#include "platform/request_slot.hpp"
#include "platform/shell.hpp"
#include "platform/updates/check.hpp"

#include <QCoreApplication>
#include <QMetaObject>

#include <thread>

namespace platform::updates {

namespace {

std::optional<std::filesystem::path> running_executable()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::nullopt : std::optional(path);
}

// A thread that the system refuses leaves the check undone; the next start tries again.
void detach(std::function<void()> work)
{
    try {
        std::thread(std::move(work)).detach();
    } catch (std::system_error const&) {
    }
}

}

Services system_services()
{
    Services s;
    s.settings = settings_from_environment();
    s.ask = platform::dialog::ask_and_wait;
    s.open_externally = [](std::string const& target) {
        // A check calls this from its own thread, so the opening is queued to the thread of the
        // application object. The text is captured by value because the queued call may run after
        // this one has returned; without an application object nothing is opened.
        if (auto* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [target] { open_externally(target); }, Qt::QueuedConnection);
    };
    s.request_quit = [] { quit_requests().send(kit::core::AnyMessage(Unit {})); };
    s.executable = running_executable();
    s.update_dir = update_dir();
    s.stamp_path = stamp_path();
    return s;
}

namespace {

// The thread starts when the runtime runs the task, never inside an update.
kit::core::Effect on_own_thread(void (*check)(Services const&))
{
    return kit::core::Effect { { kit::core::task::Perform { [check] {
        detach([check] { check(system_services()); });
        return std::optional<kit::core::AnyMessage>();
    } } } };
}

}

kit::core::Effect spawn_check()
{
    return on_own_thread(check_now);
}

kit::core::Effect start_automatic_check()
{
    return on_own_thread(check_automatically);
}

}
