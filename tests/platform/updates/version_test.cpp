/*
 * Tables pin down how versions are read and ordered. parse_version is lenient and turns pieces it
 * cannot read into 0, while read_version gives nothing for the same pieces. compare orders two
 * parsed versions, and newer answers for two texts whether the first should replace the second.
 */
#include "platform/updates/version.hpp"

#include <gtest/gtest.h>

namespace {

using platform::updates::compare;
using platform::updates::newer;
using platform::updates::parse_version;
using platform::updates::read_version;
using platform::updates::Version;

TEST(UpdatesParseVersion, ReadsPartsAndPrereleaseFlag)
{
    struct Case {
        char const* text;
        Version expected;
    };
    // Text from the first dash on is cut off and sets the prerelease flag, so "1.3.0-beta.1" keeps
    // three parts. Leading lower-case v's are dropped, but "V1" is a piece that is no number and
    // reads as 0, like "3+5", an empty piece or a lone plus. 18446744073709551615 is the largest
    // 64-bit value; one more gives 0 and does not wrap or clamp.
    Case const cases[] = {
        { "1.3.0", { { 1, 3, 0 }, false } },
        { "v1.3.0", { { 1, 3, 0 }, false } },
        { "vv1.2", { { 1, 2 }, false } },
        { "V1.2", { { 0, 2 }, false } },
        { "  1.3.0\u2003\n", { { 1, 3, 0 }, false } },
        { "1.3.0-beta.1", { { 1, 3, 0 }, true } },
        { "1.2.2-rc1", { { 1, 2, 2 }, true } },
        { "1.2.3+5", { { 1, 2, 0 }, false } },
        { "+1.+2", { { 1, 2 }, false } },
        { "1.+.3", { { 1, 0, 3 }, false } },
        { "1.2.x", { { 1, 2, 0 }, false } },
        { "1..3", { { 1, 0, 3 }, false } },
        { "", { { 0 }, false } },
        { "-", { { 0 }, true } },
        { "1.18446744073709551615", { { 1, 18446744073709551615u }, false } },
        { "1.18446744073709551616", { { 1, 0 }, false } },
        { "1.99999999999999999999", { { 1, 0 }, false } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_version(c.text), c.expected);
    }
}

TEST(UpdatesNewer, ComparesPartsThenPrerelease)
{
    struct Case {
        char const* candidate;
        char const* running;
        bool newer;
    };
    // Parts compare as numbers, so 10 beats 9 although it sorts lower as text. Missing parts count
    // as 0. Two prereleases of the same version tie whatever follows the dash, so rc2 does not
    // replace rc1. Text without a version must not be offered as an update.
    Case const cases[] = {
        { "1.2.10", "1.2.9", true },
        { "1.2.9", "1.2.10", false },
        { "1.3", "1.2.2", true },
        { "1.2.2.1", "1.2.2", true },
        { "1.2.2.0", "1.2.2", false },
        { "1.2.2", "1.2.2", false },
        { "v1.3.0", "1.2.2", true },
        { "1.3.0-beta.1", "1.2.2", true },
        { "1.2.2-rc1", "1.2.2", false },
        { "1.2.2", "1.2.2-rc1", true },
        { "1.2.2-rc2", "1.2.2-rc1", false },
        { "not a version", "1.2.2", false },
        { "", "1.2.2", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.candidate) + " against " + c.running);
        EXPECT_EQ(newer(c.candidate, c.running), c.newer);
    }
}

// A version written exactly, as a changelog's headings are: any piece that is no number
// makes none, where parse_version would read 0.
TEST(UpdatesReadVersion, ReadsOnlyNumbersBetweenDots)
{
    struct Case {
        char const* text;
        std::optional<Version> version;
    };
    // A leading plus is accepted, a lone one is not. Prefixes, suffixes, spaces and empty pieces
    // each refuse the whole text, and a number past 64 bits does too.
    Case const cases[] {
        { "1.2.2", Version { { 1, 2, 2 } } },
        { "+1.2", Version { { 1, 2 } } },
        { "18446744073709551615", Version { { 18446744073709551615u } } },
        { "18446744073709551616", std::nullopt },
        { "Unreleased", std::nullopt },
        { "1.2.x", std::nullopt },
        { "1..2", std::nullopt },
        { "1.2.", std::nullopt },
        { "V1.2", std::nullopt },
        { "v1.2", std::nullopt },
        { " 1.2", std::nullopt },
        { "1.2.2-rc1", std::nullopt },
        { "", std::nullopt },
        { "+", std::nullopt },
        { "-", std::nullopt },
        { "-1", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_version(c.text), c.version);
    }
}

TEST(UpdatesCompare, PadsWithZerosThenPutsAPrereleaseBelow)
{
    struct Case {
        Version a;
        Version b;
        std::strong_ordering order;
    };
    // The parts decide first: a prerelease of 1.3 is still above 1.2.9. The flag counts only when
    // the padded parts are equal.
    Case const cases[] {
        { { { 1, 2 } }, { { 1, 2, 0 } }, std::strong_ordering::equal },
        { { { 1, 2 } }, { { 1, 2, 1 } }, std::strong_ordering::less },
        { { { 1, 10 } }, { { 1, 9, 9 } }, std::strong_ordering::greater },
        { { { 1, 2, 0 }, true }, { { 1, 2 } }, std::strong_ordering::less },
        { { { 1, 2 } }, { { 1, 2, 0 }, true }, std::strong_ordering::greater },
        { { { 1, 3 }, true }, { { 1, 2, 9 } }, std::strong_ordering::greater },
        { { { 2 }, true }, { { 2 }, true }, std::strong_ordering::equal },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(compare(c.a, c.b), c.order);
        // Comparing 0 with an ordering reverses it: less becomes greater and equal stays equal.
        // Swapped arguments must therefore give the mirrored result.
        EXPECT_EQ(compare(c.b, c.a), 0 <=> c.order) << "the other way round";
    }
}

}
