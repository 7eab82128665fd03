#include "fuzzy/fuzzy.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace fuzzy;

TEST(FuzzyScore, Scores)
{
    struct Case {
        std::string_view query;
        std::string label;
        bool matched;
        std::int32_t score;
    };
    Case const cases[] = {
        { "nm", "new map", true, 15 },
        { "map", "new map", true, 17 },
        // The greedy walk takes the first "m" and never tries the later "map".
        { "map", "mind map", true, 11 },
        { "ab", "a-b", true, 17 },
        { "ab", "ab", true, 15 },
        { "e", "save", true, -2 },
        { "q", std::string(14, 'a') + "q", true, -9 },
        { "x", "save", false, 0 },
        { "", "anything", true, 0 },
        { "", "", true, 0 },
        { "a", "", false, 0 },
        { "saves", "save", false, 0 },
        // Matching is exact: callers lower-case both sides.
        { "S", "save", false, 0 },
        // Letters and numbers beyond ASCII are word characters; gaps count characters.
        { "b", "éb", true, 1 - 1 },
        { "b", "²b", true, 1 - 1 },
        { "b", "—b", true, 9 - 1 },
        { "é", "café", true, 1 - 3 },
        // Letters compare as the finds compare them: canonically equal forms alike, a
        // query without accents finding letters with them, and controls passed over.
        { "cafe", "caf\u00E9 au lait", true, 9 + 6 + 6 + 6 },
        { "cafe", "cafe\u0301 au lait", true, 9 + 6 + 6 + 6 },
        { "caf\u00E9", "cafe\u0301", true, 9 + 6 + 6 + 6 },
        { "cafe\u0301", "caf\u00E9", true, 9 + 6 + 6 + 6 },
        { "caf\u00E9", "cafe", false, 0 },
        { "resume", "r\u00E9sum\u00E9 nfd", true, 9 + 5 * 6 },
        { "\u0645\u0631\u062D\u0628\u0627", "\u0645\u064E\u0631\u0652\u062D\u064E\u0628\u064B\u0627", true, 9 + 4 * 6 },
        { "ctrlchar", "ctrl\x01" "charc1", true, 9 + 7 * 6 },
        // Typed ASCII stand-ins find the typographic marks a title shows.
        { "import...", "import…", true, 73 },
        { "…", "a...", true, 28 },
        { "...", "wait…", true, 25 },
        { "don't", "don’t", true, 41 },
        { "\"a\"", "“a”", true, 29 },
        { "'", "\"", false, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " in " + c.label);
        auto result = fuzzy::fuzzy_score(fuzzy::query_chars(c.query), c.label);
        EXPECT_EQ(result.matched, c.matched);
        if (c.matched) {
            EXPECT_EQ(result.score, c.score);
        }
    }
}

TEST(FuzzySortMatches, BestFirstAndStable)
{
    std::vector<fuzzy::FuzzyMatch> matches = { { 3, 0 }, { 7, 1 }, { 3, 2 }, { -2, 3 }, { 7, 4 } };
    fuzzy::sort_matches(matches);
    std::vector<std::size_t> order;
    for (auto const& m : matches)
        order.push_back(m.index);
    EXPECT_EQ(order, (std::vector<std::size_t> { 1, 4, 0, 2, 3 }));
}

namespace {

FilterList list_of(std::vector<std::string> titles)
{
    auto entries = std::make_shared<std::vector<FilterEntry>>();
    for (auto& title : titles) {
        std::string key = title;
        for (auto& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        entries->push_back({ title, key });
    }
    FilterList list;
    list.entries = std::move(entries);
    return list;
}

}

TEST(FuzzyRankMatches, TrimsLowerCasesAndOffersTheQuery)
{
    auto list = list_of({ "Planning", "Plan", "Other plans", "Xylophone" });
    list.selected = 3;
    fuzzy::rank_matches(list, "  Plan ");
    EXPECT_EQ(list.query, "  Plan ");
    EXPECT_EQ(list.selected, 0u);
    // "plan" scores 27 at the start of "planning" and "plan", 21 after a space.
    std::vector<fuzzy::FilterRow> const expected = { FilterRow::item(0), FilterRow::item(1), FilterRow::item(2) };
    EXPECT_EQ(list.rows, expected);

    rank_matches(list, "PLANS");
    EXPECT_EQ(list.rows, (std::vector<FilterRow> { FilterRow::item(2), FilterRow::query() }));

    rank_matches(list, "zz");
    EXPECT_EQ(list.rows, (std::vector<FilterRow> { FilterRow::query() }));
}

TEST(FuzzyRankMatches, BlankQueryKeepsEveryEntryInOrder)
{
    auto list = list_of({ "b", "a", "c" });
    for (std::string_view blank : { "", "   ", "\u00a0" }) {
        fuzzy::rank_matches(list, blank);
        EXPECT_EQ(list.rows, (std::vector<fuzzy::FilterRow> { FilterRow::item(0), FilterRow::item(1), FilterRow::item(2) }));
    }
}

TEST(FuzzyRankMatches, QueryRowOnlyWhenNoKeyIsExactlyTheText)
{
    auto list = list_of({ "Plan", "Planning" });
    fuzzy::rank_matches(list, "plan");
    EXPECT_EQ(list.rows, (std::vector<fuzzy::FilterRow> { FilterRow::item(0), FilterRow::item(1) }));
    rank_matches(list, "Ünïcode");
    EXPECT_EQ(list.rows, (std::vector<fuzzy::FilterRow> { FilterRow::query() }));
}

TEST(FuzzyRankMatches, TheLabelTellsEntriesOfOneTitleApart)
{
    fuzzy::FilterList list;
    list.entries = std::make_shared<std::vector<fuzzy::FilterEntry> const>(std::vector<FilterEntry> {
        { "Plan", "plan", "Work", "work", 1 }, { "Plan", "plan", "Home", "home", 1 }, { "Ideas", "ideas", "Work", "work", 1 } });
    fuzzy::rank_matches(list, "home");
    EXPECT_EQ(list.rows, (std::vector<fuzzy::FilterRow> { FilterRow::item(1), FilterRow::query() }));
    rank_matches(list, "plan");
    EXPECT_EQ(list.rows, (std::vector<fuzzy::FilterRow> { FilterRow::item(0), FilterRow::item(1) })) << "a title match needs no new row";
    // The query goes on from the title into the folder's words.
    rank_matches(list, "plan ho");
    EXPECT_EQ(list.rows, (std::vector<fuzzy::FilterRow> { FilterRow::item(1), FilterRow::query() }));
}

TEST(FuzzyScore, ReadsOnFromTheLabelIntoWhatFollowsAfterASpace)
{
    auto const query = fuzzy::query_chars("seo he");
    auto const alone = fuzzy::fuzzy_score(query, "seo");
    EXPECT_FALSE(alone.matched);
    auto const after = fuzzy::fuzzy_score(query, "seo", "he/docs");
    ASSERT_TRUE(after.matched);
    // The space meets the one between them: "seo" 9+6+6, " " 1+5, "h" 9+5, "e" 1+5.
    EXPECT_EQ(after.score, 47);
    EXPECT_EQ(fuzzy::fuzzy_score(fuzzy::query_chars("seo"), "seo", "he").score, fuzzy::fuzzy_score(fuzzy::query_chars("seo"), "seo").score)
        << "a query the label holds scores as before";
}
