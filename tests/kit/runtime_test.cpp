/*
 * Runs small applications through kit::run on an offscreen platform and checks what their update
 * callbacks saw, then tests kit::ThreadPool directly for queueing order and shutdown. In each
 * runtime test, boot gives the first state and task, update logs messages and returns follow-up
 * tasks, and view supplies widgets for events to land on. The application is moved into the run,
 * so results come out through locals that the callbacks capture by reference and the assertions
 * read after kit::run returns. A run ends with kit::core::exit(), and most boot tasks also chain
 * one after ten seconds so that a failing test still finishes. Input is either posted to Qt's
 * queue or sent synchronously, depending on whether the loop should run between events.
 */
#include "gui.hpp"

#include "kit/application.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/scrollable.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/text_input.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <QCoreApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

using namespace std::chrono_literals;

namespace {

// Carries the id of the thread the job ran on, for update to compare with the state's own thread.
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
using Message = std::variant<Worked, Tick, Text, Streamed, kit::core::WindowId>;

// Built inside boot, so main holds the id of the thread that calls boot, and update measures both
// itself and the worker against it.
struct State {
    std::thread::id main { std::this_thread::get_id() };
    std::vector<std::string> log;
    // Stays false once a single update has run on another thread, because each update ANDs its own
    // result into it.
    bool updates_on_main { true };
    int ticks { 0 };
    int streamed { 0 };
};

kit::Theme theme(State const&)
{
    return kit::Theme("Test", {});
}

// Called at the end of each update, so whichever source finishes last ends the run. Timer, stream
// and logged tasks progress independently, and leaving at the first one done would cut the others
// short.
kit::core::Task<Message> finish_when_done(State& s)
{
    // The seven log lines are those of the tasks batched in boot; ticks and stream items are
    // counted apart and never logged.
    if (s.ticks >= 2 && s.streamed == 3 && s.log.size() >= 7)
        return kit::core::exit();
    return kit::core::Task<Message>::none();
}

}

// Messages from different sources may interleave, so the checks below fix an order only where one
// is promised: "a" before "b", and the follow-up's answer before the task chained after it.
TEST(KitRuntime, TaskResultsComeBackOnTheMainThreadInOrder)
{
    test::use_offscreen_platform();
    State seen;
    kit::Application<State, Message> app;
    app.boot = [] {
        State s;
        // The thread captures its own copy of the sender, so it can go on after boot returns; the
        // receiver is moved into the stream task below.
        auto [sender, receiver] = kit::core::channel<Message>();
        std::thread([sender] {
            for (int i = 1; i <= 3; ++i)
                sender.send(Streamed { i });
        }).detach();
        // The branches log seven lines between them: the worker's, "a", "b", "after sleep",
        // "incomplete", "followed found" and "after the follow-up". A branch added or removed here
        // changes the count that finish_when_done waits for.
        auto task = kit::core::Task<Message>::batch(
            kit::core::Task<Message>::perform([] { return Worked { std::this_thread::get_id() }; }),
            kit::core::Task<Message>::done(Text { "a" }), kit::core::Task<Message>::done(Text { "b" }),
            kit::core::Task<Message>(kit::core::sleep(20ms)).chain(kit::core::Task<Message>::done(Text { "after sleep" })),
            kit::core::blocking<int>([]() -> int { throw 1; }).map([](std::variant<int, kit::core::Incomplete> r) -> Message {
                // Index 1 of the variant is Incomplete, so a job that throws arrives as an
                // ordinary value that can be mapped to a message.
                return Text { r.index() == 1 ? "incomplete" : "complete" };
            }),
            kit::core::stream<Message>(std::move(receiver)),
            // A follow-up made from a message runs on the pool, and only then does the chain go on.
            kit::core::Task<Message>::done(Text { "found" })
                .then([](Message m) {
                    // The text is copied into the job because m is a parameter of this callback
                    // and is gone by the time the job runs.
                    return kit::core::Task<Message>::perform([text = std::get<Text>(m).text] { return Text { "followed " + text }; });
                })
                .chain(kit::core::Task<Message>::done(Text { "after the follow-up" })),
            // A test that went wrong still ends.
            kit::core::Task<Message>(kit::core::sleep(10s)).chain(kit::core::exit()));
        return std::pair { std::move(s), std::move(task) };
    };
    app.update = [&seen](State& s, Message m) -> kit::core::Task<Message> {
        s.updates_on_main = s.updates_on_main && std::this_thread::get_id() == s.main;
        if (auto* w = std::get_if<Worked>(&m))
            s.log.push_back(w->on == s.main ? "worker on main" : "worker");
        else if (auto* t = std::get_if<Text>(&m))
            s.log.push_back(t->text);
        else if (std::holds_alternative<Tick>(m))
            ++s.ticks;
        else if (std::holds_alternative<Streamed>(m))
            ++s.streamed;
        // Copies the state out after every message and before the exit is decided, so the
        // assertions also see the effect of the last message.
        seen = s;
        return finish_when_done(s);
    };
    app.view = [](State const&, kit::core::WindowId) -> kit::Element { return kit::widget::space(); };
    app.title = [](State const&, kit::core::WindowId) { return std::string("test"); };
    // The subscription depends on the state: from the second tick on it is none. If the timer kept
    // running while the other sources finished, ticks would pass 2 and the exact check below would
    // fail.
    app.subscription = [](State const& s) {
        if (s.ticks >= 2)
            return kit::core::Subscription<Message>::none();
        return kit::core::every(10ms).map([](kit::core::Instant) -> Message { return Tick {}; });
    };
    app.theme = theme;
    auto const result = kit::run(std::move(app));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(seen.updates_on_main);
    EXPECT_EQ(seen.ticks, 2) << "the timer stops once the subscription is gone";
    EXPECT_EQ(seen.streamed, 3);
    // Ready at once, the done tasks keep their order; a worker's answer may come between them.
    auto const a = std::find(seen.log.begin(), seen.log.end(), "a");
    ASSERT_NE(a, seen.log.end());
    EXPECT_NE(std::find(a, seen.log.end(), "b"), seen.log.end());
    // The search stops at "a", so getting that end position back means no "b" was logged before
    // it.
    EXPECT_EQ(std::find(seen.log.begin(), a, "b"), a);
    EXPECT_NE(std::find(seen.log.begin(), seen.log.end(), "worker"), seen.log.end());
    EXPECT_NE(std::find(seen.log.begin(), seen.log.end(), "incomplete"), seen.log.end());
    EXPECT_NE(std::find(seen.log.begin(), seen.log.end(), "after sleep"), seen.log.end());
    auto const followed = std::find(seen.log.begin(), seen.log.end(), "followed found");
    // then() consumes the first message and passes it to the follow-up, so update must never log
    // "found" itself.
    EXPECT_EQ(std::find(seen.log.begin(), seen.log.end(), "found"), seen.log.end()) << "the first message goes to the follow-up only";
    ASSERT_NE(followed, seen.log.end());
    EXPECT_NE(std::find(followed, seen.log.end(), "after the follow-up"), seen.log.end());
}

namespace {

struct Opened {
    kit::core::WindowId id;
};
struct Pressed {
};
struct Seen {
    std::string what;
};
// A request only. The window stays open until update answers with window::close, and the Closed
// message follows from that.
struct CloseAsked {
    kit::core::WindowId id;
};
struct Closed {
    kit::core::WindowId id;
};
using WindowMessage = std::variant<Opened, Pressed, Seen, CloseAsked, Closed>;

struct WindowState {
    std::vector<std::string> log;
};

// Gives null both for no window and for several, so update can also use it to ask whether the
// window is still there.
QWindow* only_window()
{
    auto const windows = QGuiApplication::topLevelWindows();
    return windows.size() == 1 ? windows.front() : nullptr;
}

// Queues a full click for the event loop to deliver later, in the order posted. The events are
// allocated with new because Qt's queue takes ownership of posted events and deletes them.
void post_click(QWindow* w, QPointF at)
{
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    // The second button argument is the state after the event: left is down after the press, and
    // nothing is down after the release.
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

}

// The log pins one sequence: the listener reports each press with its status, the button's own
// message follows the captured press, and the window outlives the close request until update
// closes it.
TEST(KitRuntime, WindowsOpenTakeEventsAndCloseOnlyWhenTheApplicationSays)
{
    test::use_offscreen_platform();
    WindowState seen;
    kit::Application<WindowState, WindowMessage> app;
    app.boot = [] {
        auto [id, open] = kit::core::window::open({ { 200, 100 }, kit::core::WindowPosition::Centered, std::nullopt, true, true });
        auto task = kit::core::Task<WindowMessage>::batch(std::move(open).map([](kit::core::WindowId id) -> WindowMessage { return Opened { id }; }),
            kit::core::Task<WindowMessage>(kit::core::sleep(std::chrono::seconds(10))).chain(kit::core::exit()));
        return std::pair { WindowState {}, std::move(task) };
    };
    app.update = [&seen](WindowState& s, WindowMessage m) -> kit::core::Task<WindowMessage> {
        kit::core::Task<WindowMessage> next;
        if (std::holds_alternative<Opened>(m)) {
            s.log.push_back("opened");
            QWindow* w = only_window();
            // A click on the button, one beside it, then the window's close button.
            post_click(w, { 10, 10 });
            post_click(w, { 150, 50 });
            // Posted like the clicks, so it waits behind their six mouse events and the request is
            // the last input the window gets.
            QCoreApplication::postEvent(w, new QCloseEvent());
        } else if (std::holds_alternative<Pressed>(m)) {
            s.log.push_back("button");
        } else if (auto* e = std::get_if<Seen>(&m)) {
            s.log.push_back(e->what);
        } else if (auto* c = std::get_if<CloseAsked>(&m)) {
            // A window found here shows that the close event alone did not destroy it; update has
            // to ask for that.
            s.log.push_back(only_window() ? "close asked, still open" : "close asked, gone");
            next = kit::core::window::close(c->id);
        } else if (std::holds_alternative<Closed>(m)) {
            // Qt lists hidden windows among the top-level ones too, so finding the window is not
            // enough to call it still shown.
            s.log.push_back(only_window() && only_window()->isVisible() ? "closed, still shown" : "closed");
            next = kit::core::exit();
        }
        seen = s;
        return next;
    };
    app.view = [](WindowState const&, kit::core::WindowId) -> kit::Element {
        // Without padding the button covers just 40 by 20, so the click at 10, 10 hits it and the
        // one at 150, 50 misses.
        return kit::widget::button(kit::widget::space(kit::Length(40), kit::Length(20))).padding(0).on_press(WindowMessage(Pressed {}));
    };
    app.title = [](WindowState const&, kit::core::WindowId) { return std::string("runtime test"); };
    app.subscription = [](WindowState const&) {
        return kit::core::Subscription<WindowMessage>::batch(
            kit::core::listen_with<WindowMessage>([](kit::core::Event const& e, kit::core::Status status, kit::core::WindowId) -> std::optional<WindowMessage> {
                // Moves, releases and other events are dropped here, leaving one log line per
                // press, which tells whether a widget took it.
                if (!std::holds_alternative<kit::core::mouse::ButtonPressed>(e))
                    return std::nullopt;
                return Seen { status == kit::core::Status::Captured ? "press captured" : "press ignored" };
            }),
            kit::core::window::close_requests().map([](kit::core::WindowId id) -> WindowMessage { return CloseAsked { id }; }),
            kit::core::window::close_events().map([](kit::core::WindowId id) -> WindowMessage { return Closed { id }; }));
    };
    app.theme = [](WindowState const&) { return kit::Theme("Test", {}); };
    ASSERT_TRUE(kit::run(std::move(app)).has_value());
    EXPECT_EQ(seen.log, (std::vector<std::string> { "opened", "press captured", "button", "press ignored", "close asked, still open", "closed" }));
}

// Six messages arrive together while a clock run by the test makes each seem to take an hour. The
// runtime must then break off between updates and draw, which shows as view being called in
// between.
TEST(KitRuntime, ALongRunOfSlowMessagesLetsTheWindowDrawBetweenThem)
{
    test::use_offscreen_platform();
    using Slow = Pressed;
    int views = 0;
    // Holds, for each slow message, how often view had run by then. A rise from the first entry to
    // the last means view ran between them.
    std::vector<int> views_at_update;
    // The application reads its time from here through app.clock, and only the slow updates move
    // it on, so the result does not hang on the speed of the machine.
    kit::core::Instant now {};
    kit::Application<WindowState, WindowMessage> app;
    app.clock = [&now] { return now; };
    app.boot = [] {
        auto [id, open] = kit::core::window::open({ { 200, 100 }, kit::core::WindowPosition::Centered, std::nullopt, true, true });
        return std::pair { WindowState {}, std::move(open).map([](kit::core::WindowId id) -> WindowMessage { return Opened { id }; }) };
    };
    app.update = [&](WindowState&, WindowMessage m) -> kit::core::Task<WindowMessage> {
        if (std::holds_alternative<Opened>(m)) {
            // Once the window has drawn, six messages arrive together.
            std::vector<kit::core::Task<WindowMessage>> slow;
            // Done tasks are ready at once, so all six messages are waiting together once the
            // sleep is over.
            for (int i = 0; i < 6; ++i)
                slow.push_back(kit::core::Task<WindowMessage>::done(Slow {}));
            return kit::core::Task<WindowMessage>(kit::core::sleep(std::chrono::milliseconds(200))).chain(kit::core::Task<WindowMessage>::batch(std::move(slow)));
        }
        // Each takes longer than any run of updates may last.
        now += std::chrono::hours(1);
        views_at_update.push_back(views);
        // The sixth message ends the run, which leaves exactly the six entries asserted below.
        if (views_at_update.size() == 6)
            return kit::core::exit();
        return kit::core::Task<WindowMessage>::none();
    };
    app.view = [&](WindowState const&, kit::core::WindowId) -> kit::Element {
        ++views;
        return kit::widget::space(kit::Length(40), kit::Length(20));
    };
    app.title = [](WindowState const&, kit::core::WindowId) { return std::string("runtime test"); };
    app.subscription = [](WindowState const&) { return kit::core::Subscription<WindowMessage>::none(); };
    app.theme = [](WindowState const&) { return kit::Theme("Test", {}); };
    ASSERT_TRUE(kit::run(std::move(app)).has_value());
    ASSERT_EQ(views_at_update.size(), 6u);
    // Compares the ends only, since how many redraws fit between six messages is the runtime's
    // choice.
    EXPECT_GT(views_at_update.back(), views_at_update.front()) << "the window drew while the messages were worked through";
}

TEST(KitRuntime, StreamSubscriptionsStopWhenNoLongerAskedFor)
{
    test::use_offscreen_platform();
    struct Counted {
        int received { 0 };
    };
    // Atomic because the producer thread writes it while the test's own thread reads it.
    std::atomic<bool> producer_stopped { false };
    // Lives in the test's frame because the subscription starts it and a job returned by update
    // joins it. It must be joined before the test returns: destroying a joinable std::thread
    // terminates the program.
    std::thread producer;
    Counted seen;
    kit::Application<Counted, int> app;
    app.boot = [] { return std::pair { Counted {}, kit::core::Task<int>(kit::core::sleep(std::chrono::seconds(10))).chain(kit::core::exit()) }; };
    app.update = [&](Counted& s, int) -> kit::core::Task<int> {
        ++s.received;
        seen = s;
        // Once the subscription is gone, its producer learns so and ends; then so do we.
        if (s.received == 3)
            return kit::core::Task<int>::perform([&producer] {
                // The join runs on a worker, not in update. The producer stops only after the
                // subscription is dropped, which needs update to return first, so joining in
                // update would wait on itself. The exact test for 3 keeps later items from
                // starting a second join.
                producer.join();
                // This 0 has the application's message type, so it can reach update as one more
                // item. That, and numbers already queued, is why the final check asks for at least
                // three.
                return 0;
            }).chain(kit::core::exit());
        return kit::core::Task<int>::none();
    };
    app.view = [](Counted const&, kit::core::WindowId) -> kit::Element { return kit::widget::space(); };
    app.title = [](Counted const&, kit::core::WindowId) { return std::string(); };
    app.subscription = [&](Counted const& s) {
        if (s.received >= 3)
            return kit::core::Subscription<int>::none();
        // The factory may start the producer only once while it is wanted: assigning to a
        // std::thread that is still joinable terminates the program.
        return kit::core::run_stream<int>("numbers", [&] {
            auto [sender, receiver] = kit::core::channel<int>();
            producer = std::thread([sender, &producer_stopped] {
                // The result of send is the loop's only way out; it turns false once the receiving
                // end is gone.
                for (int i = 0; sender.send(i); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                // Reached only after send has failed, so a true value proves that the producer
                // noticed the end of the subscription.
                producer_stopped = true;
            });
            // The explicit move is needed because a structured binding is not moved implicitly on
            // return.
            return std::move(receiver);
        });
    };
    app.theme = [](Counted const&) { return kit::Theme("Test", {}); };
    ASSERT_TRUE(kit::run(std::move(app)).has_value());
    EXPECT_TRUE(producer_stopped);
    EXPECT_GE(seen.received, 3);
}

namespace {

struct Answer {
    std::string text;
};
using OpMessage = std::variant<kit::core::WindowId, Answer>;

// Asks for the focus state of one field and turns the reply into a line of text. Used for present
// and absent fields alike, since a missing one has a state of its own.
kit::core::Task<OpMessage> answer_focus(char const* id)
{
    // An owned copy, because the reply is put into words after this function has returned.
    std::string const name = id;
    return kit::core::focus_state(kit::core::Id(id)).map([name](kit::core::FocusState s) -> OpMessage {
        switch (s) {
        case kit::core::FocusState::Focused:
            return Answer { name + " focused" };
        case kit::core::FocusState::NotFocused:
            return Answer { name + " not focused" };
        case kit::core::FocusState::NoSuchField:
            return Answer { name + " no such field" };
        }
        // Not reached for the three named states; it gives the lambda a value to return on every
        // path.
        return Answer {};
    });
}

// Collects from two widgets in one pass: where field b's bottom shows inside the list.
struct WhereIsB final : kit::core::Operation {
    // Filled in while the widgets are visited and combined in output(). The two bottoms are layout
    // positions, and translation is how far the list's content is scrolled up.
    float translation { 0 };
    float view_bottom { 0 };
    float b_bottom { 0 };
    void scrollable(std::optional<kit::core::Id> const& id, kit::core::Rectangle bounds, kit::core::Rectangle, kit::core::Vector t,
        kit::core::ScrollableTarget&) override
    {
        // Other scrollables are passed over, so the numbers come from the list under test alone.
        if (id == kit::core::Id("list")) {
            translation = t.y;
            view_bottom = bounds.bottom();
        }
    }
    void focusable(std::optional<kit::core::Id> const& id, kit::core::Rectangle bounds, kit::core::Focusable&) override
    {
        if (id == kit::core::Id("b"))
            b_bottom = bounds.bottom();
    }
    std::optional<kit::core::AnyMessage> output() override
    {
        // The field shows at its layout bottom less the translation. With a view bottom of 100, a
        // field bottom of 1080 and a translation of 980 this gives 100 - (1080 - 980) = 0.0. A
        // negative result would mean the field ends below the view.
        return OpMessage(Answer { fmt::format("b ends {:.1f} above the view's bottom", view_bottom - (b_bottom - translation)) });
    }
};

}

// Each operation must see the effect of those before it: the measurement follows the scroll, and
// the focus answers follow the focus request.
TEST(KitRuntime, OperationsJoinedInOneTaskRunInOrder)
{
    test::use_offscreen_platform();
    std::vector<std::string> log;
    using T = kit::core::Task<OpMessage>;
    kit::Application<int, OpMessage> app;
    app.boot = [] {
        auto [id, open] = kit::core::window::open({ { 200, 100 }, kit::core::WindowPosition::Centered, std::nullopt, true, true });
        return std::pair { 0, T::batch(std::move(open).map([](kit::core::WindowId w) -> OpMessage { return w; }),
                                  T(kit::core::sleep(std::chrono::seconds(10))).chain(kit::core::exit())) };
    };
    // Empty until the window's opening message arrives; the later unfocus needs the id, and by
    // then the fourth answer has come, so it is set.
    std::optional<kit::core::WindowId> window;
    app.update = [&log, &window](int& answers, OpMessage m) -> T {
        if (std::holds_alternative<kit::core::WindowId>(m)) {
            window = std::get<kit::core::WindowId>(m);
            // The order in this batch is what is being tested. Measuring before scroll_into_view
            // would find b far below the view, and asking before focus would report b as not
            // focused.
            return T::batch(T(kit::core::focus(kit::core::Id("b"))), T(kit::core::select_all(kit::core::Id("b"))),
                T(kit::core::scroll_into_view(kit::core::Id("b"), {})), kit::core::operate_for<OpMessage>(std::make_unique<WhereIsB>()),
                answer_focus("b"), answer_focus("a"), answer_focus("c"));
        }
        log.push_back(std::get<Answer>(m).text);
        // The first four answers are the measurement and the states of b, a and c. The fourth
        // triggers the unfocus and a fifth question about b, and that answer ends the run.
        if (++answers == 4)
            return T(kit::core::unfocus(*window)).chain(answer_focus("b"));
        if (answers == 5)
            return kit::core::exit();
        return T::none();
    };
    app.view = [](int const&, kit::core::WindowId) -> kit::Element {
        auto field = [](char const* id) {
            // Nothing is typed in this test, so an input message would show up as an extra line in
            // the log and fail the comparison.
            return kit::widget::TextInput("", "text").id(kit::core::Id(id)).on_input([](std::string) { return kit::core::AnyMessage(OpMessage(Answer {})); });
        };
        // The space of 1000 between the fields pushes b far outside a window 100 high, so bringing
        // it into view really has to scroll.
        return kit::widget::scrollable(kit::widget::column(field("a"), kit::widget::space(kit::Length(10), kit::Length(1000)), field("b")))
            .id(kit::core::Id("list"));
    };
    app.title = [](int const&, kit::core::WindowId) { return std::string("operations"); };
    app.theme = [](int const&) { return kit::Theme("Test", {}); };
    ASSERT_TRUE(kit::run(std::move(app)).has_value());
    EXPECT_EQ(log, (std::vector<std::string> { "b ends 0.0 above the view's bottom", "b focused", "a not focused", "c no such field", "b not focused" }));
}

#include "kit/pool.hpp"

#include <future>

namespace {

TEST(KitThreadPool, JobsQueuedAtTheEndStillStartWhileTheDrainLasts)
{
    struct Case {
        char const* name;
        // On the pool's clock, from the destructor's start to the queued job's.
        std::chrono::seconds passed;
        // How often the queued job is expected to run: once if the drain still lasts, not at all
        // once it is over.
        int ran;
    } const cases[] { { "within the drain", 9s, 1 }, { "after the drain", 10s, 0 } };
    for (auto const& c : cases) {
        std::atomic<int> ran { 0 };
        std::promise<void> open;
        // Shared so that the gate can be copied into the job, which a plain std::future does not
        // allow.
        auto gate = open.get_future().share();
        // Tells the first clock reading from the later ones. Atomic, as the pool may read the
        // clock from more than one thread.
        std::atomic<int> reads { 0 };
        // The destructor reads the clock first, as the drain begins: that lets the only
        // thread go, and every later read sees the time passed.
        auto clock = [&] {
            auto const start = std::chrono::steady_clock::time_point {};
            // The increment yields the old count, so the first reading falls through to open the
            // gate and later ones return the passed time. With a drain of 10s, 9s lets the queued
            // job start and exactly 10s does not, so the limit itself is already too late.
            if (reads++ > 0)
                return start + c.passed;
            // Runs once per case, guarded by the count; setting a promise a second time would
            // throw.
            open.set_value();
            return start;
        };
        {
            // The inner scope makes the destructor run before the check. What the jobs and the
            // clock refer to is declared outside it and so outlives the pool.
            kit::ThreadPool pool(1, 10s, clock);
            pool.run([gate] { gate.wait(); });
            // The only thread is held at the gate, so this job is still queued when the destructor
            // begins.
            pool.run([&] { ++ran; });
        }
        EXPECT_EQ(ran.load(), c.ran) << c.name;
    }
}

}

TEST(KitThreadPool, BackgroundJobsStartOnlyWhenNoOtherJobWaits)
{
    std::promise<void> open;
    auto gate = open.get_future().share();
    std::mutex mutex;
    std::vector<std::string> order;
    // Makes a job that logs its name. The name is captured by value because this parameter is gone
    // when the job runs, while the mutex and the list outlive the pool.
    auto note = [&](char const* name) {
        return [&, name] {
            std::lock_guard lock(mutex);
            order.push_back(name);
        };
    };
    {
        // The drain lets every queued job start before the pool goes.
        kit::ThreadPool pool(1, 10s);
        // Keeps the only thread busy until all four jobs are queued. Without it, "background 1"
        // could start at once, with no other job waiting.
        pool.run([gate] { gate.wait(); });
        pool.run(note("background 1"), kit::Lane::Background);
        pool.run(note("input 1"));
        pool.run(note("background 2"), kit::Lane::Background);
        pool.run(note("input 2"));
        open.set_value();
    }
    // Input jobs overtake a background job that was queued before them, and each lane keeps its
    // own order.
    EXPECT_EQ(order, (std::vector<std::string> { "input 1", "input 2", "background 1", "background 2" }));
}

namespace {

// The window id is kept for the closing case, field decides whether view shows the text input, and
// closed records that the closing message arrived.
struct Ahead {
    kit::core::WindowId window;
    bool field { false };
    bool closed { false };
    std::string text;
};
struct Open {
};
struct CloseIt {
};
struct Typed {
    std::string text;
};
using AheadMessage = std::variant<kit::core::WindowId, Open, CloseIt, Typed>;

// Unlike post_click, this delivers each event before returning, so the events can live on the
// stack and the event loop does not run in between.
void send_click(QWindow* w, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}

// Takes lowercase letters a to z only, as the key code is worked out from the distance to 'a'.
// Each key is pressed and released synchronously.
void send_keys(QWindow* w, std::string_view letters)
{
    for (char c : letters) {
        QString const text(QChar::fromLatin1(c));
        // For 'b' the distance is 1, so the code is Key_A + 1, which is Key_B; the text argument
        // carries the character itself.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (c - 'a'), Qt::NoModifier, text);
        QCoreApplication::sendEvent(w, &press);
        QCoreApplication::sendEvent(w, &release);
    }
}

// A click on the button, then keys, all handed to the window before the loop runs again,
// as a busy program meets a person typing on.
Ahead type_ahead(AheadMessage on_press)
{
    using T = kit::core::Task<AheadMessage>;
    Ahead seen;
    kit::Application<Ahead, AheadMessage> app;
    app.boot = [] {
        auto [id, open] = kit::core::window::open({ { 200, 100 }, kit::core::WindowPosition::Centered, std::nullopt, true, true });
        return std::pair { Ahead {}, T::batch(std::move(open).map([](kit::core::WindowId w) -> AheadMessage { return w; }),
                                         T(kit::core::sleep(std::chrono::seconds(10))).chain(kit::core::exit())) };
    };
    app.update = [&seen](Ahead& s, AheadMessage m) -> T {
        T next;
        if (auto* id = std::get_if<kit::core::WindowId>(&m)) {
            s.window = *id;
            // The zero timer fires after this update has returned. Click and keys are sent from
            // one callback, so the messages they cause cannot be worked off by the loop between
            // them.
            QTimer::singleShot(0, [] {
                QWindow* w = only_window();
                send_click(w, { 10, 10 });
                send_keys(w, "ab");
            });
            // Ends on time rather than on a message, because in the closing case no text is
            // expected that could signal the end.
            next = T(kit::core::sleep(std::chrono::milliseconds(300))).chain(kit::core::exit());
        } else if (std::holds_alternative<Open>(m)) {
            // The field has to be in the view before focus can find it by id, so the state changes
            // in the same update that asks for the focus.
            s.field = true;
            next = T(kit::core::focus(kit::core::Id("field")));
        } else if (std::holds_alternative<CloseIt>(m)) {
            s.closed = true;
            next = kit::core::window::close(s.window);
        } else if (auto* t = std::get_if<Typed>(&m)) {
            s.text = t->text;
        }
        seen = s;
        return next;
    };
    // The message is captured by value and is all that differs between the two cases; it decides
    // whether the click opens the field or closes the window.
    app.view = [on_press](Ahead const& s, kit::core::WindowId) -> kit::Element {
        auto button = kit::widget::button(kit::widget::space(kit::Length(40), kit::Length(20))).padding(0).on_press(on_press);
        if (!s.field)
            return kit::widget::column(std::move(button));
        // Each edit comes back as Typed with the whole text, and the field is rebuilt from the
        // state. To end with "ab", the second key must meet a field that already holds "a".
        return kit::widget::column(std::move(button),
            kit::widget::TextInput("", s.text).id(kit::core::Id("field")).on_input([](std::string text) { return kit::core::AnyMessage(AheadMessage(Typed { std::move(text) })); }));
    };
    app.title = [](Ahead const&, kit::core::WindowId) { return std::string("type ahead"); };
    app.theme = [](Ahead const&) { return kit::Theme("Test", {}); };
    EXPECT_TRUE(kit::run(std::move(app)).has_value());
    return seen;
}

}

TEST(KitRuntime, InputIsHandledAfterWhatTheInputBeforeItLedTo)
{
    test::use_offscreen_platform();
    // The field the click opened and focused takes every key typed after the click.
    EXPECT_EQ(type_ahead(Open {}).text, "ab");
    // Keys after a click that closed the window go nowhere, and nothing breaks.
    auto const closed = type_ahead(CloseIt {});
    // Shows that the click did reach the button, which the check on the text could not tell.
    EXPECT_TRUE(closed.closed);
    EXPECT_EQ(closed.text, "");
}

namespace {

// n is the position in the batch, 0 to 3, used to check the order and to recognise the last one.
struct Read {
    int n;
};
using LaneMessage = std::variant<kit::core::WindowId, Read, Typed>;

}

// A notebook's read as the application starts it: its messages queue behind input's.
// Keys typed while they wait go into the field at once, and the read's messages are all
// handled afterwards, in their order.
TEST(KitRuntime, KeysDoNotWaitForTheBackgroundsMessages)
{
    test::use_offscreen_platform();
    using T = kit::core::Task<LaneMessage>;
    std::vector<std::string> log;
    std::string text;
    // Moved on by the reads alone, an hour each, so each one uses up a run of updates whatever the
    // machine's speed.
    kit::core::Instant now {};
    kit::Application<std::string, LaneMessage> app;
    app.clock = [&now] { return now; };
    app.boot = [] {
        auto [id, open] = kit::core::window::open({ { 200, 100 }, kit::core::WindowPosition::Centered, std::nullopt, true, true });
        return std::pair { std::string(), T::batch(std::move(open).map([](kit::core::WindowId w) -> LaneMessage { return w; }),
                                              T(kit::core::sleep(std::chrono::seconds(10))).chain(kit::core::exit())) };
    };
    app.update = [&](std::string& s, LaneMessage m) -> T {
        if (std::holds_alternative<kit::core::WindowId>(m)) {
            std::vector<T> reads;
            for (int i = 0; i < 4; ++i)
                reads.push_back(T::done(Read { i }));
            // The keys come once the read's answers are queued.
            QTimer::singleShot(0, [] { send_keys(only_window(), "ab"); });
            // Only the reads go to the background. The focus request stays outside that lane so
            // the field is ready when the keys arrive.
            return T::batch(T(kit::core::focus(kit::core::Id("field"))), T::batch(std::move(reads)).in_background());
        }
        if (auto* read = std::get_if<Read>(&m)) {
            // Each answer takes longer than a run of updates may last.
            now += std::chrono::hours(1);
            log.push_back(fmt::format("read {}", read->n));
            // The pause after the last read gives late keys time to show up. They would be logged
            // after "read 3" and fail the check on the last line, where an immediate exit could
            // hide them.
            if (read->n == 3)
                return T(kit::core::sleep(std::chrono::milliseconds(100))).chain(T(kit::core::exit()));
            return T::none();
        }
        s = std::get<Typed>(m).text;
        // The state belongs to the run, so the text is copied to a local for the assertions.
        text = s;
        log.push_back("typed " + s);
        return T::none();
    };
    app.view = [](std::string const& s, kit::core::WindowId) -> kit::Element {
        return kit::widget::column(kit::widget::TextInput("", s).id(kit::core::Id("field")).on_input([](std::string typed) {
            return kit::core::AnyMessage(LaneMessage(Typed { std::move(typed) }));
        }));
    };
    app.title = [](std::string const&, kit::core::WindowId) { return std::string("lanes"); };
    app.theme = [](std::string const&) { return kit::Theme("Test", {}); };
    ASSERT_TRUE(kit::run(std::move(app)).has_value());
    EXPECT_EQ(text, "ab");
    // Six lines are the four reads plus "typed a" and "typed ab", one per key. Asserted, because
    // the next check needs a last element.
    ASSERT_EQ(log.size(), 6u) << fmt::format("{}", fmt::join(log, ", "));
    EXPECT_EQ(log.back(), "read 3") << "keys waited for the read: " << fmt::format("{}", fmt::join(log, ", "));
    std::vector<std::string> reads;
    // Leaves the typed lines out, since where they fall among the reads is not fixed, only that a
    // read comes last.
    std::copy_if(log.begin(), log.end(), std::back_inserter(reads), [](std::string const& line) { return line.starts_with("read"); });
    EXPECT_EQ(reads, (std::vector<std::string> { "read 0", "read 1", "read 2", "read 3" }));
}

namespace {

// holds is the switch that app.holds_keys reports, while held collects the characters that arrived
// with the status Held.
struct Held {
    kit::core::WindowId window;
    bool holds { false };
    bool field { false };
    std::string text;
    std::string held;
};
// Keeps the whole key press, not just its letter, because update hands it back to the window
// through deliver_key.
struct Key {
    kit::core::keyboard::KeyPressed press;
    kit::core::Status status;
};
using HeldMessage = std::variant<kit::core::WindowId, Key, Typed>;

}

TEST(KitRuntime, KeysHeldBackReachTheTreeWhenGivenBackAfterWhatTheyWaitedFor)
{
    test::use_offscreen_platform();
    using T = kit::core::Task<HeldMessage>;
    Held seen;
    kit::Application<Held, HeldMessage> app;
    app.boot = [] {
        auto [id, open] = kit::core::window::open({ { 200, 100 }, kit::core::WindowPosition::Centered, std::nullopt, true, true });
        return std::pair { Held {}, T::batch(std::move(open).map([](kit::core::WindowId w) -> HeldMessage { return w; }),
                                        T(kit::core::sleep(std::chrono::seconds(10))).chain(kit::core::exit())) };
    };
    // "k" starts holding; the first key held opens the field and goes into it; the keys
    // typed on reach the field behind it, all typed before the loop runs again.
    app.update = [&seen](Held& s, HeldMessage m) -> T {
        T next;
        if (auto* id = std::get_if<kit::core::WindowId>(&m)) {
            s.window = *id;
            // All three keys are sent from one callback, so "a" and "b" are typed before the loop
            // has run to show the field.
            QTimer::singleShot(0, [] { send_keys(only_window(), "kab"); });
            next = T(kit::core::sleep(std::chrono::milliseconds(300))).chain(kit::core::exit());
        } else if (auto* key = std::get_if<Key>(&m)) {
            if (key->status == kit::core::Status::Held) {
                s.held += key->press.key.character;
                // Only builds the task; the key goes back to the window once the task has been
                // returned from update.
                T given(kit::core::window::deliver_key(s.window, key->press));
                // The first held key is the one that opens the field, so the focus goes ahead of
                // it in the batch; otherwise the key would come back with no field to take it.
                // This must be read before holds is cleared below.
                if (s.holds)
                    next = T::batch(T(kit::core::focus(kit::core::Id("field"))), std::move(given));
                else
                    next = std::move(given);
                s.holds = false;
                s.field = true;
            } else if (key->press.key.character == "k") {
                // The "k" itself is not given back; it only switches holding on for the keys after
                // it.
                s.holds = true;
            }
        } else if (auto* t = std::get_if<Typed>(&m)) {
            s.text = t->text;
        }
        seen = s;
        return next;
    };
    app.view = [](Held const& s, kit::core::WindowId) -> kit::Element {
        // With no field yet, "k" finds nothing to take it and so reaches the listener uncaptured.
        if (!s.field)
            return kit::widget::space(kit::Length(40), kit::Length(20));
        return kit::widget::TextInput("", s.text).id(kit::core::Id("field")).on_input([](std::string text) { return kit::core::AnyMessage(HeldMessage(Typed { std::move(text) })); });
    };
    app.title = [](Held const&, kit::core::WindowId) { return std::string("held keys"); };
    app.theme = [](Held const&) { return kit::Theme("Test", {}); };
    app.subscription = [](Held const&) {
        return kit::core::listen_with<HeldMessage>([](kit::core::Event const& e, kit::core::Status status, kit::core::WindowId) -> std::optional<HeldMessage> {
            // Presses the field has taken are left out, as they already come back as Typed.
            // Ignored and held ones pass, which update needs to see "k" and the key held after it.
            if (auto const* press = std::get_if<kit::core::keyboard::KeyPressed>(&e); press && status != kit::core::Status::Captured)
                return Key { *press, status };
            return std::nullopt;
        });
    };
    // Asks the current state, so holding starts and stops with the updates that set and clear the
    // flag.
    app.holds_keys = [](Held const& s) { return s.holds; };
    ASSERT_TRUE(kit::run(std::move(app)).has_value());
    // "k" came before holding began and "b" after it ended, so "a" alone was held. It reaches the
    // field through deliver_key and "b" follows directly, which makes "ab".
    EXPECT_EQ(seen.held, "a") << "only the key typed while holding waits";
    EXPECT_EQ(seen.text, "ab");
}
