#include "gui.hpp"

#include "kit/application.hpp"
#include "kit/space.hpp"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <variant>

using namespace std::chrono_literals;

namespace {

struct Worked {
    std::thread::id on;
};
struct Tick {
};
struct Text {
    std::string text;
};
struct Streamed {
    int n;
};
using Message = std::variant<Worked, Tick, Text, Streamed, kit::WindowId>;

struct State {
    std::thread::id main { std::this_thread::get_id() };
    std::vector<std::string> log;
    bool updates_on_main { true };
    int ticks { 0 };
    int streamed { 0 };
};

kit::Theme theme(State const&)
{
    return kit::Theme("Test", {});
}

kit::Task<Message> finish_when_done(State& s)
{
    if (s.ticks >= 2 && s.streamed == 3 && s.log.size() >= 5)
        return kit::exit();
    return kit::Task<Message>::none();
}

}

TEST(KitRuntime, TaskResultsComeBackOnTheMainThreadInOrder)
{
    test::use_offscreen_platform();
    State seen;
    kit::Application<State, Message> app;
    app.boot = [] {
        State s;
        auto [sender, receiver] = kit::channel<Message>();
        std::thread([sender] {
            for (int i = 1; i <= 3; ++i)
                sender.send(Streamed { i });
        }).detach();
        auto task = kit::Task<Message>::batch(
            kit::Task<Message>::perform([] { return Worked { std::this_thread::get_id() }; }),
            kit::Task<Message>::done(Text { "a" }), kit::Task<Message>::done(Text { "b" }),
            kit::Task<Message>(kit::sleep(20ms)).chain(kit::Task<Message>::done(Text { "after sleep" })),
            kit::blocking<int>([]() -> int { throw 1; }).map([](std::variant<int, kit::Incomplete> r) -> Message {
                return Text { r.index() == 1 ? "incomplete" : "complete" };
            }),
            kit::stream<Message>(std::move(receiver)),
            // A test that went wrong still ends.
            kit::Task<Message>(kit::sleep(10s)).chain(kit::exit()));
        return std::pair { std::move(s), std::move(task) };
    };
    app.update = [&seen](State& s, Message m) -> kit::Task<Message> {
        s.updates_on_main = s.updates_on_main && std::this_thread::get_id() == s.main;
        if (auto* w = std::get_if<Worked>(&m))
            s.log.push_back(w->on == s.main ? "worker on main" : "worker");
        else if (auto* t = std::get_if<Text>(&m))
            s.log.push_back(t->text);
        else if (std::holds_alternative<Tick>(m))
            ++s.ticks;
        else if (std::holds_alternative<Streamed>(m))
            ++s.streamed;
        seen = s;
        return finish_when_done(s);
    };
    app.view = [](State const&, kit::WindowId) -> kit::Element { return kit::space(); };
    app.title = [](State const&, kit::WindowId) { return std::string("test"); };
    app.subscription = [](State const& s) {
        if (s.ticks >= 2)
            return kit::Subscription<Message>::none();
        return kit::every(10ms).map([](kit::Instant) -> Message { return Tick {}; });
    };
    app.theme = theme;
    auto const result = kit::run(std::move(app));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(seen.updates_on_main);
    EXPECT_EQ(seen.ticks, 2) << "the timer stops once the subscription is gone";
    EXPECT_EQ(seen.streamed, 3);
    // Ready at once, the done tasks keep their order.
    auto const a = std::find(seen.log.begin(), seen.log.end(), "a");
    ASSERT_NE(a, seen.log.end());
    ASSERT_NE(a + 1, seen.log.end());
    EXPECT_EQ(*(a + 1), "b");
    EXPECT_NE(std::find(seen.log.begin(), seen.log.end(), "worker"), seen.log.end());
    EXPECT_NE(std::find(seen.log.begin(), seen.log.end(), "incomplete"), seen.log.end());
    EXPECT_NE(std::find(seen.log.begin(), seen.log.end(), "after sleep"), seen.log.end());
}
