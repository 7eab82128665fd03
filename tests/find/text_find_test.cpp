/*
 * Runs a text search over rendered blocks or over source text split into lines, and checks the
 * matches it leaves in one find state as index, start and end. The fixture opens that state and
 * gives it a folded query; a test then changes blocks, text or query between calls to see when a
 * search reruns. Entering at a position and stepping with wrap-around build on the resulting order
 * of matches.
 */
#include "find/text_find.hpp"

#include <gtest/gtest.h>

namespace {

using find::FindBlock;
using find::FindMode;
using find::TextFind;
using find::TextMatch;
using find::TextSource;

struct FindText : testing::Test {
    TextFind find;
    std::vector<FindBlock> blocks {
        { 1, 1, "one cat", false },
        { 2, 1, "---", true },
        { 3, 1, "cat and cat", false },
    };

    void SetUp() override
    {
        find.open = true;
        find.query = find::fold_query("CAT");
    }
    TextSource rendered() const { return { FindMode::Rendered, blocks, {}, 0 }; }
};

TEST_F(FindText, RenderedBlocksAndDividers)
{
    blocks[1].text = "cat"; // a divider never matches, whatever its text
    EXPECT_TRUE(find::find_in_text(find, rendered()));
    // The end is exclusive: in "one cat" the word takes offsets 4 to 6, giving 4 and 7.
    EXPECT_EQ(find.matches, (std::vector<TextMatch> { { 0, 4, 7 }, { 2, 0, 3 }, { 2, 8, 11 } }));
    EXPECT_FALSE(find::find_in_text(find, rendered())); // nothing changed
}

TEST_F(FindText, OnlyChangedBlocksAreSearchedAgain)
{
    ASSERT_TRUE(find::find_in_text(find, rendered()));
    // The second number goes up along with the text, and block 2 keeps its matches.
    blocks[0] = { 1, 2, "no match now", false };
    EXPECT_TRUE(find::find_in_text(find, rendered()));
    EXPECT_EQ(find.matches, (std::vector<TextMatch> { { 2, 0, 3 }, { 2, 8, 11 } }));

    // A moved block keeps its cached matches, found by identity.
    std::swap(blocks[0], blocks[2]);
    // "cat" doesn't stand at 1 to 2 of any block, so these offsets can come back only from the
    // cache.
    find.block_cache[2].matches = { { 1, 2 } }; // what the cache says is what counts
    EXPECT_TRUE(find::find_in_text(find, rendered()));
    EXPECT_EQ(find.matches, (std::vector<TextMatch> { { 0, 1, 2 } }));
}

TEST_F(FindText, SourceLinesByRevision)
{
    TextSource source { FindMode::Source, {}, "a cat\r\n\ncat\nlast cat", 7 };
    EXPECT_TRUE(find::find_in_text(find, source));
    EXPECT_EQ(find.matches, (std::vector<TextMatch> { { 0, 2, 5 }, { 2, 0, 3 }, { 3, 5, 8 } }));
    EXPECT_EQ(find.mode, FindMode::Source);
    EXPECT_FALSE(find::find_in_text(find, source));
    source.revision = 8;
    source.markdown = "none";
    EXPECT_TRUE(find::find_in_text(find, source));
    EXPECT_TRUE(find.matches.empty());
}

TEST_F(FindText, ClosedOrEmptyQueryDoesNothing)
{
    find.open = false;
    EXPECT_FALSE(find::find_in_text(find, rendered()));
    find.open = true;
    find.query.reset();
    EXPECT_FALSE(find::find_in_text(find, rendered()));
    EXPECT_TRUE(find.matches.empty());
}

TEST_F(FindText, EntryTakesTheFirstMatchAtOrAfterThePosition)
{
    struct Case {
        std::size_t index;
        std::size_t offset;
        std::size_t current;
    };
    // The matches start at 0:4, 2:0 and 2:8. From 0:5 the first is passed, so match 1 is taken;
    // 2:9 and 9:0 lie beyond the last and wrap to match 0.
    for (auto c : { Case { 0, 0, 0 }, Case { 0, 5, 1 }, Case { 2, 0, 1 }, Case { 2, 1, 2 }, Case { 2, 9, 0 }, Case { 9, 0, 0 } }) {
        SCOPED_TRACE(testing::Message() << c.index << ":" << c.offset);
        find.caret_moved = true;
        // No search ran before this, so find_entry has to fill the matches itself.
        find::find_entry(find, rendered(), c.index, c.offset);
        EXPECT_EQ(find.current, c.current);
        EXPECT_TRUE(find.has_current);
        EXPECT_FALSE(find.caret_moved);
        EXPECT_EQ(find.status, std::to_string(c.current + 1) + " of 3");
    }
    find.query = find::fold_query("dog");
    find::find_entry(find, rendered(), 0, 0);
    EXPECT_FALSE(find.has_current);
    EXPECT_EQ(find.status, "No matches");
}

TEST(FindStepMatch, WrapsBothWays)
{
    using find::step_match;
    EXPECT_EQ(step_match(2, 3, true), 0u);
    EXPECT_EQ(step_match(0, 3, false), 2u);
    EXPECT_EQ(step_match(1, 3, true), 2u);
    // With no current match, stepping forward enters at the first and stepping back at the last.
    EXPECT_EQ(step_match(std::nullopt, 3, true), 0u);
    EXPECT_EQ(step_match(std::nullopt, 3, false), 2u);
    EXPECT_EQ(step_match(std::nullopt, 0, true), std::nullopt);
    EXPECT_EQ(step_match(1, 0, false), std::nullopt);
}

}
