/*
 * Two tables drive read_release with manifest texts: one lists texts it must accept with the
 * fields expected from them, the other lists texts it must refuse. A manifest may be an object
 * with keys or an array in the fixed order version, url, signature, notes.
 */
#include "platform/updates/release.hpp"

#include <gtest/gtest.h>

namespace {

using platform::updates::read_release;
using platform::updates::Release;

TEST(UpdatesReadRelease, ValidManifests)
{
    struct Case {
        char const* name;
        char const* text;
        Release expected;
    };
    Case const cases[] = {
        { "all four keys", R"({"version":"1.3.0","url":"https://u/Tovra-setup.exe","signature":"ab","notes":["Faster","Fixes"]})",
            { "1.3.0", "https://u/Tovra-setup.exe", "ab", { "Faster", "Fixes" } } },
        { "keys in another order, free white space", "\n {\"notes\" : [] ,\t\"url\":\"u\", \"version\":\"1.3\"}\n", { "1.3", "u", "", {} } },
        { "without signature and notes", R"({"version":"1.3.0","url":"u"})", { "1.3.0", "u", "", {} } },
        { "an unknown key with any value, also twice", R"({"date":{"y":[1,2]},"version":"1","date":null,"url":"u"})", { "1", "u", "", {} } },
        { "escapes", R"({"version":"1\u002e3","url":"u\/v"})", { "1.3", "u/v", "", {} } },
        { "an array of two", R"(["1.3.0","u"])", { "1.3.0", "u", "", {} } },
        { "an array of four", R"(["1.3.0","u","s",["n"]])", { "1.3.0", "u", "s", { "n" } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const release = read_release(c.text);
        // Stops here on a refusal, since the next line dereferences the result.
        ASSERT_TRUE(release);
        EXPECT_EQ(*release, c.expected);
    }
}

TEST(UpdatesReadRelease, InvalidManifests)
{
    // In order: repeated known keys, a missing required key, values of the wrong type, text after
    // the end, arrays of a wrong length or type, and texts that are neither a whole object nor an
    // array.
    char const* const cases[] = {
        R"({"version":"1.3.0","version":"1.4.0","url":"u"})",
        R"({"version":"1.3.0","url":"u","notes":[],"notes":[]})",
        R"({"url":"u"})",
        R"({"version":"1.3.0"})",
        R"({"version":1.3,"url":"u"})",
        R"({"version":"1.3.0","url":"u","signature":null})",
        R"({"version":"1.3.0","url":"u","notes":"one"})",
        R"({"version":"1.3.0","url":"u","notes":["one",2]})",
        R"({"version":"1.3.0","url":"u"} x)",
        R"({"version":"1.3.0","url":"u"}{})",
        R"(["1.3.0"])",
        R"(["1.3.0","u","s",[],"fifth"])",
        R"(["1.3.0","u",5])",
        R"("1.3.0")",
        "",
        "{",
    };
    for (auto const* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read_release(text));
    }
}

}
