#include "app/gui.hpp"

#include "app/state/app.hpp"
#include "app/document/start_argument.hpp"
#include "platform/dialog.hpp"
#include "kit/application.hpp"
#include "platform/instance.hpp"
#include "platform/request_slot.hpp"
#include "storage/storage.hpp"

#include <filesystem>
#include <system_error>
#include <thread>

namespace app {

namespace {

constexpr std::string_view REQUEST_REFUSED = "Tovra is already running and could not take this file; nothing was opened";
constexpr std::string_view UNREACHABLE = "Tovra is already running with this profile and cannot be reached; nothing was opened";

// Requests of later starts become messages through the request slots.
void hand_over(std::string request)
{
    if (request.empty())
        platform::activation_requests().send(kit::core::AnyMessage(platform::Unit {}));
    else
        platform::path_requests().send(kit::core::AnyMessage(std::move(request)));
}

}

platform::cli::ModeResult run_gui(platform::cli::Args args)
{
    std::optional<std::string> argument;
    if (!args.empty()) {
        // The running instance reads the path from its own folder, not this one's.
        std::error_code failed;
        auto given = document::absolute_start_argument(args.front(), std::filesystem::current_path(failed));
        // A blank argument opens nothing, as no argument does.
        if (!given.empty())
            argument = std::move(given);
    }
    std::optional<std::filesystem::path> own_folder;
    if (auto local = storage::local_data_dir())
        own_folder = *local / "instance";
    // Held until the process ends: while it is, no later start uses this profile.
    auto const places = platform::instance::places(own_folder);
    auto held = places.empty() ? std::nullopt : platform::instance::become_first(places);
    if (held && held->listens()) {
        std::thread([server = std::move(*held)]() mutable { server.serve(hand_over); }).detach();
    } else if (!held && !places.empty()) {
        switch (platform::instance::send_to_running(places, argument.value_or(""))) {
        case platform::instance::Delivery::Delivered:
            return {};
        case platform::instance::Delivery::Refused:
            // A second instance would share the first one's unsaved work.
            return base::Err { std::string(REQUEST_REFUSED) };
        case platform::instance::Delivery::NobodyListens:
            // The instance holding the profile has no socket this start can reach;
            // running beside it, both would write and delete the same unsaved work.
            return base::Err { std::string(UNREACHABLE) };
        }
    }

    auto const widgets = platform::dialog::start_application();
    kit::Application<App, Message> application;
    std::vector<std::string> not_opened(args.begin() + std::min<std::ptrdiff_t>(1, std::ssize(args)), args.end());
    application.boot = [argument, not_opened] { return App::boot(BootInput::from_system(argument, not_opened)); };
    application.update = [](App& app, Message message) { return app.update(std::move(message)); };
    application.view = [](App const& app, WindowId id) { return app.view(id); };
    application.title = [](App const& app, WindowId id) { return app.title(id); };
    application.subscription = [](App const& app) { return app.subscription(); };
    application.theme = [](App const& app) { return app.toolkit_theme; };
    application.holds_keys = [](App const& app) { return app.keys.holds_keys(); };
    auto result = kit::run(std::move(application));
    if (!result) {
        switch (result.error()) {
        case kit::RunError::Runtime:
            return base::Err { std::string("the futures executor could not be created") };
        case kit::RunError::Window:
            return base::Err { std::string(platform::dialog::NO_WINDOW) };
        case kit::RunError::Graphics:
            return base::Err { std::string("the application graphics context could not be created") };
        }
    }
    return {};
}

}
