// Streams of any input keep their shape: every range lies inside the text and inside the
// range of the element around it, starts and ends pair up, and nothing reads past the text.

#include "commonmark/commonmark.hpp"
#include "commonmark/html.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace {

using commonmark::EventKind;

// A text of the text's own bytes, not of made ones (escapes, references).
bool is_verbatim_text(commonmark::Event const& event, std::string_view text)
{
    return event.kind == EventKind::Text && event.text.data() == text.data() + event.range.start
        && event.text.size() == event.range.size();
}

void check_stream(std::string_view text, commonmark::Options options)
{
    commonmark::Parser parser(text, options);
    std::vector<commonmark::Event> open;
    std::optional<commonmark::Event> previous;
    while (auto event = parser.next()) {
        ASSERT_LE(event->range.start, event->range.end);
        ASSERT_LE(event->range.end, text.size());
        // Inline texts of adjacent bytes come as one, wherever the parser's batches of events
        // end. (Code comes as a text per line.)
        bool in_code = !open.empty() && open.back().tag == commonmark::Tag::CodeBlock;
        if (!in_code && previous && is_verbatim_text(*previous, text) && is_verbatim_text(*event, text)) {
            EXPECT_NE(previous->range.end, event->range.start) << "a text split in two";
        }
        previous = event;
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
        // Now and then long enough for a stream of several batches of events.
        std::string text = random_text(random, round % 10 == 0 ? 2000 : 1 + round % 200);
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

namespace {

// Streams that once broke the shape: an indented HTML block's lines lie inside its range.
TEST(CommonmarkInvariants, FoundCases)
{
    for (std::string_view text : { "  <div>\nx\n</div>\n", "   <!-- c -->\n", "- a\n\n   <div>\n   b\n", "> \t<div>\n" }) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        check_stream(text, commonmark::Options::notes());
    }
}

}
