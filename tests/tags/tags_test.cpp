/*
 * Pins down what counts as a tag in running text and how tags and link targets are compared,
 * trimmed and shown. Most tests walk a table of inputs and name the current row with SCOPED_TRACE,
 * so a failure tells which input broke. Scanning tests go through all_tags, which turns the
 * matches of a scan into values that can be compared and printed.
 */
#include "tags/tags.hpp"
#include "unicode/properties.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using tags::TagMatch;

struct Found {
    std::size_t start;
    std::size_t end;
    std::string tag;
    bool operator==(Found const&) const = default;
};

// Calls next_tag on one scan, which carries the position from match to match, until nothing is
// left. Tags are copied into strings, so a result does not depend on the scanned text staying
// alive.
std::vector<Found> all_tags(std::string_view text)
{
    std::vector<Found> found;
    tags::TagScan scan { text };
    while (auto match = tags::next_tag(scan)) {
        // The range covers the "#" and the tag and nothing more: "#work" at 0 ends at 0 + 1 + 4 =
        // 5. Dropped trailing slashes therefore lie outside it.
        EXPECT_EQ(match->end, match->start + 1 + match->tag.size());
        found.push_back({ match->start, match->end, std::string(match->tag) });
    }
    return found;
}

// GoogleTest finds this by argument-dependent lookup and prints a readable Found when a comparison
// fails.
void PrintTo(Found const& f, std::ostream* os)
{
    *os << "{" << f.start << ", " << f.end << ", " << f.tag << "}";
}

TEST(TagsScan, FindsTagsByGrammar)
{
    struct Case {
        std::string text;
        std::vector<Found> expected;
    };
    Case const cases[] {
        { "#work", { { 0, 5, "work" } } },
        { "x#work", {} },
        { "(#work)", { { 1, 6, "work" } } },
        { "a\u00A0#work", { { 3, 8, "work" } } },
        { "a\t#work", { { 2, 7, "work" } } },
        { "## Heading", {} },
        { "#42, #2024", {} },
        { "#2024-05 #a1 #1/2", { { 0, 8, "2024-05" }, { 9, 12, "a1" }, { 13, 17, "1/2" } } },
        { "#\uFF11\uFF12 #\u00B2", { { 0, 7, "\uFF11\uFF12" }, { 8, 11, "\u00B2" } } },
        { "#a/ #a///", { { 0, 2, "a" }, { 4, 6, "a" } } },
        { "#/", {} },
        { "#/a #a//b", { { 0, 3, "/a" }, { 4, 9, "a//b" } } },
        { "#- #_", { { 0, 2, "-" }, { 3, 5, "_" } } },
        { "#caf\u00E9", { { 0, 6, "caf\u00E9" } } },
        // A combining mark belongs to the letter before it, but opens no tag itself.
        { "#e\u0301x", { { 0, 5, "e\u0301x" } } },
        { "#\u0301a", {} },
        { "#Work.Done", { { 0, 5, "Work" } } },
        { "end #", {} },
        { "#projects/garden and #x", { { 0, 16, "projects/garden" }, { 21, 23, "x" } } },
        { "#a#b", { { 0, 2, "a" } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(all_tags(c.text), c.expected);
    }
}

TEST(TagsTagAt, AnswersForTheHashGiven)
{
    // The "#" at 2 follows a space and opens a tag; the one at 6 follows the letter "c" and opens
    // none.
    std::string_view text = "a #b c#d";
    EXPECT_EQ(tags::tag_at(text, 2), (TagMatch { 2, 4, text.substr(3, 1) }));
    EXPECT_EQ(tags::tag_at(text, 6), std::nullopt);
}

TEST(TagsStripTrailing, CutsOnlyTheFinalRun)
{
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // The run must reach the end of the text, apart from white space. A full stop or slash after
    // the last tag breaks it, and then nothing is cut.
    Case const cases[] {
        { "Buy milk #home #errand", "Buy milk" },
        { "Buy #home milk", "Buy #home milk" },
        { "Task #a.", "Task #a." },
        { "Call Bob #work/", "Call Bob #work/" },
        { "#a #b", "" },
        { "no tags here  ", "no tags here" },
        { "Plan #x  \t", "Plan" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tags::strip_trailing_tags(c.text), c.expected);
    }
}

TEST(TagsMatches, ExactWithDescendantsOrPrefix)
{
    struct Case {
        std::string_view tag;
        std::string_view query;
        bool prefix;
        bool expected;
    };
    // Without prefix the tag must equal the query or go on with "/" right after it. That is why
    // the empty query matches "/a" but not "a", while with prefix it matches "anything".
    Case const cases[] {
        { "Work", "work", false, true },
        { "work/meetings", "work", false, true },
        { "work/meetings/monday", "WORK", false, true },
        { "workshop", "work", false, false },
        { "work", "work/meetings", false, false },
        { "workshop", "work", true, true },
        { "anything", "", true, true },
        { "a", "", false, false },
        { "/a", "", false, true },
        // Whole-string lower-casing: a final capital sigma becomes the final form.
        { "ΟΔΟΣ", "οδο\u03C2", false, true },
        { "ΟΔΟΣ", "οδο\u03C3", false, false },
        { "ΟΔΟΣ", "ΟΔ", true, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " / " + std::string(c.query));
        EXPECT_EQ(tags::tag_matches(c.tag, c.query, c.prefix), c.expected);
    }
}

TEST(TagsLinkTargetName, ReducesTargetToNoteName)
{
    struct Case {
        std::string_view target;
        std::string_view expected;
    };
    // The "#" part goes first, then the folders, then ".md", so "a/b/Plan#x/y" gives "Plan". The
    // name may end up empty, as for "folder/" and ".md".
    Case const cases[] {
        { "Folder/Note.md#Part", "Note" },
        { "  Note  ", "Note" },
        { "Note.MD", "Note.MD" },
        { "folder/", "" },
        { "a\\b", "a\\b" },
        { ".md", "" },
        { "a/b/Plan#x/y", "Plan" },
        { "\u00A0Note\u2003", "Note" },
        { "Trip\u2003\x80", "Trip\u2003\x80" }, // a stray byte after a space is no space: both stay
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(tags::link_target_name(c.target), c.expected);
    }
}


// A shown tag reads left to right whatever its script, so its "#" stands before it on
// the left in every list, as "#café" does; the tag itself is drawn as written.
TEST(TagsShownTag, KeepsTheHashOnTheSameSideInEveryScript)
{
    for (std::string const tag : { "caf\u00E9", "\u05E9\u05DC\u05D5\u05DD", "\u0645\u0634\u0631\u0648\u0639/\u0623", "work/urgent" }) {
        SCOPED_TRACE(tag);
        std::string const shown = tags::shown_tag(tag);
        // The first check proves the reading direction, the second that removing the invisible
        // characters gives back exactly "#" and the tag.
        EXPECT_FALSE(unicode::starts_right_to_left(shown));
        EXPECT_EQ(unicode::without_passed_over(shown), "#" + tag) << "nothing but the isolate is added";
    }
}

}
