/*
 * Checks the JSON parser and the tree it yields: strict syntax with exact error positions, the
 * depth limit, 64-bit integers, string decoding and the order of members. Parsing gives either an
 * error with a position or a document whose values know their place in the text. The later tests
 * use those places, since the document builds the readers' type and field errors from a value and
 * the text position behind it. Repeated keys are legal to the parser, and refusing them is a
 * separate step for the reader.
 */
#include "json/json.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace {

std::string error_of(std::string_view text)
{
    auto result = json::parse(text);
    if (result)
        return "(parsed)";
    return result.error().message();
}

// Alternates arrays and objects, starting with an array, so both kinds count towards the depth:
// nested(2) is [{"k":0}]. The inner text replaces the 0.
std::string nested(std::size_t depth, std::string_view inner = "")
{
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += i % 2 ? "{\"k\":" : "[";
    text += inner.empty() ? "0" : inner;
    // Closes from the innermost level outwards. The test runs before the decrement, so the
    // unsigned counter ends correctly after level 0.
    for (std::size_t i = depth; i-- > 0;)
        text += i % 2 ? "}" : "]";
    return text;
}

TEST(JsonParse, RefusesWhatStrictJsonRefusesAtItsPosition)
{
    struct Case {
        char const* name;
        std::string text;
        json::Position expected;
    };
    // Positions are line and column, with the column counting the bytes read on that line, the
    // refused one included. So "[1,]" fails at 4, empty text at column 0, and a raw line feed in a
    // string at column 0 of the next line. A number too large for a double is an error and does
    // not become infinity. The rows with a NUL give their length, because a plain literal would
    // end at the NUL and the bytes after it would go untested.
    Case cases[] {
        { "empty text", "", { 1, 0 } },
        { "trailing characters", "{} x", { 1, 4 } },
        { "second value", "1 2", { 1, 3 } },
        { "trailing comma in array", "[1,]", { 1, 4 } },
        { "trailing comma in object", "{\"a\":1,}", { 1, 8 } },
        { "comment", "// c\n{}", { 1, 1 } },
        { "single quotes", "{'a':1}", { 1, 2 } },
        { "leading zero", "01", { 1, 2 } },
        { "unquoted key", "{a:1}", { 1, 2 } },
        { "broken literal", "[tru]", { 1, 5 } },
        { "raw line feed in string", "\"a\nb\"", { 2, 0 } },
        { "invalid escape", "\"\\x\"", { 1, 3 } },
        { "lone surrogate", "\"\\ud800\"", { 1, 8 } },
        { "invalid UTF-8", "\"\xff\"", { 1, 2 } },
        { "unclosed object on third line", "{\n\"a\":\n[1", { 3, 2 } },
        { "byte order mark", "\xEF\xBB\xBF{}", { 1, 1 } },
        { "number out of range", "1e400", { 1, 5 } },
        { "NUL after the value", std::string("{}\0{\"garbage\": [[[", 14), { 1, 3 } },
        { "NUL at the end", std::string("[1] \0", 5), { 1, 5 } },
        { "NUL after a line", std::string("{}\n\0", 4), { 2, 1 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = json::parse(c.text);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().position, c.expected);
        EXPECT_FALSE(result.error().what.empty());
    }
}

TEST(JsonParse, ErrorMessageEndsWithLineAndColumn)
{
    // The x is the second byte of the third line, after one space.
    EXPECT_EQ(error_of("[1,\n 2,\n x]"), "syntax error while parsing value - invalid literal at line 3 column 2");
}

TEST(JsonParse, AcceptsWhiteSpaceAroundAndBetweenTokens)
{
    auto result = json::parse(" \t\r\n{ \"a\" :\n[ 1 , true , null ] }\n ");
    ASSERT_TRUE(result) << result.error().message();
    // The accessor gives a null pointer for a value of another kind, which the next check relies
    // on.
    auto const* items = result->root.find("a")->as_array();
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->size(), 3u);
    EXPECT_EQ((*items)[0].as_u64(), 1u);
    EXPECT_EQ((*items)[1].as_bool(), true);
    EXPECT_TRUE((*items)[2].is_null());
}

TEST(JsonParse, RepeatedKeysStayMembersInTextOrder)
{
    auto parsed = json::parse(R"({"k":1,"j":{"a":1,"a":2},"k":3})");
    ASSERT_TRUE(parsed);
    // Nothing is merged or overwritten: the second k stays a third member, and the inner object
    // keeps both of its a keys.
    auto const& members = *parsed->root.as_object();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[2].key, "k");
    EXPECT_EQ(members[2].value.as_i64(), 3);
    EXPECT_EQ(members[1].value.as_object()->size(), 2u);
    // `find` gives the first occurrence.
    EXPECT_EQ(parsed->root.find("k")->as_i64(), 1);
}

TEST(JsonFieldsSeen, RefusesOnlyARepeatedNamedKey)
{
    static constexpr std::array<std::string_view, 2> NAMES { "a", "b" };
    struct Case {
        std::string_view text;
        std::string_view error; // empty: accepted
    };
    // Only the named keys of this one object count. The x is repeated but not named, and the two a
    // keys inside it belong to another object. In the third row the second "a" takes columns 14 to
    // 16, and the error gives its closing quote.
    Case const cases[] = {
        { R"({"a":1,"b":2})", "" },
        { R"({"x":1,"x":{"a":1,"a":2},"a":0})", "" },
        { R"({"a":1,"x":0,"a":2})", "duplicate field `a` at line 1 column 16" },
        { "{\"b\":1,\n\"b\":2}", "duplicate field `b` at line 2 column 3" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = json::parse(c.text);
        ASSERT_TRUE(parsed);
        // The checker remembers the keys it has met, so each object needs a fresh one.
        json::FieldsSeen seen(NAMES);
        std::string error;
        for (auto const& member : *parsed->root.as_object()) {
            if (auto repeated = seen.check(*parsed, member)) {
                error = repeated->message();
                break;
            }
        }
        EXPECT_EQ(error, c.error);
    }
}

TEST(JsonParse, NestingStopsAtTheDepthLimit)
{
    EXPECT_TRUE(json::parse(nested(json::MAX_DEPTH)));
    auto too_deep = json::parse(nested(json::MAX_DEPTH + 1));
    ASSERT_FALSE(too_deep);
    EXPECT_EQ(too_deep.error().what, "recursion limit exceeded");
    // Reported at the bracket that goes one level too deep.
    std::size_t openers = 0;
    // An array opens with 1 byte and an object with the 5 bytes of {"k":, so this sums the width
    // of the permitted levels. The next byte is the bracket that is refused.
    for (std::size_t i = 0; i < json::MAX_DEPTH; ++i)
        openers += i % 2 ? 5 : 1;
    EXPECT_EQ(too_deep.error().position.column, openers + 1);

    // Far deeper input, unclosed, must fail the same way without exhausting the stack.
    std::string flood(1'000'000, '[');
    EXPECT_EQ(json::parse(flood).error().what, "recursion limit exceeded");
}

TEST(JsonParse, IntegersAreExactAtTheEdgesOf64Bits)
{
    struct Case {
        char const* text;
        json::Kind kind;
        std::optional<std::int64_t> i64;
        std::optional<std::uint64_t> u64;
    };
    constexpr auto I64_MIN = std::numeric_limits<std::int64_t>::min();
    constexpr auto I64_MAX = std::numeric_limits<std::int64_t>::max();
    constexpr auto U64_MAX = std::numeric_limits<std::uint64_t>::max();
    // Kind follows the spelling and the range: digits alone are Unsigned, a minus sign makes an
    // Integer, even for -0, and a fraction or exponent makes a Float, even for 1.0. Integers that
    // do not fit 64 bits become Float, and the integer accessors then give nothing.
    // 9223372036854775808 is one above the signed maximum, so it is readable only as unsigned.
    Case cases[] {
        { "0", json::Kind::Unsigned, 0, 0u },
        { "-0", json::Kind::Integer, 0, 0u },
        { "-9223372036854775808", json::Kind::Integer, I64_MIN, std::nullopt },
        { "9223372036854775807", json::Kind::Unsigned, I64_MAX, std::uint64_t(I64_MAX) },
        { "9223372036854775808", json::Kind::Unsigned, std::nullopt, std::uint64_t(I64_MAX) + 1 },
        { "18446744073709551615", json::Kind::Unsigned, std::nullopt, U64_MAX },
        { "18446744073709551616", json::Kind::Float, std::nullopt, std::nullopt },
        { "-9223372036854775809", json::Kind::Float, std::nullopt, std::nullopt },
        { "1.0", json::Kind::Float, std::nullopt, std::nullopt },
        { "1e2", json::Kind::Float, std::nullopt, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = json::parse(c.text);
        ASSERT_TRUE(result) << result.error().message();
        EXPECT_EQ(result->root.kind(), c.kind);
        EXPECT_EQ(result->root.as_i64(), c.i64);
        EXPECT_EQ(result->root.as_u64(), c.u64);
        // Every number can be read as a double. This tests that a value is present, so 0 passes
        // too.
        EXPECT_TRUE(result->root.as_double());
    }
}

TEST(JsonParse, OffsetsPointAtTheValueInTheText)
{
    std::string text = "{\"n\": 12, \"s\": \"ab\", \"o\": {\"x\": []}}";
    auto result = json::parse(text);
    ASSERT_TRUE(result);
    auto const& root = result->root;
    // For an object the offset lies just behind its opening brace, here 1 for a brace at byte 0.
    // The end lies one past the last byte, so the whole text gives its size.
    EXPECT_EQ(root.offset(), 1u);
    EXPECT_EQ(root.end(), text.size());
    EXPECT_EQ(root.find("n")->end(), text.find("12") + 2);
    EXPECT_EQ(root.find("s")->end(), text.find("\"ab\"") + 4);
    auto const& o = *root.find("o");
    EXPECT_EQ(o.offset(), text.find("{\"x\"") + 1);
    // The last byte of the text is the outer brace, so the inner object ends one before it.
    EXPECT_EQ(o.end(), text.size() - 1);
    // A number at the very end of the text is not followed by a byte the lexer peeked at.
    EXPECT_EQ(json::parse("123")->root.end(), 3u);
    EXPECT_EQ(json::parse("123 ")->root.end(), 3u);
}

TEST(JsonParse, KeepsStringsWithEscapesAndMembersInOrder)
{
    // The raw literal hands the backslashes to the parser. The keys are out of alphabetical order,
    // so a sorting container would fail the checks below.
    auto result = json::parse(R"({"z":"a\"b\\c\u00e9\ud83d\ude00\n","a":"","m":0})");
    ASSERT_TRUE(result);
    auto const* members = result->root.as_object();
    ASSERT_EQ(members->size(), 3u);
    EXPECT_EQ((*members)[0].key, "z");
    EXPECT_EQ((*members)[1].key, "a");
    EXPECT_EQ((*members)[2].key, "m");
    EXPECT_EQ(*(*members)[0].value.as_string(), "a\"b\\c\xc3\xa9\xf0\x9f\x98\x80\n");
}

TEST(JsonDocument, ReaderErrorsNameTheValueAndItsPosition)
{
    std::string text = "{\n \"a\": 5,\n \"b\": \"Pill\",\n \"c\": 1.5,\n \"d\": [true]\n}";
    auto doc = json::parse(text);
    ASSERT_TRUE(doc);
    auto const& root = doc->root;
    constexpr std::array<std::string_view, 2> SIDES { "left", "right" };
    constexpr std::array<std::string_view, 3> HEADS { "one", "both", "none" };
    struct Case {
        json::Error error;
        std::string expected;
    };
    Case cases[] {
        { doc->invalid_type(*root.find("a"), "a string"), "invalid type: integer `5`, expected a string at line 2 column 7" },
        { doc->invalid_value(*root.find("b"), "a key"), "invalid value: string \"Pill\", expected a key at line 3 column 12" },
        { doc->invalid_type(*root.find("c"), "u32"), "invalid type: floating point `1.5`, expected u32 at line 4 column 9" },
        { doc->invalid_type((*root.find("d")->as_array())[0], "u32"), "invalid type: boolean `true`, expected u32 at line 5 column 11" },
        { doc->invalid_type(*root.find("d"), "struct File"), "invalid type: sequence, expected struct File at line 5 column 7" },
        { doc->invalid_type(root, "a sequence"), "invalid type: map, expected a sequence at line 1 column 1" },
        { doc->missing_field(root, "version"), "missing field `version` at line 6 column 1" },
        { doc->unknown_variant(*root.find("b"), SIDES), "unknown variant `Pill`, expected `left` or `right` at line 3 column 12" },
        { doc->unknown_variant(*root.find("b"), HEADS), "unknown variant `Pill`, expected one of `one`, `both`, `none` at line 3 column 12" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.error.message(), c.expected);
    // A whole floating point number keeps its .0 in messages, so it cannot be mistaken for an
    // integer.
    EXPECT_EQ(json::parse("2.0")->root.describe(), "floating point `2.0`");
    EXPECT_EQ(json::parse("null")->root.describe(), "null");
}

}
