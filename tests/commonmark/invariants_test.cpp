// Streams of any input keep their shape: every range lies inside the text and inside the
// range of the element around it, starts and ends pair up, and nothing reads past the text.

#include "commonmark.hpp"
#include "commonmark/html.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using commonmark::EventKind;

void check_stream(std::string_view text, commonmark::Options options)
{
    commonmark::Parser parser(text, options);
    std::vector<commonmark::Event> open;
    while (auto event = parser.next()) {
        ASSERT_LE(event->range.start, event->range.end);
        ASSERT_LE(event->range.end, text.size());
        if (!open.empty() && event->kind != EventKind::End) {
            EXPECT_GE(event->range.start, open.back().range.start);
            EXPECT_LE(event->range.end, open.back().range.end);
        }
        if (event->kind == EventKind::Start) {
            open.push_back(*event);
        } else if (event->kind == EventKind::End) {
            ASSERT_FALSE(open.empty());
            EXPECT_EQ(event->tag, open.back().tag);
            EXPECT_EQ(event->range, open.back().range);
            open.pop_back();
        }
    }
    EXPECT_TRUE(open.empty());
}

// Random texts over the bytes Markdown cares about, plus bytes that are not UTF-8.
std::string random_text(std::mt19937& random, size_t length)
{
    static constexpr std::string_view ALPHABET = "ab \t\n\n\r*_~`[]()<>!&#;|^:-+=.\\\"'x1 \xC3\xA9\xE2\x80\x82\xFF\x80";
    std::uniform_int_distribution<size_t> pick(0, ALPHABET.size() - 1);
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += ALPHABET[pick(random)];
    return text;
}

TEST(CommonmarkInvariants, RandomTextsKeepTheStreamWellFormed)
{
    std::mt19937 random(20261216);
    commonmark::Options all = commonmark::Options::notes();
    all.alerts = true;
    for (int round = 0; round < 3000; ++round) {
        std::string text = random_text(random, 1 + round % 200);
        SCOPED_TRACE(testing::Message() << "text: " << ::testing::PrintToString(text));
        check_stream(text, commonmark::Options {});
        check_stream(text, all);
        if (testing::Test::HasFailure())
            return;
        commonmark::html::render(text, all);
    }
}

TEST(CommonmarkInvariants, EveryPrefixOfAMixedNote)
{
    std::string note = "---\ntitle: x\n---\n# Head *a*\n\n- [ ] one [[Page|p]]\n  - two `c`\n\n> [!NOTE]\n> quote[^1]\n\n"
                       "| a | b |\n|---|:-:|\n| 1 | ~~2~~ |\n\n```js\nx\n```\n\n[^1]: foot\n\n[r]: /u \"t\"\n<div>\nhtml\n</div>\n";
    commonmark::Options all = commonmark::Options::notes();
    all.alerts = true;
    for (size_t length = 0; length <= note.size(); ++length) {
        SCOPED_TRACE(length);
        check_stream(std::string_view(note).substr(0, length), all);
    }
}

} // namespace
