#include "ui/clock.hpp"

#include "support/run_task.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using ui::clock::KeySequenceTimeout;
using ui::clock::TodoToggleSettled;

kit::core::WindowId window(std::uint64_t n)
{
    return kit::core::WindowId { n };
}

TEST(ClockDelayedMessages, KeySequenceGivesUpOneSecondLaterForItsWindow)
{
    std::vector<std::pair<std::chrono::nanoseconds, kit::core::Task<KeySequenceTimeout>>> tasks;
    tasks.emplace_back(0ns, ui::clock::key_sequence_timeout_task(window(3)));
    auto const got = test::run_timed(std::move(tasks));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].at, 1s);
    EXPECT_EQ(got[0].message, KeySequenceTimeout { window(3) });
}

TEST(ClockDelayedMessages, TwoTodosCheckedInQuickSuccessionSettleEachOnItsOwn)
{
    std::vector<std::pair<std::chrono::nanoseconds, kit::core::Task<TodoToggleSettled>>> tasks;
    // Started from two updates 0.3 s apart; the second started first in the list.
    tasks.emplace_back(300ms, ui::clock::todo_toggle_settle_task(window(1), "b.md", 2));
    tasks.emplace_back(0ms, ui::clock::todo_toggle_settle_task(window(1), "a.md", 1));
    auto const got = test::run_timed(std::move(tasks));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].at, 1500ms);
    EXPECT_EQ(got[0].message, (TodoToggleSettled { window(1), "a.md", 1 }));
    EXPECT_EQ(got[1].at, 1800ms);
    EXPECT_EQ(got[1].message, (TodoToggleSettled { window(1), "b.md", 2 }));
}

TEST(ClockSleep, EndsAtItsDurationOrThirtyYearsAtMost)
{
    struct Case {
        char const* name;
        std::chrono::duration<double> duration;
        std::chrono::nanoseconds ends;
    };
    for (auto const& c : { Case { "half a second", 0.5s, 500ms }, { "nothing", 0s, 0ns },
             { "past what the clock holds", std::chrono::duration<double>(1e300), std::chrono::seconds(946'080'000) } }) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::chrono::nanoseconds, kit::core::Task<int>>> tasks;
        tasks.emplace_back(0ns, ui::clock::delayed(c.duration, 7));
        auto const got = test::run_timed(std::move(tasks));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].at, c.ends);
        EXPECT_EQ(got[0].message, 7);
    }
}

}
