/*
 * These tests cover the small record of update checks: a text whose first line is the time of the
 * last check in seconds and whose second is a version the user skipped. They parse and write that
 * text, decide whether a new check is due, and finally take the record through real files. Damaged
 * or missing input has to give empty fields rather than an error.
 */
#include "platform/updates/stamp.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace platform::updates;
using namespace std::chrono_literals;

Clock::time_point at(long long seconds)
{
    return Clock::time_point(std::chrono::seconds(seconds));
}

TEST(UpdatesStamp, ReadsBothLines)
{
    struct Case {
        char const* name;
        std::string text;
        UpdateStamp expected;
    };
    // The two lines are read independently: "soon" loses the time but keeps the version.
    // 18446744073709551616 is 2^64, one more than 64 bits hold. A clock counting nanoseconds in a
    // signed 64-bit number ends near 9,223,372,036 s, below the 9,300,000,000 tried here.
    Case const cases[] = {
        { "time and nothing skipped", "1700000000\n\n", { at(1700000000), std::nullopt } },
        { "time and a skipped version", "1700000000\n1.3.0\n", { at(1700000000), "1.3.0" } },
        { "carriage returns", "1700000000\r\n1.3.0\r\n", { at(1700000000), "1.3.0" } },
        { "white space around", "  +1700000000 \n 1.3.0 \n", { at(1700000000), "1.3.0" } },
        { "no second line", "1700000000", { at(1700000000), std::nullopt } },
        { "further lines", "1\n1.3.0\nmore\n", { at(1), "1.3.0" } },
        { "not a number", "soon\n1.3.0\n", { std::nullopt, "1.3.0" } },
        { "negative", "-5\n\n", { std::nullopt, std::nullopt } },
        { "more than 64 bits", "18446744073709551616\n\n", { std::nullopt, std::nullopt } },
        // Beyond what the clock holds: no last check, so the check is due.
        { "beyond the clock", "9300000000\n\n", { std::nullopt, std::nullopt } },
        { "empty", "", { std::nullopt, std::nullopt } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_stamp(c.text), c.expected);
    }
}

TEST(UpdatesStamp, WritesSecondsAndTheSkippedVersion)
{
    // Fractions are cut, not rounded: 900 ms do not add a second.
    EXPECT_EQ(stamp_text({ at(1700000000) + 900ms, std::nullopt }), "1700000000\n\n");
    EXPECT_EQ(stamp_text({ at(1700000000), "1.3.0" }), "1700000000\n1.3.0\n");
    // A missing time is written as 0, and so is one before the epoch, because the reader takes no
    // negative numbers.
    EXPECT_EQ(stamp_text({ std::nullopt, "1.3.0" }), "0\n1.3.0\n");
    EXPECT_EQ(stamp_text({ at(-20), std::nullopt }), "0\n\n");
}

TEST(UpdatesStamp, DueAfterADayOrWhenTheClockWentBack)
{
    auto const now = at(1700000000);
    struct Case {
        char const* name;
        std::optional<Clock::time_point> last;
        bool due;
    };
    // The limit is inclusive: an age of exactly 86,400 s is due, one nanosecond less is not. A
    // last check in the future also counts as due, or a clock set back could put off checks for
    // long.
    Case const cases[] = {
        { "never checked", std::nullopt, true },
        { "86,399 s ago", now - 86399s, false },
        { "86,400 s ago", now - 86400s, true },
        { "just under a day, at full precision", now - 86400s + 1ns, false },
        { "in the future", now + 1s, true },
        { "now", now, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_check_due({ c.last, std::nullopt }, now), c.due);
    }
}

TEST(UpdatesStamp, FileRoundTripAndUnreadableFiles)
{
    test::TempDir dir;
    // The "product" folder does not exist yet, so write_stamp has to create it for the read back
    // to succeed.
    auto const path = dir / "product" / "updates";
    EXPECT_EQ(read_stamp(path), UpdateStamp {});
    write_stamp(path, { at(1700000000), "1.3.0" });
    EXPECT_EQ(read_stamp(path), (UpdateStamp { at(1700000000), "1.3.0" }));
    // Bytes that are not UTF-8 discard the whole record, even the valid time on the first line.
    std::ofstream(path, std::ios::binary) << "1700000000\n\xff\xfe\n";
    EXPECT_EQ(read_stamp(path), UpdateStamp {});
    EXPECT_EQ(read_stamp(std::nullopt), UpdateStamp {});
    write_stamp(std::nullopt, {}); // nothing to write to, nothing happens
    // A folder where the file should be: nothing written, nothing thrown.
    std::filesystem::create_directories(dir / "folder" / "updates");
    write_stamp(dir / "folder" / "updates", { at(1), std::nullopt });
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder" / "updates"));
}

}
