// A window with a button and a counter, driven from outside by counter_window_test.sh.
// It reports what happened on standard output, one line at a time.

#include "kit/application.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/text.hpp"

#include <cstdio>
#include <string>
#include <variant>

namespace {

struct Opened {
    kit::core::WindowId id;
};
struct Increment {
};
struct Typed {
    std::string text;
};
struct Quit {
};
using Message = std::variant<Opened, Increment, Typed, Quit>;

struct State {
    int count { 0 };
};

// Flushes after each line because standard output is fully buffered when it goes to a pipe or a
// file; a driver waiting for a line would otherwise not see it until the buffer filled or the
// program ended.
void say(std::string const& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

kit::core::Task<Message> update(State& state, Message message)
{
    if (auto* opened = std::get_if<Opened>(&message)) {
        // Printed when the open task has delivered its window id, so the driver can take this line
        // as the sign to begin and use the id.
        say("opened " + std::to_string(opened->id.value));
    } else if (std::holds_alternative<Increment>(message)) {
        // Counts first and reports after, so the first click prints "count 1", the same number the
        // next view shows.
        ++state.count;
        say("count " + std::to_string(state.count));
    } else if (auto* typed = std::get_if<Typed>(&message)) {
        say("typed " + typed->text);
    } else if (std::holds_alternative<Quit>(message)) {
        say("bye");
        // The one branch that returns a task of its own; the others fall through to none() and the
        // application goes on.
        return kit::core::exit();
    }
    return kit::core::Task<Message>::none();
}

// The padding of 20 is what puts the button where the driver clicks, so changing it, or placing
// something above the button, moves the target. With a height of 40 and a spacing of 10, the
// counter's text begins at y 70.
kit::Element view(State const& state, kit::core::WindowId)
{
    // The button sits at 20, 20 and is 120 × 40, where the driver clicks.
    return kit::widget::container(kit::widget::column(
                              kit::widget::button(kit::widget::text("Add one").size(16)).on_press(Message(Increment {})).width(kit::Length(120)).height(kit::Length(40)),
                              kit::widget::text("Count: " + std::to_string(state.count)).size(16))
                              .spacing(10))
        .padding(20);
}

}

int main()
{
    kit::Application<State, Message> app;
    app.boot = [] {
        auto [id, open] = kit::core::window::open({ { 320, 200 }, kit::core::WindowPosition::Centered, std::nullopt, true, true });
        return std::pair { State {}, std::move(open).map([](kit::core::WindowId id) -> Message { return Opened { id }; }) };
    };
    app.update = update;
    app.view = view;
    app.title = [](State const&, kit::core::WindowId) { return std::string("Kit counter"); };
    // Two sources lead to the same Quit message, the Escape key and a request to close the window,
    // so both ways out print "bye" before the exit.
    app.subscription = [](State const&) {
        return kit::core::Subscription<Message>::batch(
            kit::core::listen_with<Message>([](kit::core::Event const& e, kit::core::Status, kit::core::WindowId) -> std::optional<Message> {
                auto const* key = std::get_if<kit::core::keyboard::KeyPressed>(&e);
                if (!key)
                    return std::nullopt;
                // Tested before the text, so Escape quits even if its event carries text.
                if (key->key.is(kit::core::keyboard::Named::Escape))
                    return Quit {};
                if (key->text)
                    return Typed { *key->text };
                // Keys that produce no text send no message, so they leave no line in the output.
                return std::nullopt;
            }),
            kit::core::window::close_requests().map([](kit::core::WindowId) -> Message { return Quit {}; }));
    };
    app.theme = [](State const&) {
        return kit::Theme("Counter", { kit::Color::from_rgb8(0x1e1e2e), kit::Color::from_rgb8(0xcdd6f4), kit::Color::from_rgb8(0x89b4fa),
                                         kit::Color::from_rgb8(0xa6e3a1), kit::Color::from_rgb8(0xf9e2af), kit::Color::from_rgb8(0xf38ba8) });
    };
    auto const result = kit::run(std::move(app));
    // A failed start goes to standard error with exit code 1, which keeps standard output to the
    // lines the driver reads.
    if (!result) {
        std::fprintf(stderr, "kit_counter_app: could not start (%d)\n", int(result.error()));
        return 1;
    }
    return 0;
}
