/*
 * Runs a delayed task through the timed runner and checks when its message arrives and that the
 * message comes through unchanged.
 */
#include "ui/clock.hpp"

#include "support/run_task.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

TEST(ClockSleep, EndsAtItsDurationOrThirtyYearsAtMost)
{
    struct Case {
        char const* name;
        std::chrono::duration<double> duration;
        std::chrono::nanoseconds ends;
    };
    // The cap is 30 × 365 × 86,400 = 946,080,000 seconds. A duration of 1e300 seconds cannot be
    // held as a count of nanoseconds.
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
