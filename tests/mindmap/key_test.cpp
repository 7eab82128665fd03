/*
 * Pins the text form of a node key, how that text is read back, and how new keys are drawn. A key
 * is 40 bits wide and is written as eight digits of five bits. Draws depend on a state kept per
 * thread, which one test sets by hand to get repeatable values.
 */
#include "mindmap/key.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

namespace {

using mindmap::NodeKey;

constexpr std::uint64_t MAX_KEY = (std::uint64_t(1) << 40) - 1;

TEST(MindmapNodeKey, TextFormIsEightDigitsMostSignificantFirst)
{
    struct Case {
        std::uint64_t key;
        char const* text;
    };
    // 0x123456789a splits into the five-bit groups 2, 8, 26, 5, 12, 30, 4, 26; 26 is written as t
    // because the alphabet leaves out i, l, o and u.
    Case cases[] {
        { 0, "00000000" },
        { 31, "0000000z" },
        { 32, "00000010" },
        { MAX_KEY, "zzzzzzzz" },
        { 0x123456789aull, "28t5cy4t" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NodeKey { c.key }.to_text(), c.text);
        EXPECT_EQ(NodeKey::parse(c.text), NodeKey { c.key });
        std::string json;
        mindmap::key_to_text(NodeKey { c.key }, json);
        EXPECT_EQ(json, std::string("\"") + c.text + "\"");
    }
}

TEST(MindmapNodeKey, ParseTakesShortTextsAndExactAlphabetOnly)
{
    struct Case {
        char const* text;
        std::optional<std::uint64_t> key;
    };
    Case cases[] {
        { "z", 31 },
        { "10", 32 },
        { "0000000z", 31 },
        { "zzzzzzzz", MAX_KEY },
        { "", std::nullopt },
        { "000000000", std::nullopt },
        { "Z", std::nullopt },
        { "0000000Z", std::nullopt },
        { "i", std::nullopt },
        { "l", std::nullopt },
        { "o", std::nullopt },
        { "u", std::nullopt },
        { "00 00", std::nullopt },
        { "00-00", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = NodeKey::parse(c.text);
        ASSERT_EQ(parsed.has_value(), c.key.has_value());
        if (c.key) {
            EXPECT_EQ(parsed->value, *c.key);
        }
    }
    // The length is given by hand: a view made from the literal alone would stop at the NUL byte
    // and test a plain 0.
    EXPECT_FALSE(NodeKey::parse(std::string_view("0\0", 2)));
}

TEST(MindmapNodeKey, DrawsStayBelow40BitsAndAdvanceTheThreadState)
{
    auto& state = mindmap::key::thread_random_state();
    // state is a reference, so this sets the thread's own state; with k0 at its highest value the
    // next draw wraps it to 0.
    state = { ~std::uint64_t(0), 7, true };
    auto first = NodeKey::random();
    EXPECT_EQ(state.k0, 0u); // wrapped
    auto second = NodeKey::random();
    EXPECT_EQ(state.k0, 1u);
    EXPECT_NE(first, second);
    for (int i = 0; i < 1000; ++i)
        EXPECT_LE(NodeKey::random().value, MAX_KEY);

    // Same state, same draw: the state is all there is.
    state = { ~std::uint64_t(0), 7, true };
    EXPECT_EQ(NodeKey::random(), first);
}

TEST(MindmapNodeKey, ThreadsSeedThemselvesApart)
{
    NodeKey here = NodeKey::random();
    NodeKey there;
    std::uint64_t there_k1 = 0;
    std::thread([&] {
        there = NodeKey::random();
        // k1 must be read on this thread, as the state belongs to the caller's thread; join then
        // makes both values ready to compare.
        there_k1 = mindmap::key::thread_random_state().k1;
    }).join();
    EXPECT_NE(here, there);
    EXPECT_NE(mindmap::key::thread_random_state().k1, there_k1);
}

}
