#pragma once

#include "kit/fwd.hpp"

#include "base/result.hpp"
#include "kit/element.hpp"
#include "kit/core/event.hpp"
#include "kit/core/subscription.hpp"
#include "kit/core/task.hpp"
#include "kit/theme.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kit {

// Why `run` could not go on.
enum class RunError : std::uint8_t {
    // The runtime (threads, the event loop) could not start.
    Runtime,
    // A window could not be made.
    Window,
    // Nothing could draw into a window.
    Graphics,
};

// The application as the runtime sees it, with its message type erased. `run` below
// builds one from typed functions.
class Program {
public:
    virtual ~Program() = default;
    virtual task::Node boot() = 0;
    virtual task::Node update(AnyMessage) = 0;
    virtual Element view(WindowId) const = 0;
    virtual std::string title(WindowId) const = 0;
    virtual std::vector<sub::Recipe> subscription() const = 0;
    virtual Theme theme() const = 0;
    // What a run of updates is timed by before the windows may draw.
    virtual Instant now() const { return std::chrono::steady_clock::now(); }
    // While true, key presses skip the widget tree and reach the event filters as
    // `Status::Held`; the program gives each back with `window::deliver_key` once it
    // knows where it goes (a key sequence waiting for its next chord).
    virtual bool holds_keys() const { return false; }
};

// Runs the Qt event loop until the exit task. The shell opens no window itself: the
// boot task opens the first. Drawing is always antialiased and paced by the display.
base::Result<void, RunError> run_program(Program&);

template<typename State, typename Message>
struct Application {
    std::function<std::pair<State, Task<Message>>()> boot;
    std::function<Task<Message>(State&, Message)> update;
    std::function<Element(State const&, WindowId)> view;
    std::function<std::string(State const&, WindowId)> title;
    std::function<Subscription<Message>(State const&)> subscription;
    std::function<Theme(State const&)> theme;
    // The steady clock when empty; a test drives its own.
    std::function<Instant()> clock;
    // Never when empty.
    std::function<bool(State const&)> holds_keys;
};

template<typename State, typename Message>
base::Result<void, RunError> run(Application<State, Message> app)
{
    struct Typed final : Program {
        Application<State, Message> app;
        std::optional<State> state;

        task::Node boot() override
        {
            auto [s, t] = app.boot();
            state.emplace(std::move(s));
            return std::move(t).node();
        }
        task::Node update(AnyMessage m) override
        {
            auto message = message_as<Message>(std::move(m));
            if (!message)
                return {};
            return app.update(*state, std::move(*message)).node();
        }
        Element view(WindowId id) const override { return app.view(*state, id); }
        std::string title(WindowId id) const override { return app.title(*state, id); }
        std::vector<sub::Recipe> subscription() const override
        {
            if (!app.subscription)
                return {};
            return app.subscription(*state).recipes();
        }
        Theme theme() const override { return app.theme(*state); }
        Instant now() const override { return app.clock ? app.clock() : Program::now(); }
        bool holds_keys() const override { return app.holds_keys && state && app.holds_keys(*state); }
    };
    Typed program;
    program.app = std::move(app);
    return run_program(program);
}

}
