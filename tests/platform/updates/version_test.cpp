#include "platform/updates/version.hpp"

#include <gtest/gtest.h>

namespace {

using platform::updates::newer;
using platform::updates::parse_version;
using platform::updates::Version;

TEST(UpdatesParseVersion, ReadsPartsAndPrereleaseFlag)
{
    struct Case {
        char const* text;
        Version expected;
    };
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

}
