#include "fuzzy/fuzzy.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace fuzzy;

// The rule each score follows: every hit of a query character gains `word_start` where
// a word starts (the label's start, or after a character that is neither a letter nor a
// number), else `inner`; `adjacent` more right after the last hit; less the characters
// skipped before it (since the last hit, or the label's start), at most ten.
constexpr std::int32_t word_start = 9;
constexpr std::int32_t inner = 1;
constexpr std::int32_t adjacent = 5;
constexpr std::int32_t skipped(std::int32_t characters) { return -std::min(characters, 10); }
// A hit right after the last one, inside a word.
constexpr std::int32_t next_letter = inner + adjacent;

TEST(FuzzyScore, Scores)
{
    struct Case {
        std::string_view query;
        std::string label;
        bool matched;
        std::int32_t score;
    };
    Case const cases[] = {
        { "nm", "new map", true, word_start + word_start + skipped(3) },
        { "map", "new map", true, word_start + skipped(4) + next_letter + next_letter },
        // The greedy walk takes the first "m" and never tries the later "map".
        { "map", "mind map", true, word_start + inner + skipped(5) + next_letter },
        { "ab", "a-b", true, word_start + word_start + skipped(1) },
        { "ab", "ab", true, word_start + next_letter },
        { "e", "save", true, inner + skipped(3) },
        { "q", std::string(14, 'a') + "q", true, inner + skipped(14) },
        { "x", "save", false, 0 },
        { "", "anything", true, 0 },
        { "", "", true, 0 },
        { "a", "", false, 0 },
        { "saves", "save", false, 0 },
        // Matching is exact: callers lower-case both sides.
        { "S", "save", false, 0 },
        // Letters and numbers beyond ASCII are word characters; gaps count characters.
        { "b", "éb", true, inner + skipped(1) },
        { "b", "²b", true, inner + skipped(1) },
        { "b", "—b", true, word_start + skipped(1) },
        { "é", "café", true, inner + skipped(3) },
        // Letters compare as the finds compare them: canonically equal forms alike, a
        // query without accents finding letters with them, and controls passed over;
        // an accent is no character of its own to count.
        { "cafe", "café au lait", true, word_start + 3 * next_letter },
        { "cafe", "café au lait", true, word_start + 3 * next_letter },
        { "café", "café", true, word_start + 3 * next_letter },
        { "café", "café", true, word_start + 3 * next_letter },
        { "café", "cafe", false, 0 },
        { "resume", "résumé nfd", true, word_start + 5 * next_letter },
        { "مرحبا", "مَرْحَبًا", true, word_start + 4 * next_letter },
        { "ctrlchar", "ctrl\x01" "charc1", true, word_start + 7 * next_letter },
        // Typed ASCII stand-ins find the typographic marks a title shows: an ellipsis reads
        // as three dots on both sides, a dot after a dot starting a word.
        { "import...", "import…", true, word_start + 5 * next_letter + next_letter + 2 * (word_start + adjacent) },
        { "…", "a...", true, inner + skipped(1) + 2 * (word_start + adjacent) },
        { "...", "wait…", true, inner + skipped(4) + 2 * (word_start + adjacent) },
        // A straight quote finds the curly ones as well as itself.
        { "don't", "don’t", true, word_start + 3 * next_letter + (word_start + adjacent) },
        { "\"a\"", "“a”", true, word_start + (word_start + adjacent) + next_letter },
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
    using enum fuzzy::Closeness;
    auto scored = [](std::int32_t score, fuzzy::Closeness closeness = Scattered) { return fuzzy::Score { true, score, closeness }; };
    std::vector<fuzzy::FuzzyMatch> matches = { { scored(3), 0 }, { scored(7), 1 }, { scored(3), 2 }, { scored(-2), 3 }, { scored(7), 4 },
        { scored(-5, Start), 5 }, { scored(-9, Whole), 6 }, { scored(1, Start), 7 } };
    fuzzy::sort_matches(matches);
    std::vector<std::size_t> order;
    for (auto const& m : matches)
        order.push_back(m.index);
    // The whole name typed first, then the names it begins, each by score.
    EXPECT_EQ(order, (std::vector<std::size_t> { 6, 7, 5, 1, 4, 0, 2, 3 }));
}

TEST(FuzzyScore, TellsAWholeNameAndANamesStartFromLettersInOrder)
{
    using enum fuzzy::Closeness;
    struct Case {
        std::string_view query;
        std::string label;
        std::string then;
        fuzzy::Closeness closeness;
    };
    Case const cases[] = {
        { "rel note", "rel note", "", Whole },
        { "rel note", "rel note 2", "", Start },
        { "rel note", "a rel note", "", Scattered },
        { "rel note", "related notes", "", Scattered },
        { "rn", "rel note", "", Scattered },
        // A query without accents names a name with them whole, written either way.
        { "cafe", "caf\u00e9", "", Whole },
        { "cafe", "cafe\u0301", "", Whole },
        { "caf", "cafe\u0301", "", Start },
        // Controls nothing draws are no part of the name.
        // Nor is what nothing draws, a joiner after a Latin letter however far an
        // Arabic letter stands before it.
        { "ab", "a\x01" "b", "", Whole },
        { "zerowidth", "zero\u200Bwidth", "", Whole },
        { "\u0644 xy", "\u0644 x\u200Dy", "", Whole },
        // What the name reads on with is no part of it.
        { "plan", "plan", "work", Whole },
        { "plan w", "plan", "work", Scattered },
        { "", "plan", "", Scattered },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " in " + c.label);
        auto result = fuzzy::fuzzy_score(fuzzy::query_chars(c.query), c.label, c.then);
        ASSERT_TRUE(result.matched);
        EXPECT_EQ(result.closeness, c.closeness);
    }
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
    // "plan" scores 27 at the start of "planning" and "plan", 21 after a space; the
    // name typed whole goes first, then the one it begins.
    std::vector<fuzzy::FilterRow> const expected = { FilterRow::item(1), FilterRow::item(0), FilterRow::item(2) };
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
