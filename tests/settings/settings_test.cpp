/*
 * Checks the settings record, the TOML text it is written as, and the config file on disk. A
 * typical case starts from a default Settings, edits it, and compares the whole record or its
 * rendered text. round_trip sends a record through render and then read, and full_record supplies
 * one with each field away from its default. Walks over fields::for_each tie the case tables to
 * the list of fields, so a field added without a case fails here. On disk, load reads the file and
 * keeps a copy of a faulty one, while a save takes two steps: begin_save takes a turn, and save
 * writes when that turn comes.
 */
#include "settings/settings.hpp"

#include "settings/fields.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace settings;

// One tick is 100 nanoseconds, as the reading cases show: at(7, 8) is the time the file gives as 7
// seconds and 800 nanoseconds. Negative seconds give a time before 1970, which the writing cases
// use as a value that cannot be stored.
Time at(std::int64_t seconds, std::int64_t ticks = 0)
{
    return Time { std::chrono::seconds(seconds) + Ticks(ticks) };
}

// Binary mode keeps line endings as they are on disk, so the result can be compared byte for byte
// with render's text. A file that cannot be opened gives an empty string, which then fails the
// comparison with the expected content.
std::string slurp(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

}

namespace settings {

// Failures show the record as the file would hold it.
void PrintTo(Settings const& settings, std::ostream* out)
{
    *out << "\n" << render(settings);
}

}

namespace {

// ---- The record ----

TEST(SettingsRecord, DefaultRecordTakesTheFirstValueOfEveryEnum)
{
    Settings settings;
    EXPECT_EQ(theme::key(settings.theme), "tokyo-night");
    EXPECT_EQ(key(settings.note_font), "sans");
    EXPECT_EQ(map_style::word(settings.node_shape), "underline");
    EXPECT_EQ(map_style::word(settings.line_style), "curved");
    EXPECT_EQ(key(settings.sort), "modified");
    EXPECT_EQ(key(settings.date_format), "system");
    EXPECT_EQ(key(settings.week_start), "system");
    // The flags are joined with "or", so a single one that starts as true fails the check, though
    // the message does not say which.
    EXPECT_FALSE(settings.sidebar_hidden || settings.grid_hidden || settings.hints_hidden || settings.toolbar_hidden
        || settings.minimap_hidden || settings.app_icon_themed || settings.reminders_off || settings.todos_folded
        || settings.completed_folded || settings.tags_folded || settings.onboarded);
    EXPECT_TRUE(settings.notebooks.empty());
    EXPECT_EQ(settings.journal_template, "");
}

TEST(SettingsRecord, PathsCompareByComponents)
{
    // A repeated separator, a closing separator and a "." inside the path make no difference. A
    // leading "." and a ".." do count, so "./notes" and "notes" differ, and letter case counts as
    // well. Comparing touches no disk and resolves nothing.
    struct Case {
        char const* a;
        char const* b;
        bool same;
    };
    Case const cases[] {
        { "/notes/journal", "/notes/journal/", true },
        { "/notes/journal", "/notes//journal", true },
        { "/notes/journal", "/notes/./journal/.", true },
        { "./notes", "notes", false },
        { "/notes/Journal", "/notes/journal", false },
        { "/notes/journal", "notes/journal", false },
        { "/notes/a/../journal", "/notes/journal", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " ~ " + c.b);
        // Each pair is tried both ways round, because a comparison that walks the components of
        // one side could miss extra components on the other.
        EXPECT_EQ(same_path(c.a, c.b), c.same);
        EXPECT_EQ(same_path(c.b, c.a), c.same);
    }
    // A negative result means the first path sorts earlier. A path that is the beginning of
    // another sorts before it, so a folder stands ahead of what it holds.
    EXPECT_TRUE(compare_paths("/a/b", "/a/c") < 0);
    EXPECT_TRUE(compare_paths("/a", "/a/b") < 0);
    // By components, not by text: "-" sorts below "/" in text, but "a" ends a component first.
    EXPECT_TRUE(compare_paths("/a/b", "/a-b") < 0);
}

TEST(SettingsRecord, PathStartsWithWholeComponents)
{
    using settings::path_starts_with;
    // The prefix is matched component by component: "/notes2/a.md" begins with the text "/notes",
    // but its first component is "notes2", so it does not count. A path starts with itself,
    // whatever separators close it.
    EXPECT_TRUE(path_starts_with("/notes/a.md", "/notes"));
    EXPECT_TRUE(path_starts_with("/notes", "/notes/"));
    EXPECT_TRUE(path_starts_with("/notes//sub/./a.md", "/notes/sub"));
    EXPECT_FALSE(path_starts_with("/notes2/a.md", "/notes"));
    EXPECT_FALSE(path_starts_with("/notes", "/notes/sub"));
    EXPECT_FALSE(path_starts_with("notes/a.md", "/notes"));
}

TEST(SettingsRecord, ToggleFavoriteRemovesEveryCopyAndAppendsAtTheEnd)
{
    Settings settings;
    // "/n/b.md" and "/n/b.md/" are the same path in two spellings, and the toggle below uses a
    // third, "/n//b.md". One call has to drop both entries; dropping just the first match would
    // leave the file a favorite after the user removed it.
    settings.favorites = { "/n/a.md", "/n/b.md", "/n/c.md", "/n/b.md/" };
    settings.toggle_favorite("/n//b.md");
    EXPECT_EQ(settings.favorites, (std::vector<fs::path> { "/n/a.md", "/n/c.md" }));
    // The path is no longer in the list, so the same call now adds it, at the end and not at its
    // former place between a.md and c.md.
    settings.toggle_favorite("/n/b.md");
    EXPECT_EQ(settings.favorites, (std::vector<fs::path> { "/n/a.md", "/n/c.md", "/n/b.md" }));
}

TEST(SettingsRecord, ToggleJournalFolderInsertsAtTheFront)
{
    Settings settings;
    settings.journals = { "/notes/diary" };
    settings.toggle_journal_folder("/notes/journal");
    EXPECT_EQ(settings.journals, (std::vector<fs::path> { "/notes/journal", "/notes/diary" }));
    // Another spelling of the folder just added finds it and removes it. The folder that was there
    // before keeps its place.
    settings.toggle_journal_folder("/notes/./journal/");
    EXPECT_EQ(settings.journals, (std::vector<fs::path> { "/notes/diary" }));
}

TEST(SettingsRecord, ClearRecentStampsEvenAnEmptyList)
{
    Settings settings;
    // Taken before the call, so the stamp can be checked from below without knowing the exact time
    // at which clear_recent runs.
    auto before = now();
    settings.clear_recent();
    ASSERT_TRUE(settings.recent_cleared);
    EXPECT_GE(*settings.recent_cleared, before);

    settings.recent = { { "/n/a.md", at(5) } };
    // An old stamp, one second after the epoch. It has to be replaced by the present time, or the
    // last check of this test fails.
    settings.recent_cleared = at(1);
    settings.clear_recent();
    EXPECT_TRUE(settings.recent.empty());
    EXPECT_GE(*settings.recent_cleared, before);
}

TEST(SettingsRecord, AddRecentPutsThePathFirstOnceAndKeepsEight)
{
    // Nine entries, "/n/0" to "/n/8", with "/n/x" put in at index 3, make ten. Adding "/n//x/"
    // takes out the old "/n/x" and puts the new entry first, giving x, 0, 1 and so on to 8.
    // Cutting that to eight leaves x and 0 to 6, so index 7 holds "/n/6" and the two oldest files
    // go.
    Settings settings;
    for (int i = 0; i < 9; ++i)
        settings.recent.push_back({ fs::path("/n") / std::to_string(i), at(100 - i) });
    settings.recent.insert(settings.recent.begin() + 3, { "/n/x", at(1) });
    settings.add_recent("/n//x/");
    ASSERT_EQ(settings.recent.size(), RECENT_LIMIT);
    // The entry carries the spelling of the latest call. Equality of fs::path counts a closing
    // separator, so an entry still holding the old "/n/x" would not match.
    EXPECT_EQ(settings.recent[0].path, "/n//x/");
    // The old entry was stamped at(1). A result later than at(100) shows that the time is set anew
    // and not carried over.
    EXPECT_GT(settings.recent[0].opened, at(100));
    EXPECT_EQ(settings.recent[1].path, "/n/0");
    EXPECT_EQ(settings.recent[7].path, "/n/6");
}

TEST(SettingsRecord, ShownSidebarWidthIsClampedAndNanCountsAsUnset)
{
    float const infinity = std::numeric_limits<float>::infinity();
    struct Case {
        std::optional<float> width;
        float shown;
    };
    // Widths are held between 180 and 480, and 248 stands for an unset one. Infinity is ordered
    // like any number and lands on a bound. NaN compares false with both bounds, so a plain clamp
    // would let it through to the layout; the NaN rows expect the default instead.
    Case const cases[] {
        { std::nullopt, 248.0f },
        { std::numeric_limits<float>::quiet_NaN(), 248.0f },
        { -std::numeric_limits<float>::quiet_NaN(), 248.0f },
        { 100.0f, 180.0f },
        { 900.0f, 480.0f },
        { 300.5f, 300.5f },
        { infinity, 480.0f },
        { -infinity, 180.0f },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.width ? std::to_string(*c.width) : "unset");
        Settings settings;
        settings.sidebar_width = c.width;
        EXPECT_EQ(settings.shown_sidebar_width(), c.shown);
    }
}

TEST(SettingsRecord, FoldedHoldsEachFolderOnceInComponentOrder)
{
    Settings settings;
    // Five paths go in and three stay: "/n/a/" equals "/n/a", and "/n/./b" equals "/n/b". In both
    // pairs the spelling given first is the one expected back.
    settings.folded = { "/n/b", "/n/a-b", "/n/a", "/n/a/", "/n/./b" };
    EXPECT_EQ(std::vector<fs::path>(settings.folded.begin(), settings.folded.end()),
        (std::vector<fs::path> { "/n/a", "/n/a-b", "/n/b" }));
}

// ---- Dates ----

TEST(SettingsDates, FormatsInEveryOrder)
{
    using std::chrono::December;
    using std::chrono::year;
    struct Case {
        std::chrono::year_month_day date;
        DateFormat format;
        char const* text;
    };
    // Years are padded to four digits, so 987 becomes "0987", but a longer year such as 12026 is
    // written in full and not cut. Day and month take two digits in each order.
    Case const cases[] {
        { year(2026) / December / 14, DateFormat::YearMonthDay, "2026-12-14" },
        { year(2026) / December / 14, DateFormat::DayMonthYearDots, "14.12.2026" },
        { year(2026) / December / 14, DateFormat::DayMonthYear, "14-12-2026" },
        { year(2026) / December / 14, DateFormat::MonthDayYear, "12-14-2026" },
        { year(987) / std::chrono::March / 5, DateFormat::YearMonthDay, "0987-03-05" },
        { year(12026) / std::chrono::March / 5, DateFormat::DayMonthYearDots, "05.03.12026" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format(c.date, c.format), c.text);
    }
    // The order behind System depends on the machine the test runs on, so no text is pinned. The
    // two calls are compared with each other instead.
    EXPECT_EQ(format(year(2026) / December / 14, DateFormat::System),
        format(year(2026) / December / 14, system_order()));
    // system_order has to name a concrete order. If it answered System, formatting with that
    // answer would be back at the question it started from.
    EXPECT_NE(system_order(), DateFormat::System);
}

TEST(SettingsDates, SystemOrderFollowsRegionThenLanguage)
{
    struct Case {
        std::optional<std::string_view> language;
        DateFormat order;
    };
    // A region decides before the language does: "fr-CA" is written year first. A script such as
    // "Latn" is no region, so "sr-Latn" goes by its language. What follows "." or "@" has no
    // effect. The region is matched in capitals, so "en-us" does not get the order of "en-US".
    // With no language, or one that is not known, the order is year, month, day.
    Case const cases[] {
        { std::nullopt, DateFormat::YearMonthDay },
        { "en-US", DateFormat::MonthDayYear },
        { "en_US.UTF-8", DateFormat::MonthDayYear },
        { "en-GB", DateFormat::DayMonthYear },
        { "zh-Hans-CN", DateFormat::YearMonthDay },
        { "de_AT@euro", DateFormat::DayMonthYearDots },
        { "fr-CA", DateFormat::YearMonthDay },
        { "sr-Latn", DateFormat::DayMonthYearDots },
        { "sr-latn-rs", DateFormat::DayMonthYearDots },
        { "DE", DateFormat::DayMonthYearDots },
        { "pt", DateFormat::DayMonthYear },
        { "ja", DateFormat::YearMonthDay },
        { "en-us", DateFormat::YearMonthDay },
        { "fil", DateFormat::YearMonthDay },
        { "C", DateFormat::YearMonthDay },
        { "", DateFormat::YearMonthDay },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.language.value_or("(none)")));
        EXPECT_EQ(date_order_of(c.language), c.order);
    }
}

// ---- Reading ----

TEST(SettingsRead, TakesEveryKeyAndItsAlternativeShapes)
{
    struct Case {
        char const* name;
        char const* text;
        // Edits a default record into the one the text should give. An empty function therefore
        // says that the text changes nothing.
        std::function<void(Settings&)> expect;
    };
    // Times are cut to whole ticks and nanoseconds may exceed a second. 4294967295 ns is 4 s and
    // 294967295 ns, so with 1 s it gives at(5, 2949672), the last 95 ns being dropped; 99 ns is
    // less than a tick and vanishes. The latest time, 922337203685 s and 477580700 ns, makes
    // 9223372036854775807 ticks, the largest 64-bit count. A recent entry without a time gets
    // EPOCH.
    Case const cases[] {
        { "empty", "", [](Settings&) {} },
        { "only theme", "theme = \"nord\"\n", [](Settings& s) { s.theme = 8; } },
        { "unknown keys with any value", "colour = { a = [1, { b = 2 }] }\nTheme = 3\n[future]\nx = 1\n",
            [](Settings&) {} },
        { "flags",
            "sidebar_hidden = true\ngrid_hidden = true\nhints_hidden = true\ntoolbar_hidden = true\n"
            "minimap_hidden = true\napp_icon_themed = true\nreminders_off = true\ntodos_folded = true\n"
            "completed_folded = true\ntags_folded = true\nonboarded = true\n",
            [](Settings& s) {
                s.sidebar_hidden = s.grid_hidden = s.hints_hidden = s.toolbar_hidden = s.minimap_hidden = true;
                s.app_icon_themed = s.reminders_off = s.todos_folded = s.completed_folded = s.tags_folded = true;
                s.onboarded = true;
            } },
        { "words",
            "sort = \"name\"\nnote_font = \"mono\"\nnode_shape = \"square\"\nline_style = \"straight\"\n"
            "date_format = \"month-day-year\"\nweek_start = \"saturday\"\ntheme = \"solarized-light\"\n",
            [](Settings& s) {
                s.sort = SortOrder::Name;
                s.note_font = NoteFont::Mono;
                s.node_shape = map_style::NodeShape::Square;
                s.line_style = map_style::LineStyle::Straight;
                s.date_format = DateFormat::MonthDayYear;
                s.week_start = WeekStart::Saturday;
                // The record holds the theme as an index, while the file holds its word: 12 is
                // `solarized-light` and 8 is `nord`. The file does not depend on the index, so a
                // saved theme survives a change of order in the list.
                s.theme = 12;
            } },
        { "texts", "notebook = 'D:\\Notes'\nreminded_on = \"2026-12-14\"\njournal_template = \"# {{date}}\"\n"
                   "last_version = \"1.2.2\"\n",
            [](Settings& s) {
                // In the file the path stands in single quotes, a TOML literal string, where a
                // backslash is a plain character. Between double quotes it would start an escape.
                s.notebook = "D:\\Notes";
                s.reminded_on = "2026-12-14";
                s.journal_template = "# {{date}}";
                s.last_version = "1.2.2";
            } },
        { "width as an integer", "sidebar_width = 300\n", [](Settings& s) { s.sidebar_width = 300.0f; } },
        { "width rounded to a float", "sidebar_width = 0.1\n", [](Settings& s) { s.sidebar_width = 0.1f; } },
        { "width beyond the float range", "sidebar_width = 1e300\n",
            [](Settings& s) { s.sidebar_width = std::numeric_limits<float>::infinity(); } },
        { "width below the float range", "sidebar_width = -1e39\n",
            [](Settings& s) { s.sidebar_width = -std::numeric_limits<float>::infinity(); } },
        { "path lists keep order and copies", "favorites = [\"/b\", \"/a\", \"/b\"]\njournals = [\"/j/b\", \"/j/a\", \"/j/b\"]\n",
            [](Settings& s) {
                s.favorites = { "/b", "/a", "/b" };
                s.journals = { "/j/b", "/j/a", "/j/b" };
            } },
        { "empty path lists", "favorites = []\njournals = []\nfolded = []\n", [](Settings&) {} },
        { "folded folds copies together", "folded = [\"/n/b\", \"/n/a\", \"/n/a/\"]\n",
            [](Settings& s) { s.folded = { "/n/a", "/n/b" }; } },
        { "recent mixes bare paths and tables",
            "recent = [\"/old.md\", { path = \"/new.md\", opened = { secs_since_epoch = 7, nanos_since_epoch = 800 }, "
            "pinned = true }]\n",
            [](Settings& s) { s.recent = { { "/old.md", EPOCH }, { "/new.md", at(7, 8) } }; } },
        { "recent as arrays", "recent = [[\"/a.md\", [5, 100]], [\"/b.md\", { secs_since_epoch = 1, nanos_since_epoch = 0 }]]\n",
            [](Settings& s) { s.recent = { { "/a.md", at(5, 1) }, { "/b.md", at(1) } }; } },
        { "recent as written",
            "[[recent]]\npath = \"/a.md\"\n\n[recent.opened]\nsecs_since_epoch = 1765000000\nnanos_since_epoch = 123456789\n",
            [](Settings& s) { s.recent = { { "/a.md", at(1765000000, 1234567) } }; } },
        { "nanoseconds past a second carry", "recent_cleared = { secs_since_epoch = 1, nanos_since_epoch = 4294967295 }\n",
            [](Settings& s) { s.recent_cleared = at(5, 2949672); } },
        { "time as an array", "recent_cleared = [10, 99]\n", [](Settings& s) { s.recent_cleared = at(10); } },
        { "latest time the clock holds", "recent_cleared = [922337203685, 477580700]\n",
            [](Settings& s) { s.recent_cleared = Time { Ticks { std::numeric_limits<std::int64_t>::max() } }; } },
        { "paths read back in their normal form",
            "notebook = \"/h/docs/other/../NB/\"\nnotebooks = [[\"NB\", \"/h/docs//NB/.\"]]\nfavorites = [\"/h/NB/P/../a.md\"]\n"
            "recent = [\"/h/docs/other/../NB/Projects/../Alpha.md\", \"/h/docs/NB/Alpha.md\", \"/h/b.md\"]\n",
            [](Settings& s) {
                // Reading goes further than same_path does: it also resolves ".." by text alone,
                // so "/h/docs/other/../NB/" becomes "/h/docs/NB" with the closing separator gone.
                // None of these folders needs to exist.
                s.notebook = "/h/docs/NB";
                s.notebooks = { { "NB", "/h/docs/NB" } };
                s.favorites = { "/h/NB/a.md" };
                // Three entries become two. The first, once normal, is "/h/docs/NB/Alpha.md", the
                // same as the second, and a recent file is listed once. Favorites differ here: an
                // earlier case keeps their copies.
                s.recent = { { "/h/docs/NB/Alpha.md", EPOCH }, { "/h/b.md", EPOCH } };
            } },
        { "notebooks skip other keys", "notebooks = [{ name = \"Notes\", path = \"/n\", colour = \"red\" }, [\"Work\", \"/w\"]]\n",
            [](Settings& s) { s.notebooks = { { "Notes", "/n" }, { "Work", "/w" } }; } },
    };
    // Collects the expected records, so that the walk over the fields after the loop can tell
    // which fields the table covers.
    std::vector<Settings> expected_values;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Settings expected;
        c.expect(expected);
        auto settings = read(c.text);
        ASSERT_TRUE(settings) << settings.error().text();
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(settings->set_aside.empty()) << settings->set_aside.front().text();
        // The whole record is compared, so a key that also changed some other field would show up
        // too.
        EXPECT_EQ(settings->settings, expected);
        expected_values.push_back(std::move(expected));
    }
    // Every key of the file is read to a value other than its default by some case.
    Settings const untouched;
    // A new field fails here until some case reads it to a value other than its default. A case
    // that reads the default itself proves nothing, because a key that is ignored gives the same
    // record.
    fields::for_each([&](auto const& field) {
        // field.member is a pointer to a member of Settings, and it binds before the .* operator,
        // so the expression means s.*(field.member).
        bool const read_somewhere = std::ranges::any_of(expected_values, [&](Settings const& s) { return s.*field.member != untouched.*field.member; });
        EXPECT_TRUE(read_somewhere) << "no case reads `" << field.key << "`";
    });
}

// A wrong value sets aside its key alone: the keys around it are read, so a typo in
// the theme never drops the notebooks. Only a text that is no TOML fails whole.
TEST(SettingsRead, AnyWrongValueSetsAsideOnlyItsKeyWithItsPosition)
{
    struct Case {
        char const* name;
        std::string text;
        char const* error; // none: the text is no TOML
    };
    // Lines and columns count from 1 and point at the wrong value: `sidebar_hidden = ` has 17
    // characters, so its value stands at column 18. In the carry row, 922337203682 s and the 4 s
    // inside 4294967295 ns make 922337203686 s, one more than the clock can count. In the row with
    // the largest seconds the same carry would overflow a signed 64-bit sum, and still the answer
    // has to be an error and not an early time.
    Case const cases[] {
        { "enum text is case-sensitive", "sort = \"Name\"\n",
            "line 1, column 8: `sort` takes `modified` or `name`, not `Name`" },
        { "flag of another type", "grid_hidden = false\nsidebar_hidden = \"yes\"\n",
            "line 2, column 18: `sidebar_hidden` takes true or false, not \"yes\"" },
        { "width as text", "sidebar_width = \"wide\"\n",
            "line 1, column 17: `sidebar_width` takes a number, not \"wide\"" },
        { "path list with a number", "favorites = [\"/a\", 2]\n",
            "line 1, column 20: `favorites` takes a text in quotes, not 2" },
        { "recent table without opened", "[[recent]]\npath = \"/a.md\"\n",
            "line 1, column 1: `recent` takes a path in each entry, or a path and the time it was opened" },
        { "recent entry of another type", "recent = [1]\n",
            "line 1, column 11: `recent` takes a path in each entry, or a path and the time it was opened" },
        { "notebook without name", "notebooks = [{ path = \"/n\" }]\n",
            "line 1, column 14: `notebooks` needs a `name` here" },
        { "time table with an extra key", "[recent_cleared]\nsecs_since_epoch = 1\nnanos_since_epoch = 0\nzone = 1\n",
            "line 4, column 8: `recent_cleared` takes no `zone`" },
        { "time as a TOML date", "recent_cleared = 1979-05-27\n",
            "line 1, column 18: `recent_cleared` takes a table, not 1979-05-27" },
        { "time array too short", "recent_cleared = [1]\n",
            "line 1, column 18: `recent_cleared` takes a list of 2 values, not 1" },
        { "seconds before 1970", "recent_cleared = [-1, 0]\n",
            "line 1, column 19: `recent_cleared` takes a whole number from 0 to 9223372036854775807, not -1" },
        { "nanoseconds out of range", "recent_cleared = [0, 4294967296]\n",
            "line 1, column 22: `recent_cleared` takes a whole number from 0 to 4294967295, not 4294967296" },
        { "time beyond the clock", "recent_cleared = [922337203686, 0]\n",
            "line 1, column 18: `recent_cleared` holds a time later than the clock can count" },
        { "time beyond the clock by its carry", "recent_cleared = [922337203682, 4294967295]\n",
            "line 1, column 18: `recent_cleared` holds a time later than the clock can count" },
        { "largest seconds with the largest carry", "recent_cleared = [9223372036854775807, 4294967295]\n",
            "line 1, column 18: `recent_cleared` holds a time later than the clock can count" },
        { "the first fault in the file is told first", "theme = 1\nsort = 2\n",
            "line 1, column 9: `theme` takes a text in quotes, not 1" },
        { "a key defined twice", "theme = \"nord\"\ntheme = \"nord\"\n", nullptr },
        { "not UTF-8", "journal_template = \"caf\xE9\"\n", nullptr },
    };
    std::string const around = "toolbar_hidden = true\n";
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A key after a table's header would belong to that table.
        bool const headed = c.text.starts_with('[');
        // The extra line goes at the end so that the positions in the expected messages stay true.
        auto settings = read(headed ? c.text : c.text + around);
        // Without an expected message the text is no TOML at all: read gives an error in place of
        // a record, and the error has to say where the text breaks.
        if (!c.error) {
            ASSERT_FALSE(settings);
            EXPECT_TRUE(settings.error().position) << settings.error().text();
            continue;
        }
        ASSERT_TRUE(settings) << settings.error().text();
        ASSERT_FALSE(settings->set_aside.empty());
        // Just the first message is compared, because a text may set aside more than one key, as
        // the row with `theme` and `sort` does.
        EXPECT_EQ(settings->set_aside.front().text(), c.error);
        // The flag is true when the extra line was read in spite of the fault before it. Texts
        // that begin with a table header did not get that line, so the flag keeps its default
        // there.
        EXPECT_EQ(settings->settings.toolbar_hidden, !headed);
    }
    auto twice = read("theme = 1\nsort = 2\n");
    ASSERT_TRUE(twice);
    ASSERT_EQ(twice->set_aside.size(), 2u);
    // Faults are listed by their place in the file. render writes `sort` before `theme`, so a list
    // in the order of the written keys would have them the other way round.
    EXPECT_EQ(twice->set_aside[1].key, "sort");

    // The case of a user who misspelt the theme: everything else stays.
    auto typo = read("notebook = \"/n/work\"\ntheme = \"tokyo-nite\"\nonboarded = true\n"
                     "[[notebooks]]\nname = \"Work\"\npath = \"/n/work\"\n");
    ASSERT_TRUE(typo);
    ASSERT_EQ(typo->set_aside.size(), 1u);
    EXPECT_EQ(typo->set_aside[0].key, "theme");
    // The message names the themes one after another. The first 50 characters reach just into the
    // second name, and the next check pins the ending, so themes can be added in the middle
    // without touching this test.
    EXPECT_EQ(typo->set_aside[0].text().substr(0, 50), "line 2, column 9: `theme` takes `tokyo-night`, `to");
    EXPECT_TRUE(typo->set_aside[0].text().ends_with(" or `solarized-light`, not `tokyo-nite`")) << typo->set_aside[0].text();
    // A key that is set aside leaves its field at the default; the record holds no half-read
    // value.
    EXPECT_EQ(typo->settings.theme, Settings {}.theme);
    EXPECT_EQ(typo->settings.notebooks, (std::vector<Notebook> { { "Work", "/n/work" } }));
    EXPECT_EQ(typo->settings.notebook, std::optional<std::filesystem::path>("/n/work"));
    EXPECT_TRUE(typo->settings.onboarded);
}

// A broken entry of any list is set aside alone, by its line: the entries around it are
// read, so one bad notebook never hides the others.
TEST(SettingsRead, ABrokenEntrySetsAsideOnlyItselfInEveryList)
{
    struct Case {
        char const* name;
        std::string text;
        std::vector<char const*> errors;
        // Counts what remains of the list under test. Each text holds two good entries around its
        // broken ones, so the answer is 2 in all cases.
        std::function<std::size_t(Settings const&)> kept;
    };
    auto notebooks = [](Settings const& s) { return s.notebooks.size(); };
    auto recent = [](Settings const& s) { return s.recent.size(); };
    auto favorites = [](Settings const& s) { return s.favorites.size(); };
    auto folded = [](Settings const& s) { return s.folded.size(); };
    auto journals = [](Settings const& s) { return s.journals.size(); };
    Case const cases[] {
        { "notebook with a number for its path",
            "[[notebooks]]\nname = \"A\"\npath = \"/a\"\n[[notebooks]]\nname = \"Broken\"\npath = 5\n"
            "[[notebooks]]\nname = \"B\"\npath = \"/b\"\n",
            { "line 7, column 8: `notebooks` takes a text in quotes, not 5" }, notebooks },
        { "notebook without a name", "notebooks = [{ name = \"A\", path = \"/a\" }, { path = \"/n\" }, { name = \"B\", path = \"/b\" }]\n",
            { "line 2, column 43: `notebooks` needs a `name` here" }, notebooks },
        { "recent entry of another type", "recent = [\"/a.md\", 1, \"/b.md\"]\n",
            { "line 2, column 20: `recent` takes a path in each entry, or a path and the time it was opened" }, recent },
        { "recent table without a path",
            "[[recent]]\npath = \"/a.md\"\nopened = [1, 0]\n[[recent]]\nopened = [1, 0]\n[[recent]]\npath = \"/b.md\"\nopened = [2, 0]\n",
            { "line 5, column 1: `recent` takes a path in each entry, or a path and the time it was opened" }, recent },
        { "favorite of another type", "favorites = [\"/a\", 2, \"/b\"]\n",
            { "line 2, column 20: `favorites` takes a text in quotes, not 2" }, favorites },
        { "folded folder of another type", "folded = [\"/a\", true, \"/b\"]\n",
            { "line 2, column 17: `folded` takes a text in quotes, not true" }, folded },
        { "journal folder as a list", "journals = [\"/a\", [], \"/b\"]\n",
            { "line 2, column 19: `journals` takes a text in quotes, not a list" }, journals },
        { "two broken entries in one list", "favorites = [1, \"/a\", \"/b\", 2]\n",
            { "line 2, column 14: `favorites` takes a text in quotes, not 1",
                "line 2, column 29: `favorites` takes a text in quotes, not 2" },
            favorites },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = read("onboarded = true\n" + c.text);
        ASSERT_TRUE(settings) << settings.error().text();
        EXPECT_EQ(c.kept(settings->settings), 2u);
        EXPECT_TRUE(settings->settings.onboarded);
        std::vector<std::string> errors;
        for (auto const& error : settings->set_aside) {
            // `entry` tells that one entry was lost and the key itself was read. It is false when
            // the whole value is set aside, as the last check of this test shows.
            EXPECT_TRUE(error.entry) << error.text();
            errors.push_back(error.text());
        }
        EXPECT_EQ(errors, std::vector<std::string>(c.errors.begin(), c.errors.end()));
    }
    // A list of another type is still set aside whole.
    auto whole = read("notebooks = 5\n");
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->set_aside.size(), 1u);
    EXPECT_FALSE(whole->set_aside[0].entry);
}

// A value no field takes (a TOML date) names what the field takes, and boot goes
// on with the default record.
// A text that is no TOML loses only the lines where it breaks: the notebooks and the
// recent files on the others are read, wherever the break stands.
TEST(SettingsRead, ATextThatIsNoTomlLosesOnlyItsBrokenLines)
{
    // This text takes seven lines, counting the blank one at its end, and the notebook text takes
    // three. The line numbers expected below follow from that.
    std::string const recent = "[[recent]]\npath = \"/n/a.md\"\n\n[recent.opened]\nsecs_since_epoch = 0\nnanos_since_epoch = 0\n\n";
    std::string const notebook = "[[notebooks]]\nname = \"Notes\"\npath = \"/n\"\n";
    struct Case {
        char const* name;
        std::string text;
        // The lines in the order in which they were given up, not sorted: the list that never
        // closes yields 12 and then 11.
        std::vector<std::uint32_t> lines;
        std::size_t notebooks;
        std::size_t recent;
        bool grid_hidden;
    };
    std::vector<Case> const cases {
        { "cut off in a value", "grid_hidden = tr\n" + recent + notebook, { 1 }, 1, 1, false },
        { "a value nested 100,000 deep", "sort = " + std::string(100'000, '[') + "\ngrid_hidden = true\n" + recent + notebook, { 1 }, 1, 1, true },
        { "a key twice", "grid_hidden = true\ngrid_hidden = false\n" + recent + notebook, { 2 }, 1, 1, true },
        { "a broken table header", "grid_hidden = true\n" + recent + "[[notebooks\n" + notebook, { 9 }, 1, 1, true },
        { "cut off in the last notebook", "grid_hidden = true\n" + recent + notebook + "[[notebooks]]\nname = \"Cut", { 13 }, 1, 1, true },
        // The reader meets the end of a list that never closes on a blank line: each line
        // above it goes, back to where the list began.
        { "a list that never closes", recent + notebook + "favorites = [\n\"/n/a.md\",\n\n", { 12, 11 }, 1, 1, false },
        { "not UTF-8", "journal_template = \"caf\xE9\"\ngrid_hidden = true\n" + recent + notebook, { 1 }, 1, 1, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // read has to refuse the text first. A text it could take would prove nothing about the
        // salvage.
        ASSERT_FALSE(read(c.text));
        auto salvaged = read_around_faults(c.text);
        EXPECT_EQ(salvaged.lines, c.lines);
        EXPECT_EQ(salvaged.read.settings.notebooks.size(), c.notebooks);
        EXPECT_EQ(salvaged.read.settings.recent.size(), c.recent);
        EXPECT_EQ(salvaged.read.settings.grid_hidden, c.grid_hidden);
    }
    // Past the lines it may set aside, nothing is read.
    std::string many;
    // The loop runs one past the limit, so the text has one more broken line than may be set
    // aside.
    for (std::size_t i = 0; i <= MAX_LINES_SET_ASIDE; ++i)
        many += "= =\n";
    // The notebook after the broken lines is sound, yet it is expected to be missing: the result
    // is all or nothing, and `lines` stays empty as well, so no partial loss is reported.
    auto const nothing = read_around_faults(many + notebook);
    EXPECT_TRUE(nothing.lines.empty());
    EXPECT_TRUE(nothing.read.settings.notebooks.empty());
}

TEST(SettingsRead, WrongTypeForEachKeyNamesWhatItTakes)
{
    struct Case {
        std::string_view key;
        char const* takes;
    };
    // One row for each key, in any order, as the walk looks its row up by name. The words are the
    // part of the message that follows "takes".
    Case const cases[] {
        { "notebook", "a text in quotes" },
        { "recent", "a list" },
        { "recent_cleared", "a table" },
        { "favorites", "a list" },
        { "sidebar_hidden", "true or false" },
        { "sidebar_width", "a number" },
        { "grid_hidden", "true or false" },
        { "hints_hidden", "true or false" },
        { "toolbar_hidden", "true or false" },
        { "minimap_hidden", "true or false" },
        { "sort", "a text in quotes" },
        { "theme", "a text in quotes" },
        { "app_icon_themed", "true or false" },
        { "reminders_off", "true or false" },
        { "reminded_on", "a text in quotes" },
        { "note_font", "a text in quotes" },
        { "node_shape", "a text in quotes" },
        { "line_style", "a text in quotes" },
        { "todos_folded", "true or false" },
        { "completed_folded", "true or false" },
        { "tags_folded", "true or false" },
        { "folded", "a list" },
        { "notebooks", "a list" },
        { "onboarded", "true or false" },
        { "journals", "a list" },
        { "date_format", "a text in quotes" },
        { "week_start", "a text in quotes" },
        { "journal_template", "a text in quotes" },
        { "last_version", "a text in quotes" },
    };
    // Counts the fields, so that the last check also finds a row whose key no longer exists. The
    // lookup inside the walk finds the opposite case, a field without a row.
    std::size_t walked = 0;
    fields::for_each([&](auto const& field) {
        SCOPED_TRACE(field.key);
        ++walked;
        auto c = std::find_if(std::begin(cases), std::end(cases), [&](Case const& c) { return c.key == field.key; });
        // A failed ASSERT returns from the lambda and not from the test, so the walk goes on with
        // the next field. It also keeps the code below from reading past the end of the table.
        ASSERT_NE(c, std::end(cases)) << "no case for this field";
        // A date without quotes is valid TOML but a value that no field takes, so a single text
        // form serves all the keys.
        auto text = fmt::format("{} = 1979-05-27\n", c->key);
        auto settings = read(text);
        ASSERT_TRUE(settings);
        ASSERT_EQ(settings->set_aside.size(), 1u);
        // The value starts after the key and " = ", and columns count from 1, hence the size plus
        // 4: for `sort` that is column 8.
        EXPECT_EQ(settings->set_aside[0].text(),
            fmt::format("line 1, column {}: `{}` takes {}, not 1979-05-27", c->key.size() + 4, c->key, c->takes));
        test::TempDir dir;
        test::write_file(dir / "config.toml", text);
        // The same text goes through a real file to show that load reports what read does. A wrong
        // value is no error of the file: `error` stays empty and the default record comes back.
        auto loaded = load(dir.path());
        EXPECT_FALSE(loaded.error);
        EXPECT_EQ(loaded.set_aside, settings->set_aside);
        EXPECT_EQ(loaded.settings, Settings {});
    });
    EXPECT_EQ(walked, std::size(cases));
}

// ---- Writing ----

TEST(SettingsRender, DefaultRecordPinned)
{
    // Some keys are missing here on purpose. Values that are unset, such as the notebook and the
    // sidebar width, and also `favorites`, `folded`, `journals`, `onboarded` and the empty journal
    // template are left out at their defaults, while `recent` and `notebooks` are written even
    // when empty. Reading treats a missing key as its default, so both ways come back the same.
    EXPECT_EQ(render(Settings {}),
        "recent = []\n"
        "sidebar_hidden = false\n"
        "grid_hidden = false\n"
        "hints_hidden = false\n"
        "toolbar_hidden = false\n"
        "minimap_hidden = false\n"
        "sort = \"modified\"\n"
        "theme = \"tokyo-night\"\n"
        "app_icon_themed = false\n"
        "reminders_off = false\n"
        "note_font = \"sans\"\n"
        "node_shape = \"underline\"\n"
        "line_style = \"curved\"\n"
        "todos_folded = false\n"
        "completed_folded = false\n"
        "tags_folded = false\n"
        "notebooks = []\n"
        "date_format = \"system\"\n"
        "week_start = \"system\"\n");
}

// Every field away from its default, so the pinned text shows how each one is written.
Settings full_record()
{
    Settings s;
    s.notebook = "D:\\Notes";
    // 1234567 ticks are 123456700 nanoseconds in the text. The second entry uses EPOCH, the value
    // that also stands for a path without a time, and is written in full as two zeros.
    s.recent = { { "/home/ann/Notes/Ideas.tovra", at(1765000000, 1234567) }, { "/home/ann/Notes/Plan.md", EPOCH } };
    s.recent_cleared = at(1764000000, 5);
    s.favorites = { "/home/ann/Notes/Ideas.tovra", "/home/ann/it's here.md" };
    s.sidebar_hidden = true;
    s.sidebar_width = 312.5f;
    s.grid_hidden = true;
    s.hints_hidden = true;
    s.toolbar_hidden = true;
    s.minimap_hidden = true;
    s.sort = SortOrder::Name;
    s.theme = 8;
    s.app_icon_themed = true;
    s.reminders_off = true;
    s.reminded_on = "2026-12-14";
    s.note_font = NoteFont::Serif;
    s.node_shape = map_style::NodeShape::Rounded;
    s.line_style = map_style::LineStyle::Angled;
    s.todos_folded = true;
    s.completed_folded = true;
    s.tags_folded = true;
    // Given as b and then a, but written a first: the field keeps its folders in order, whatever
    // the order of insertion.
    s.folded = { "/home/ann/Notes/b", "/home/ann/Notes/a" };
    // The double quotes in the second name make render choose single quotes for it.
    s.notebooks = { { "Notes", "/home/ann/Notes" }, { "Work \"2026\"", "/srv/work" } };
    s.onboarded = true;
    s.journals = { "/home/ann/Notes/Journal" };
    s.date_format = DateFormat::DayMonthYearDots;
    s.week_start = WeekStart::Monday;
    s.journal_template = "# {{date}}\n\n## Notes\n";
    s.last_version = "1.2.2";
    return s;
}

TEST(SettingsRender, FullRecordPinned)
{
    // Plain values come first and tables last, because in TOML a key after a table header belongs
    // to that table. So `recent`, which leads the default text as an empty list, moves behind
    // `last_version` once it has entries. A list with one entry stays on its line; the lists with
    // two put each entry on a line of its own.
    EXPECT_EQ(render(full_record()),
        "notebook = 'D:\\Notes'\n"
        "favorites = [\n"
        "    \"/home/ann/Notes/Ideas.tovra\",\n"
        "    \"/home/ann/it's here.md\",\n"
        "]\n"
        "sidebar_hidden = true\n"
        "sidebar_width = 312.5\n"
        "grid_hidden = true\n"
        "hints_hidden = true\n"
        "toolbar_hidden = true\n"
        "minimap_hidden = true\n"
        "sort = \"name\"\n"
        "theme = \"nord\"\n"
        "app_icon_themed = true\n"
        "reminders_off = true\n"
        "reminded_on = \"2026-12-14\"\n"
        "note_font = \"serif\"\n"
        "node_shape = \"rounded\"\n"
        "line_style = \"angled\"\n"
        "todos_folded = true\n"
        "completed_folded = true\n"
        "tags_folded = true\n"
        "folded = [\n"
        "    \"/home/ann/Notes/a\",\n"
        "    \"/home/ann/Notes/b\",\n"
        "]\n"
        "onboarded = true\n"
        "journals = [\"/home/ann/Notes/Journal\"]\n"
        "date_format = \"day-month-year-dots\"\n"
        "week_start = \"monday\"\n"
        "journal_template = \"\"\"\n"
        "# {{date}}\n"
        "\n"
        "## Notes\n"
        "\"\"\"\n"
        "last_version = \"1.2.2\"\n"
        "\n"
        "[[recent]]\n"
        "path = \"/home/ann/Notes/Ideas.tovra\"\n"
        "\n"
        "[recent.opened]\n"
        "secs_since_epoch = 1765000000\n"
        "nanos_since_epoch = 123456700\n"
        "\n"
        "[[recent]]\n"
        "path = \"/home/ann/Notes/Plan.md\"\n"
        "\n"
        "[recent.opened]\n"
        "secs_since_epoch = 0\n"
        "nanos_since_epoch = 0\n"
        "\n"
        "[recent_cleared]\n"
        "secs_since_epoch = 1764000000\n"
        "nanos_since_epoch = 500\n"
        "\n"
        "[[notebooks]]\n"
        "name = \"Notes\"\n"
        "path = \"/home/ann/Notes\"\n"
        "\n"
        "[[notebooks]]\n"
        "name = 'Work \"2026\"'\n"
        "path = \"/srv/work\"\n");
}

// Fails the calling test if the rendered text cannot be read or if anything in it is set aside,
// and then returns a default record so that the caller can go on. The check is an EXPECT because
// an ASSERT returns without a value and does not compile in a function that returns one.
Settings round_trip(Settings const& settings)
{
    auto back = read(render(settings));
    EXPECT_TRUE(back && back->set_aside.empty()) << render(settings);
    return back ? back->settings : Settings {};
}

TEST(SettingsRender, WriteThenReadGivesTheRecordBack)
{
    EXPECT_EQ(round_trip(Settings {}), Settings {});
    EXPECT_EQ(round_trip(full_record()), full_record());
}

TEST(SettingsFields, DefaultsAreTheRecordsDefaults)
{
    // A default is stated twice, in the record and in the list of fields, and the two have to
    // agree. If they differed, a value could be taken for the default by one side and not by the
    // other.
    Settings const record;
    fields::for_each([&](auto const& field) {
        SCOPED_TRACE(field.key);
        EXPECT_TRUE(record.*field.member == field.fallback);
    });
}

// Each field on its own, at the value of the record that sets them all.
TEST(SettingsFields, EachFieldReadsBackWhatIsWritten)
{
    auto const full = full_record();
    fields::for_each([&](auto const& field) {
        SCOPED_TRACE(field.key);
        Settings one;
        // Just this field is moved away from its default, so a field that is read or written
        // properly only beside others is found. The next check keeps full_record honest: a new
        // field that it does not set fails here.
        one.*field.member = full.*field.member;
        EXPECT_FALSE(one.*field.member == field.fallback) << "the full record leaves this field at its default";
        EXPECT_TRUE(round_trip(one).*field.member == one.*field.member) << render(one);
    });
}

TEST(SettingsRender, EveryEnumWordReadsBack)
{
    // One record serves all the loops, so fields tried earlier keep their last value while the
    // later ones change. Each check looks at its own field alone.
    Settings s;
    // The index over the words is cast to the enum, which takes the enum to count from 0 without
    // gaps. The other enum loops below rely on the same.
    for (std::size_t i = 0; i < SORT_ORDER_KEYS.size(); ++i) {
        s.sort = SortOrder(i);
        EXPECT_EQ(round_trip(s).sort, s.sort);
    }
    for (theme::ThemeId id = 0; id < theme::COUNT; ++id) {
        s.theme = id;
        EXPECT_EQ(round_trip(s).theme, id);
    }
    for (std::size_t i = 0; i < NOTE_FONT_KEYS.size(); ++i) {
        s.note_font = NoteFont(i);
        EXPECT_EQ(round_trip(s).note_font, s.note_font);
    }
    for (std::size_t i = 0; i < map_style::NODE_SHAPE_WORDS.size(); ++i) {
        s.node_shape = map_style::NodeShape(i);
        EXPECT_EQ(round_trip(s).node_shape, s.node_shape);
    }
    for (std::size_t i = 0; i < map_style::LINE_STYLE_WORDS.size(); ++i) {
        s.line_style = map_style::LineStyle(i);
        EXPECT_EQ(round_trip(s).line_style, s.line_style);
    }
    for (std::size_t i = 0; i < DATE_FORMAT_KEYS.size(); ++i) {
        s.date_format = DateFormat(i);
        EXPECT_EQ(round_trip(s).date_format, s.date_format);
    }
    for (std::size_t i = 0; i < WEEK_START_KEYS.size(); ++i) {
        s.week_start = WeekStart(i);
        EXPECT_EQ(round_trip(s).week_start, s.week_start);
    }
}

// The value line of a text: the journal template is the last key of a record
// that holds nothing else.
std::string rendered_text(std::string const& text)
{
    // The text must be one that render writes. An empty one is the default and one that is not
    // UTF-8 cannot be written; both are left out, and the search below would find nothing.
    Settings settings;
    settings.journal_template = text;
    auto out = render(settings);
    auto start = out.find("journal_template = ");
    // "journal_template = " has 19 characters, and the 20th one taken off the length is the line
    // feed that ends the output. What is left is the value with its quotes.
    return out.substr(start + 19, out.size() - start - 20);
}

TEST(SettingsRender, StringsTakeTheFirstFormThatFits)
{
    struct Case {
        char const* name;
        std::string text;
        // A text with line feeds gets a line break right after its opening quotes. TOML drops that
        // one break when reading, so the value does not gain an empty first line.
        char const* written;
    };
    // The forms are tried from the simplest on: double quotes, single quotes, three double quotes,
    // three single quotes, and escapes when none of these can hold the text as it is. A backslash
    // alone moves the text to single quotes; an apostrophe beside double quotes moves it to three
    // double quotes; a backslash on top of both moves it to three single quotes. A carriage return
    // is escaped, while the line feed after it stays a real line break.
    Case const cases[] {
        { "plain", "plain", R"("plain")" },
        { "tab escaped in a basic string", "a\tb", R"("a\tb")" },
        { "backslash", "C:\\Notes", R"('C:\Notes')" },
        { "double quote", "say \"hi\"", R"('say "hi"')" },
        { "both quotes", "it's \"x\"", R"("""it's "x"""")" },
        { "both quotes at both ends", "\"it's\"\"", R"(""""it's""""")" },
        { "both quotes and a backslash", "it's \\ \"x\"", R"('''it's \ "x"''')" },
        { "both quotes, a backslash and a closing quote", "'\\\"'", R"(''''\"'''')" },
        { "line feeds", "one\ntwo", "\"\"\"\none\ntwo\"\"\"" },
        { "line feeds and a run of quotes", "x\"\"\"\ny", "'''\nx\"\"\"\ny'''" },
        { "carriage returns", "a\r\nb\r\n", "\"\"\"\na\\r\nb\\r\n\"\"\"" },
        { "three quotes of each kind", "''' \\ \"", R"("''' \\ \"")" },
        { "quotes escaped from the third in a row", "\"\"\"\"'''\n\\", "\"\"\"\n\"\"\\\"\"'''\n\\\\\"\"\"" },
        { "control characters", "\x01\x7F\u0085\u00e9", R"("\u0001\u007F\u0085é")" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rendered_text(c.text), c.written);
        Settings settings;
        settings.journal_template = c.text;
        // The written form also has to read back to the same text, so a row with a wrong
        // expectation cannot pass merely because render agrees with it.
        EXPECT_EQ(round_trip(settings).journal_template, c.text);
    }
}

TEST(SettingsRender, WidthIsTheShortestPlainDecimal)
{
    struct Case {
        float width;
        char const* written;
    };
    // The digits are the fewest that give the same float back: 0.1f is written as 0.1, not with
    // the longer digits of its exact value. Small and large widths are spelled out without an
    // exponent, so 1e-7f becomes 0.0000001. A whole number keeps ".0", so that TOML sees a float.
    // 1.5e-45f is stored as the smallest positive float, for which a single 1 in the 45th place is
    // enough.
    Case const cases[] {
        { 280.0f, "280.0" },
        { 312.5f, "312.5" },
        { 0.0f, "0.0" },
        { -0.0f, "-0.0" },
        { 0.1f, "0.1" },
        { 1e-7f, "0.0000001" },
        { 3e10f, "30000000000.0" },
        { 1.5e-45f, "0.000000000000000000000000000000000000000000001" },
        { 3.4028235e38f, "340282350000000000000000000000000000000.0" },
        { -16777216.0f, "-16777216.0" },
        { std::numeric_limits<float>::infinity(), "inf" },
        { -std::numeric_limits<float>::infinity(), "-inf" },
        { std::numeric_limits<float>::quiet_NaN(), "nan" },
        { -std::numeric_limits<float>::quiet_NaN(), "-nan" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.written);
        Settings settings;
        settings.sidebar_width = c.width;
        auto out = render(settings);
        // The line feeds on both sides make the whole line match. Without the last one, "0.1"
        // would also be found in a longer number that begins the same way.
        EXPECT_NE(out.find(fmt::format("\nsidebar_width = {}\n", c.written)), std::string::npos) << out;
        auto back = read(out);
        ASSERT_TRUE(back && back->settings.sidebar_width) << out;
        auto const width = *back->settings.sidebar_width;
        // NaN is not equal even to itself, so it needs its own check. Its sign is covered by the
        // text, "nan" or "-nan".
        if (std::isnan(c.width)) {
            EXPECT_TRUE(std::isnan(width));
        } else {
            EXPECT_EQ(width, c.width);
            // 0.0 and -0.0 compare equal, so the sign has to be checked separately.
            EXPECT_EQ(std::signbit(width), std::signbit(c.width));
        }
    }
}

TEST(SettingsRender, ValueThatCannotBeWrittenIsLeftOutAndTheRestWritten)
{
    // The byte E9 opens a longer UTF-8 sequence that does not follow here, so the path is not
    // UTF-8. It can still be a file name on systems where names are plain bytes.
    fs::path const broken = "/n/caf\xE9";
    struct Case {
        char const* name;
        std::function<void(Settings&)> given;
        std::function<void(Settings&)> written;
    };
    Case const cases[] {
        { "beside values that can be written",
            [&](Settings& s) {
                s.notebook = broken;
                // The last entry is dated one second before 1970, and the file counts seconds from
                // 0 up, so that entry alone is dropped.
                s.recent = { { "/n/a.md", at(3) }, { broken, at(4) }, { "/n/b.md", at(-1) } };
                // Also before 1970. The field holds a single time, so the key is left out and
                // reads back as unset.
                s.recent_cleared = at(-5);
                s.favorites = { broken, "/n/a.md" };
                s.folded = { broken };
                // The second notebook has a path that is not UTF-8 and stays; the third has such a
                // name and goes. Names have no second form that keeps their bytes, as paths do.
                s.notebooks = { { "Notes", "/n" }, { "Broken", broken }, { "caf\xE9", "/m" } };
                s.journals = { broken, broken };
                s.journal_template = "caf\xE9";
                s.theme = 3;
            },
            [&](Settings& s) {
                // Every path keeps its bytes; only the entry of a time before 1970 and
                // the texts that are not UTF-8 go.
                s.notebook = broken;
                s.recent = { { "/n/a.md", at(3) }, { broken, at(4) } };
                s.favorites = { broken, "/n/a.md" };
                s.folded = { broken };
                s.notebooks = { { "Notes", "/n" }, { "Broken", broken } };
                s.journals = { broken, broken };
                s.theme = 3;
            } },
        { "nothing left in any list or text",
            [&](Settings& s) {
                // The only entry of each list is one that cannot be written, so the lists end up
                // empty and the result is the same text as for a default record.
                s.recent = { { "/n/a.md", at(-4) } };
                s.notebooks = { { "caf\xE9", "/m" } };
                s.reminded_on = "caf\xE9";
                s.last_version = "\xFF";
            },
            [](Settings&) {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Settings given;
        c.given(given);
        Settings expected;
        c.written(expected);
        // Comparing the two texts shows that a dropped value leaves no trace, such as an empty
        // entry or a key without a value. Reading back then shows that the rest survived.
        EXPECT_EQ(render(given), render(expected));
        EXPECT_EQ(round_trip(given), expected);
    }
}

// Every path the file keeps reaches it and comes back byte for byte, a row per key
// that keeps paths: a name that is not UTF-8 keeps its bytes in "path_bytes" beside the
// path as it shows, which is all an older reader takes from a table (it then names no
// file). A bare string stays the form of every path that is UTF-8.
TEST(SettingsRender, EveryPathOfAnyBytesReadsBack)
{
    struct Shape {
        char const* name;
        fs::path path;
        char const* shown;
        // The path with each byte that is not UTF-8 written as a percent sign and two hex digits.
        char const* bytes; // none: the path is UTF-8
    };
    // E9 becomes "%E9". A percent sign in the name must then be written as "%25", or decoding
    // would take it for the start of a code; in a path that is UTF-8 it stays as it is, since no
    // codes are used there. In "\xC3(" the first byte asks for a continuation that "(" is not, so
    // that byte alone is replaced and the bracket stays. Line feeds and tabs are not encoded.
    Shape const shapes[] {
        { "UTF-8", "/n/Caf\u00e9.md", "/n/Caf\u00e9.md", nullptr },
        { "UTF-8 with a percent sign and a newline", "/n/100% a\nb.md", "/n/100% a\nb.md", nullptr },
        { "Latin-1", "/n/Caf\xE9.md", "/n/Caf\uFFFD.md", "/n/Caf%E9.md" },
        { "a percent sign beside it", "/n/100% \xFF.md", "/n/100% \uFFFD.md", "/n/100%25 %FF.md" },
        { "a folder not UTF-8", "/n/\xC3(/a.md", "/n/\uFFFD(/a.md", "/n/%C3(/a.md" },
        { "a newline and a tab", "/n/a\nb\tc\xE9.md", "/n/a\nb\tc\uFFFD.md", "/n/a\nb\tc%E9.md" },
    };
    using Node = toml::node const*;
    // Gives null for a key that is missing, is no list or has no entries, so the caller can report
    // the text and need not read an entry that is not there.
    auto first = [](toml::table const& t, char const* key) -> Node {
        auto const* list = t[key].as_array();
        return list && !list->empty() ? list->get(0) : nullptr;
    };
    struct Road {
        char const* name;
        std::function<void(Settings&, fs::path const&)> put;
        // Gives nothing when the list has the wrong length or when the neighbour was lost or
        // moved, so damage to the other entry fails as well.
        std::function<std::optional<fs::path>(Settings const&)> got;
        // Where the file keeps the path: a string, or a table with "path".
        std::function<Node(toml::table const&)> kept;
    };
    Road const roads[] {
        { "recent",
            [](Settings& s, fs::path const& p) { s.recent = { { p, at(5) }, { "/n/b.md", at(4) } }; },
            [](Settings const& s) { return s.recent.size() == 2 && s.recent[1].path == "/n/b.md" ? std::optional(s.recent[0].path) : std::nullopt; },
            [&](toml::table const& t) { return first(t, "recent"); } },
        { "notebooks",
            [](Settings& s, fs::path const& p) { s.notebooks = { { "Notes", p } }; },
            [](Settings const& s) { return s.notebooks.size() == 1 ? std::optional(s.notebooks[0].path) : std::nullopt; },
            [&](toml::table const& t) { return first(t, "notebooks"); } },
        { "notebook",
            [](Settings& s, fs::path const& p) { s.notebook = p; },
            [](Settings const& s) { return s.notebook; },
            [](toml::table const& t) { return t.get("notebook"); } },
        { "favorites",
            [](Settings& s, fs::path const& p) { s.favorites = { p, "/n/b.md" }; },
            [](Settings const& s) { return s.favorites.size() == 2 && s.favorites[1] == "/n/b.md" ? std::optional(s.favorites[0]) : std::nullopt; },
            [&](toml::table const& t) { return first(t, "favorites"); } },
        { "folded",
            [](Settings& s, fs::path const& p) { s.folded = { p }; },
            [](Settings const& s) { return s.folded.size() == 1 ? std::optional(*s.folded.begin()) : std::nullopt; },
            [&](toml::table const& t) { return first(t, "folded"); } },
        { "journals",
            [](Settings& s, fs::path const& p) { s.journals = { p }; },
            [](Settings const& s) { return s.journals.size() == 1 ? std::optional(s.journals[0]) : std::nullopt; },
            [&](toml::table const& t) { return first(t, "journals"); } },
    };
    // Each shape of path goes through each key that holds paths: six by six, 36 records.
    for (auto const& road : roads)
        for (auto const& c : shapes) {
            SCOPED_TRACE(fmt::format("{}, {}", road.name, c.name));
            Settings given;
            road.put(given, c.path);
            auto const text = render(given);
            auto back = read(text);
            ASSERT_TRUE(back) << text;
            EXPECT_TRUE(back->set_aside.empty()) << text;
            auto const path = road.got(back->settings);
            ASSERT_TRUE(path) << text;
            // The native strings are compared because == on paths goes by components and would
            // accept a different run of separators.
            EXPECT_EQ(path->native(), c.path.native()) << text;
            EXPECT_EQ(back->settings, given);
            // Parsed once more with the TOML library alone, to see how the path is stored. A
            // reader and a writer that made the same mistake would still agree with each other.
            auto const table = toml::parse(text);
            Node kept = road.kept(table);
            ASSERT_TRUE(kept) << text;
            // Null when the path is a bare string. Entries of `recent` and `notebooks` are tables
            // in any case; for the other keys a table appears just when the bytes have to be kept.
            auto const* entry = kept->as_table();
            EXPECT_EQ(entry ? (*entry)["path"].value<std::string>() : kept->value<std::string>(), std::string(c.shown)) << text;
            // A path that is UTF-8 must not have "path_bytes" at all, and one that is not must
            // have exactly the encoded form.
            EXPECT_EQ(entry ? (*entry)["path_bytes"].value<std::string>() : std::nullopt,
                c.bytes ? std::optional<std::string>(c.bytes) : std::nullopt)
                << text;
        }
    // Bytes that name no path (a NUL), or a table with more than a path, set the entry
    // aside, and the others are read.
    auto const faulty = read("favorites = [{ path = \"/a\", path_bytes = \"/a%00\" }, { path = \"/c\", open = true }, \"/b.md\"]\n"
                             "[[recent]]\npath = \"/a\"\npath_bytes = \"/a%00\"\nopened = [1, 0]\n"
                             "[[recent]]\npath = \"/b.md\"\nopened = [2, 0]\n"
                             "[[notebooks]]\nname = \"A\"\npath = \"/a\"\npath_bytes = \"/a%00\"\n"
                             "[[notebooks]]\nname = \"B\"\npath = \"/b\"\n");
    ASSERT_TRUE(faulty);
    // Two favorites, one recent file and one notebook. A favorite's table may hold nothing beside
    // the path, so `open` sets it aside, whereas a recent entry with an extra key is still read,
    // as an earlier case shows.
    EXPECT_EQ(faulty->set_aside.size(), 4u);
    EXPECT_EQ(faulty->settings.favorites, (std::vector<fs::path> { "/b.md" }));
    EXPECT_EQ(faulty->settings.recent, (std::vector<Recent> { { "/b.md", at(2) } }));
    EXPECT_EQ(faulty->settings.notebooks, (std::vector<Notebook> { { "B", "/b" } }));
}

// ---- The file ----

TEST(SettingsFile, MissingFolderOrFileGivesTheDefaultsSilently)
{
    test::TempDir dir;
    // No folder at all, a folder that does not exist, and a folder without the file. All three are
    // what a first start can look like, so none of them is reported as an error.
    for (auto const& folder : { std::optional<fs::path>(), std::optional<fs::path>(dir / "none"),
             std::optional<fs::path>(dir.path()) }) {
        auto loaded = load(folder);
        EXPECT_EQ(loaded.settings, Settings {});
        EXPECT_FALSE(loaded.error);
    }
}

TEST(SettingsFile, SaveThenLoadGivesTheRecordBack)
{
    test::TempDir dir;
    // Neither of the two nested folders exists yet, so save has to create both.
    auto folder = dir / "config" / "Tovra";
    auto saved = save(begin_save(full_record(), folder));
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, SaveStatus::Written);
    EXPECT_EQ(slurp(folder / "config.toml"), render(full_record()));
    auto loaded = load(folder);
    EXPECT_FALSE(loaded.error);
    EXPECT_EQ(loaded.settings, full_record());
    // Having no folder is an outcome and not a failure: the result holds a value, with a status
    // that says nothing was written.
    EXPECT_EQ(*save(begin_save(full_record(), std::nullopt)), SaveStatus::NoFolder);
}

TEST(SettingsFile, UnreadableFileIsKeptBesideBeforeTheFirstSave)
{
    test::TempDir dir;
    // The text is valid TOML and just the theme is wrong, as the words are matched with their
    // case. The notebook is read, but the first save would overwrite the user's line, so the file
    // counts as worth keeping.
    std::string const broken = "notebooks = [{ name = \"Notes\", path = \"/n\" }]\ntheme = \"Nord\"\n";
    test::write_file(dir / "config.toml", broken);
    // Takes the first backup name, so the new copy has to move on to "config.toml 2.bak" and leave
    // this one alone.
    test::write_file(dir / "config.toml.bak", "an older copy");

    auto loaded = load(dir.path());
    EXPECT_EQ(loaded.settings.notebooks, (std::vector<Notebook> { { "Notes", "/n" } }));
    EXPECT_FALSE(loaded.error);
    ASSERT_EQ(loaded.set_aside.size(), 1u);
    EXPECT_EQ(loaded.set_aside[0].position, (Position { 2, 9 }));
    // Kept at once, under the first free name, so the report can say where.
    EXPECT_EQ(loaded.kept, std::optional(dir / "config.toml 2.bak"));
    EXPECT_EQ(slurp(dir / "config.toml 2.bak"), broken);

    Settings first;
    first.last_version = "1.2.2";
    ASSERT_TRUE(save(begin_save(first, dir.path())));
    // Saving touches neither the older copy nor the one that load made, and the faulty text is
    // gone from config.toml itself.
    EXPECT_EQ(slurp(dir / "config.toml.bak"), "an older copy");
    EXPECT_EQ(slurp(dir / "config.toml 2.bak"), broken);
    EXPECT_EQ(slurp(dir / "config.toml"), render(first));

    // Only what boot could not take is kept; later saves replace the file as usual.
    Settings second = first;
    second.theme = 8;
    ASSERT_TRUE(save(begin_save(second, dir.path())));
    EXPECT_FALSE(fs::exists(dir / "config.toml 3.bak"));
    EXPECT_EQ(slurp(dir / "config.toml"), render(second));
}

TEST(SettingsFile, UnreadableFileBehindALinkIsKeptAsItsContent)
{
    test::TempDir dir;
    fs::create_directory(dir / "dotfiles");
    // A key defined twice makes the whole text invalid, so load reports an error here and not a
    // key set aside.
    test::write_file(dir / "dotfiles" / "tovra.toml", "theme = 'nord'\ntheme = 'nord'\n");
    fs::create_symlink(dir / "dotfiles" / "tovra.toml", dir / "config.toml");
    ASSERT_TRUE(load(dir.path()).error);

    ASSERT_TRUE(save(begin_save(Settings {}, dir.path())));
    // The copy must be a file of its own. A second link to the same target would show the new
    // settings as soon as the save below has written through it, and the user's text would be
    // lost.
    EXPECT_FALSE(fs::is_symlink(dir / "config.toml.bak"));
    EXPECT_EQ(slurp(dir / "config.toml.bak"), "theme = 'nord'\ntheme = 'nord'\n");
    // The save replaces the content of the target and not the link, so a config kept in another
    // folder stays connected.
    EXPECT_TRUE(fs::is_symlink(dir / "config.toml"));
    EXPECT_EQ(slurp(dir / "dotfiles" / "tovra.toml"), render(Settings {}));
}

TEST(SettingsFile, NothingIsWrittenWhenTheUnreadableFileCannotBeKept)
{
    test::TempDir dir;
    test::write_file(dir / "config.toml", "theme = ");
    // Every backup name is taken by a folder, so neither a link nor a copy can be made.
    fs::create_directory(dir / "config.toml.bak");
    // Together with the name without a number this blocks 100 names, from "config.toml.bak" to
    // "config.toml 100.bak". It relies on the numbering stopping there; with more names to try, a
    // copy could be made and the test would fail.
    for (int number = 2; number <= 100; ++number)
        fs::create_directory(dir / fmt::format("config.toml {}.bak", number));
    auto loaded = load(dir.path());
    ASSERT_TRUE(loaded.error);
    EXPECT_FALSE(loaded.kept);

    // With no copy, writing would destroy the one text the user has. The save therefore fails and
    // the file keeps its content.
    EXPECT_FALSE(save(begin_save(Settings {}, dir.path())));
    EXPECT_EQ(slurp(dir / "config.toml"), "theme = ");
}

TEST(SettingsFile, LaterSaveWinsWhicheverRunsFirst)
{
    test::TempDir dir;
    Settings older;
    older.theme = 1;
    Settings newer;
    newer.theme = 2;
    // The order of the begin_save calls fixes the order of the writes, before any thread runs.
    // Each job carries its own turn, and just the earliest one is current.
    auto first = begin_save(older, dir.path());
    auto second = begin_save(newer, dir.path());
    EXPECT_TRUE(first.turn.is_current());
    EXPECT_FALSE(second.turn.is_current());
    // The later save waits for the earlier one's turn, however the threads are scheduled.
    std::thread later([job = std::move(second)]() mutable { ASSERT_TRUE(save(std::move(job))); });
    ASSERT_TRUE(save(std::move(first)));
    // Joined after the first save has run, because the thread waits for that turn. The file is
    // read once both saves are done, so it has to hold the newer record.
    later.join();
    EXPECT_EQ(slurp(dir / "config.toml"), render(newer));
}

}
