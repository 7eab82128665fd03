/*
 * Feeds small JSON texts to the mind map reader and compares either the exact error message or the
 * map that comes out. Two builders put together the text, one for a node object and one for the
 * file around it, and two wrappers run the reader: one turns the result into a message to compare,
 * the other reports a failed read and hands back a map. Expected columns in the messages count
 * characters of the built text, so a changed space or key order in the builders shifts them. The
 * default node shape is shared state outside the maps; the test that changes it sets it again at
 * its end.
 */
#include "mindmap/file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

namespace {

using mindmap::Connection;
using map_style::Heads;
using map_style::LineStyle;
using mindmap::Map;
using mindmap::MapFileError;
using mindmap::NodeId;
using map_style::NodeShape;
using mindmap::RootTopic;
using map_style::Side;

// Gives "(read)" when the text was accepted. No expected message equals that, so a fault the
// reader lets through shows up as a plain mismatch.
std::string error_of(std::string const& text)
{
    auto read = mindmap::read_map(text);
    if (read)
        return "(read)";
    return read.error().message();
}

Map read(std::string const& text)
{
    auto result = mindmap::read_map(text);
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this function
    // must return a Map. The message after << is evaluated only when the check fails, so error()
    // isn't asked for on a good result.
    EXPECT_TRUE(result) << result.error().message();
    // The test has already failed here; this map only lets the caller run on. A caller that
    // indexes children or further roots should first ASSERT their number.
    if (!result)
        return Map::from_main_topic("unreadable");
    return std::move(result).value();
}

// A file of the given node objects, joined.
std::string with_nodes(std::vector<std::string> const& nodes, std::string const& head = "\"version\":1")
{
    // The head is pasted in as it is, so it must be whole members without a trailing comma. With
    // the default head the opening part is 22 characters long, so the first node object starts at
    // column 23, which many of the expected columns build on.
    std::string text = "{" + head + ",\"nodes\":[";
    for (std::size_t i = 0; i < nodes.size(); ++i)
        text += (i ? "," : "") + nodes[i];
    return text + "]}";
}

std::string node(char const* id, char const* more = "")
{
    // The id doubles as the text. Nothing is escaped, and "more" follows the text directly, so it
    // has to bring its own leading comma: node("a", ",\"parent\":\"1\"") gives an object with id
    // a, text a and parent 1.
    return std::string("{\"id\":\"") + id + "\",\"text\":\"" + id + "\"" + more + "}";
}

// A value of the wrong type or content is reported at its last character, a missing field at the
// closing brace of its object. For an id of 5, the 22 characters before the node and the 7 of
// {"id":5 give column 29.
TEST(MindmapReadMap, ReportsEachFaultWithItsText)
{
    constexpr char const* INVALID = "file is not a valid mind map: ";
    // The alphabet has 32 characters: the digits and the lower-case letters without i, l, o and u.
    // The cases below try o, i, a capital and a ninth character, each of which must be refused.
    constexpr char const* KEY = "a node id of up to 8 of “0123456789abcdefghjkmnpqrstvwxyz”";
    struct Case {
        char const* name;
        std::string text;
        std::string expected;
    };
    // Nesting counts even under a key the reader skips. The brackets start at column 22, so the
    // expected column 148 is the 127th of them, the 128th level with the outer object counted. The
    // 200 here only need to be more than that.
    std::string deep_unknown = "{\"version\":1,\"extra\":" + std::string(200, '[') + std::string(200, ']') + ",\"nodes\":[" + node("1") + "]}";
    // Several cases hold two faults and fix which one is reported. Broken syntax or too deep
    // nesting anywhere wins over a wrong, missing or repeated field before it; a field fault wins
    // over a newer version; a newer version wins over faults in the tree, such as a node that is
    // its own parent. In the tree, a node that repeats an earlier id and names that id as its
    // parent counts as a duplicate, since the parent is found.
    Case cases[] {
        { "not JSON", "nodes", std::string(INVALID) + "syntax error while parsing value - invalid literal at line 1 column 2" },
        { "empty text", "", std::string(INVALID) + "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at line 1 column 0" },
        { "byte order mark", "\xEF\xBB\xBF" + with_nodes({ node("1") }), std::string(INVALID) + "expected value at line 1 column 1" },
        { "text after the object", with_nodes({ node("1") }) + " x", std::string(INVALID) + "syntax error while parsing value - invalid literal at line 1 column 47" },
        { "not an object", "[1]", std::string(INVALID) + "invalid type: sequence, expected struct File at line 1 column 1" },
        { "no version", "{\"nodes\":[]}", std::string(INVALID) + "missing field `version` at line 1 column 12" },
        { "no nodes", "{\"version\":1}", std::string(INVALID) + "missing field `nodes` at line 1 column 13" },
        { "version twice", "{\"version\":1,\"version\":1,\"nodes\":[]}", std::string(INVALID) + "duplicate field `version` at line 1 column 22" },
        { "negative version", "{\"version\":-1,\"nodes\":[]}", std::string(INVALID) + "invalid value: integer `-1`, expected u32 at line 1 column 13" },
        { "version beyond 32 bits", "{\"version\":4294967296,\"nodes\":[]}", std::string(INVALID) + "invalid value: integer `4294967296`, expected u32 at line 1 column 21" },
        { "fractional version", "{\"version\":1.0,\"nodes\":[]}", std::string(INVALID) + "invalid type: floating point `1.0`, expected u32 at line 1 column 14" },
        { "nodes not a list", "{\"version\":1,\"nodes\":{}}", std::string(INVALID) + "invalid type: map, expected a sequence at line 1 column 22" },
        { "node not an object", "{\"version\":1,\"nodes\":[5]}", std::string(INVALID) + "invalid type: integer `5`, expected struct FileNode at line 1 column 23" },
        { "node without id", with_nodes({ "{\"text\":\"a\"}" }), std::string(INVALID) + "missing field `id` at line 1 column 34" },
        { "node without text", with_nodes({ "{\"id\":\"1\"}" }), std::string(INVALID) + "missing field `text` at line 1 column 32" },
        { "text twice", with_nodes({ "{\"id\":\"1\",\"text\":\"a\",\"text\":\"b\"}" }), std::string(INVALID) + "duplicate field `text` at line 1 column 49" },
        { "id not a string", with_nodes({ "{\"id\":5,\"text\":\"a\"}" }), std::string(INVALID) + "invalid type: integer `5`, expected " + KEY + " at line 1 column 29" },
        { "id of nine characters", with_nodes({ node("000000001") }), std::string(INVALID) + "invalid value: string \"000000001\", expected " + KEY + " at line 1 column 39" },
        { "id with upper case", with_nodes({ node("0000000A") }), std::string(INVALID) + "invalid value: string \"0000000A\", expected " + KEY + " at line 1 column 38" },
        { "id with o", with_nodes({ node("o") }), std::string(INVALID) + "invalid value: string \"o\", expected " + KEY + " at line 1 column 31" },
        { "parent not a key", with_nodes({ node("1", ",\"parent\":\"i\"") }), std::string(INVALID) + "invalid value: string \"i\", expected " + KEY + " at line 1 column 55" },
        { "shape in capitals", "{\"version\":1,\"shape\":\"Pill\",\"nodes\":[]}", std::string(INVALID) + "unknown variant `Pill`, expected one of `underline`, `pill`, `rounded`, `square` at line 1 column 27" },
        { "unknown line style", "{\"version\":1,\"lines\":\"wavy\",\"nodes\":[]}", std::string(INVALID) + "unknown variant `wavy`, expected one of `curved`, `straight`, `angled` at line 1 column 27" },
        { "unknown side", with_nodes({ node("1", ",\"side\":\"up\"") }), std::string(INVALID) + "unknown variant `up`, expected `left` or `right` at line 1 column 54" },
        { "unknown heads", with_nodes({ node("1", ",\"connections\":[{\"to\":\"1\",\"heads\":\"many\"}]") }), std::string(INVALID) + "unknown variant `many`, expected one of `one`, `both`, `none` at line 1 column 82" },
        { "null heads", with_nodes({ node("1", ",\"connections\":[{\"to\":\"1\",\"heads\":null}]") }), std::string(INVALID) + "invalid type: null, expected enum Heads at line 1 column 80" },
        { "connection without target", with_nodes({ node("1", ",\"connections\":[{}]") }), std::string(INVALID) + "missing field `to` at line 1 column 60" },
        { "null bold", with_nodes({ node("1", ",\"bold\":null") }), std::string(INVALID) + "invalid type: null, expected a boolean at line 1 column 54" },
        { "text as number", with_nodes({ "{\"id\":\"1\",\"text\":2}" }), std::string(INVALID) + "invalid type: integer `2`, expected a string at line 1 column 40" },
        { "x as string", with_nodes({ node("1", ",\"x\":\"3\"") }), std::string(INVALID) + "invalid type: string \"3\", expected f32 at line 1 column 50" },
        { "negative colour", with_nodes({ node("1", ",\"color\":-1") }), std::string(INVALID) + "invalid value: integer `-1`, expected u64 at line 1 column 53" },
        { "unknown key too deep", deep_unknown, std::string(INVALID) + "recursion limit exceeded at line 1 column 148" },
        { "text as a list", with_nodes({ "{\"id\":\"1\",\"text\":[\"a\"]}" }), std::string(INVALID) + "invalid type: sequence, expected a string at line 1 column 40" },
        { "id as an object", with_nodes({ "{\"id\":{},\"text\":\"a\"}" }), std::string(INVALID) + "invalid type: map, expected " + KEY + " at line 1 column 29" },
        { "side as a list", with_nodes({ node("1", ",\"side\":[]") }), std::string(INVALID) + "invalid type: sequence, expected enum Side at line 1 column 51" },
        { "heads as an object", with_nodes({ node("1", ",\"connections\":[{\"to\":\"1\",\"heads\":{}}]") }), std::string(INVALID) + "invalid type: map, expected enum Heads at line 1 column 77" },
        { "connection not an object", with_nodes({ node("1", ",\"connections\":[[]]") }), std::string(INVALID) + "invalid type: sequence, expected struct FileConnection at line 1 column 59" },
        { "version as an object", "{\"version\":{},\"nodes\":[]}", std::string(INVALID) + "invalid type: map, expected u32 at line 1 column 12" },
        { "a fault in a node before text after the object", with_nodes({ "{\"id\":5,\"text\":\"a\"}" }) + " x", std::string(INVALID) + "syntax error while parsing value - invalid literal at line 1 column 45" },
        { "a missing field before unclosed brackets", "{\"nodes\":[{\"text\":\"a\"}]", std::string(INVALID) + "syntax error while parsing object - unexpected end of input; expected '}' at line 1 column 23" },
        { "a repeated key before a value too deep", "{\"version\":1,\"version\":1,\"extra\":" + std::string(200, '[') + std::string(200, ']') + "}", std::string(INVALID) + "recursion limit exceeded at line 1 column 160" },
        { "newer version", "{\"version\":2,\"nodes\":[]}", "file was made by a newer version of Tovra (format 2)" },
        { "newest version number", "{\"version\":4294967295,\"nodes\":[{\"x\":[]}]}", std::string(INVALID) + "invalid type: sequence, expected f32 at line 1 column 37" },
        { "newer version with odd nodes", "{\"version\":3,\"nodes\":[{\"id\":\"1\",\"text\":\"a\",\"parent\":\"1\"}]}", "file was made by a newer version of Tovra (format 3)" },
        { "newer version missing text", "{\"version\":2,\"nodes\":[{\"id\":\"1\"}]}", std::string(INVALID) + "missing field `text` at line 1 column 32" },
        { "no nodes at all", "{\"version\":1,\"nodes\":[]}", std::string(INVALID) + "it has no nodes" },
        { "main topic with a parent", with_nodes({ node("1", ",\"parent\":\"1\"") }), std::string(INVALID) + "its first node, the main topic, has a parent" },
        { "parent listed later", with_nodes({ node("1"), node("2", ",\"parent\":\"3\""), node("3") }), std::string(INVALID) + "a node's parent isn't listed before it" },
        { "own parent", with_nodes({ node("1"), node("2", ",\"parent\":\"2\"") }), std::string(INVALID) + "a node's parent isn't listed before it" },
        { "own parent with an earlier twin", with_nodes({ node("1"), node("2"), node("2", ",\"parent\":\"2\"") }), std::string(INVALID) + "two nodes have the same id" },
        { "same id twice", with_nodes({ node("1"), node("2", ",\"parent\":\"1\""), node("1") }), std::string(INVALID) + "two nodes have the same id" },
        { "same id as its own short form", with_nodes({ node("1"), node("00000001", ",\"parent\":\"1\"") }), std::string(INVALID) + "two nodes have the same id" },
    };
    for (auto const& c : cases) {
        // Names the case in a failure; as the check is an EXPECT, the remaining cases still run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error_of(c.text), c.expected);
    }
}

TEST(MindmapReadMap, ErrorKindsAndSharedTexts)
{
    // The empty node list would be a fault of its own in version 1, so this also shows that the
    // version is judged before the nodes are.
    auto newer = mindmap::read_map("{\"version\":7,\"nodes\":[]}");
    ASSERT_FALSE(newer);
    EXPECT_EQ(newer.error().kind(), MapFileError::Kind::Newer);
    EXPECT_EQ(newer.error().version(), 7u);

    auto invalid = mindmap::read_map("{}");
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error().kind(), MapFileError::Kind::Invalid);
    // A copied error must still give the full message, not just the kind.
    MapFileError copy = invalid.error();
    EXPECT_EQ(copy.message(), invalid.error().message());

    // The system's error is wrapped for sharing before it goes in, and its text follows a fixed
    // prefix in the message.
    auto access = MapFileError::access(base::share(base::IoError::from_errno(ENOENT)));
    EXPECT_EQ(access.kind(), MapFileError::Kind::Access);
    EXPECT_EQ(access.message(), "could not access file: " + base::IoError::from_errno(ENOENT).text);
}

TEST(MindmapFileError, TheReportNamesTheFileAndItsFolderFirst)
{
    auto const missing = MapFileError::access(base::share(base::IoError::from_errno(ENOENT)));
    auto const not_text = MapFileError::access(base::share(base::IoError::not_utf8()));
    // The wording and the number are the platform's own for ENOENT, so this line depends on the
    // system the test runs on.
    std::string const gone = "could not access file: No such file or directory (os error 2)";
    struct Case {
        char const* name;
        MapFileError error;
        std::string report;
    };
    // The report puts the file name and, if the path has one, its folder on a line before the
    // message. Only the first path named counts, so code further out can call about() again
    // without hiding the file that failed. Text that isn't UTF-8 was read well enough, so its
    // message goes without the "could not access file" prefix.
    std::vector<Case> const cases {
        { "no file named", missing, gone },
        { "a file in a folder", missing.about("/home/me/notes/missing.md"), "missing.md (in /home/me/notes)\n" + gone },
        { "a bare name", missing.about("missing.md"), "missing.md\n" + gone },
        { "the first file named stays", missing.about("/a/first.md").about("/b/second.md"), "first.md (in /a)\n" + gone },
        { "an empty path names nothing", missing.about(""), gone },
        { "text that is not UTF-8 is no fault of access", not_text.about("/n/bad.md"), "bad.md (in /n)\nis not UTF-8 text" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.error.report(), c.report) << c.name;
    // The path goes into the report alone. The error is const and about() gives back another one,
    // which is why the cases above can all start from the same error.
    EXPECT_EQ(missing.about("/a/x.md").message(), gone) << "the message itself stays as it was";
}

TEST(MindmapReadMap, SmallestFileIsTheMainTopicWithDefaultStyle)
{
    // Set to something other than Underline so that the check on the shape below means something:
    // a file that names no shape must come out as Underline, whatever the default for new maps is.
    mindmap::set_default_node_shape(NodeShape::Square);
    for (char const* version : { "0", "1" }) {
        SCOPED_TRACE(version);
        // Gives the main topic a position, a side and a null parent. The null counts as no parent;
        // the position and the side must be ignored, so the root lies at 0, 0 and the side is
        // Right in spite of "left".
        Map map = read(with_nodes({ "{\"id\":\"7\",\"text\":\"Main\",\"x\":5,\"y\":6,\"side\":\"left\",\"color\":4,\"parent\":null}" }, std::string("\"version\":") + version));
        EXPECT_EQ(map.slot_count(), 1u);
        EXPECT_EQ(map.roots, (std::vector<RootTopic> { { 0, 0, 0 } }));
        EXPECT_EQ(map.node(0).text, "Main");
        EXPECT_EQ(map.node(0).key, mindmap::NodeKey { 7 });
        EXPECT_EQ(map.node(0).side, Side::Right);
        EXPECT_EQ(map.shape, NodeShape::Underline);
        EXPECT_EQ(map.lines, LineStyle::Curved);
    }
    // Later tests in the same process would otherwise start from Square. The checks above don't
    // return early, so a failed one still gets here.
    mindmap::set_default_node_shape(NodeShape::Underline);
}

TEST(MindmapReadMap, TakesKeysInAnyOrderAndSkipsUnknownOnes)
{
    // The version comes last, so it can't be needed before the nodes are read. A null shape counts
    // as not given, unlike a null "bold" or "heads", which the fault table expects to be refused.
    std::string text = " {\n \"nodes\" : [ { \"extra\": {\"deep\": [1, {\"x\": null}]}, \"text\" : \"Main\", \"bold\": true, \"id\": \"1\",\n"
                       " \"note\": \"Note.md\", \"more\": [[], {}] } ],\n \"shape\": null, \"lines\": \"angled\", \"future\": \"yes\", \"version\": 1 }\n\t ";
    Map map = read(text);
    EXPECT_EQ(map.node(0).text, "Main");
    EXPECT_TRUE(map.node(0).bold);
    EXPECT_EQ(map.node(0).note, "Note.md");
    EXPECT_EQ(map.shape, NodeShape::Underline);
    EXPECT_EQ(map.lines, LineStyle::Angled);
}

TEST(MindmapReadMap, UnknownKeysMayRepeatWhateverTheyHold)
{
    // Repeats an unknown key in the file, in a node, in a connection and inside skipped values. A
    // key the reader knows must not repeat, as the "version twice" and "text twice" cases show.
    std::string_view const texts[] = {
        R"({"version":1,"extra":1,"extra":2,"nodes":[{"id":"00000001","text":"x"}]})",
        R"({"version":1,"extra":{"k":1,"k":2},"nodes":[{"id":"1","text":"x","more":[{"a":1,"a":2}],"more":0}]})",
        R"({"version":1,"nodes":[{"id":"1","text":"x","connections":[{"to":"1","why":1,"why":2}]}]})",
    };
    for (auto text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(read(std::string(text)).node(0).text, "x");
    }
}

TEST(MindmapReadMap, GivesFirstLevelNodesSidesAndColours)
{
    // Traced as right/left counts: a ties at 0/0 and goes right, b goes left at 1/0, c ties at 1/1
    // and goes right, d is given left, and e ties at 2/2 and goes right. Given sides thus count
    // towards the balance, and a null side is treated as none.
    Map map = read(with_nodes({
        node("1"),
        node("a", ",\"parent\":\"1\""),
        node("b", ",\"parent\":\"1\""),
        node("c", ",\"parent\":\"1\",\"color\":70000"),
        node("d", ",\"parent\":\"1\",\"side\":\"left\",\"color\":null"),
        node("e", ",\"parent\":\"1\",\"side\":null,\"color\":9"),
        node("a1", ",\"parent\":\"a\",\"side\":\"left\",\"color\":3"),
    }));
    auto const& children = map.node(0).children;
    // Stops here if the read went wrong, since the code below indexes into the children.
    ASSERT_EQ(children.size(), 5u);
    std::vector<Side> sides;
    std::vector<std::optional<std::uint16_t>> colours;
    for (NodeId id : children) {
        sides.push_back(map.node(id).side);
        colours.push_back(map.node(id).color);
    }
    // Without "side" each goes where fewer are, ties to the right.
    EXPECT_EQ(sides, (std::vector<Side> { Side::Right, Side::Left, Side::Right, Side::Left, Side::Right }));
    // Without a colour, or with null, a node takes its place among its siblings: a gets 0, b 1, d
    // 3. The 70000 given to c doesn't fit 16 bits and leaves it with no colour instead of failing
    // the read, yet c still takes up place 2.
    EXPECT_EQ(colours, (std::vector<std::optional<std::uint16_t>> { 0, 1, std::nullopt, 3, 9 }));
    // The side and colour written on a deeper node are dropped: a1 gave left and 3.
    NodeId grandchild = map.node(children[0]).children.at(0);
    EXPECT_EQ(map.node(grandchild).side, Side::Right);
    EXPECT_FALSE(map.node(grandchild).color);

    // Sides that are given stay, even when that puts every child on the left.
    Map given = read(with_nodes({ node("1"), node("a", ",\"parent\":\"1\",\"side\":\"left\""), node("b", ",\"parent\":\"1\",\"side\":\"left\""), node("c", ",\"parent\":\"1\",\"side\":\"left\"") }));
    for (NodeId id : given.node(0).children)
        EXPECT_EQ(given.node(id).side, Side::Left);
}

TEST(MindmapReadMap, ParentlessNodesAfterTheFirstFloat)
{
    Map map = read(with_nodes({
        node("1", ",\"x\":7,\"y\":8"),
        node("f", ",\"x\":10.5,\"y\":-2e1"),
        node("g"),
        node("g1", ",\"parent\":\"g\""),
        node("h", ",\"x\":1e300"),
    }));
    // The third field of a root is the index of its node, in file order, so f is 1 and g is 2. The
    // main topic loses its 7, 8, and a floating topic without a position lands at 0, 0.
    ASSERT_EQ(map.roots.size(), 4u);
    EXPECT_EQ(map.roots[0], (RootTopic { 0, 0, 0 }));
    EXPECT_EQ(map.roots[1], (RootTopic { 10.5f, -20, 1 }));
    EXPECT_EQ(map.roots[2], (RootTopic { 0, 0, 2 }));
    // Node 3 is g1. As the first child of a floating topic it gets side and colour just as a first
    // child of the main topic would.
    EXPECT_EQ(map.node(3).color, 0u);
    EXPECT_EQ(map.node(3).side, Side::Right);
    // 1e300 is valid JSON but beyond a float; it becomes infinity and is no read error.
    EXPECT_TRUE(std::isinf(map.roots[3].x));
}

TEST(MindmapReadMap, MergesAndDropsConnections)
{
    struct Case {
        char const* name;
        std::vector<std::string> nodes;
        std::vector<Connection> expected;
    };
    // Callers pass c_str() of this temporary string. That works because node() copies the
    // characters into its own result before the temporary is gone.
    auto from = [](char const* conns) { return std::string(",\"connections\":[") + conns + "]"; };
    // Ends are node indexes, so id 3 is index 2. A pair is stored once, under the direction met
    // first. A repeat in the same direction changes nothing; one coming back turns One into Both,
    // whatever heads it names itself, but leaves None as it is. Unknown targets and a node's link
    // to itself are dropped. A target may be listed after the node that names it, unlike a parent.
    Case cases[] {
        { "target unknown, self, repeat", { node("1", from("{\"to\":\"9\"},{\"to\":\"1\"},{\"to\":\"2\"},{\"to\":\"2\",\"heads\":\"none\"}").c_str()), node("2") }, { { 0, 1, Heads::One } } },
        { "back connection makes both", { node("1", from("{\"to\":\"2\"}").c_str()), node("2", from("{\"to\":\"1\",\"heads\":\"none\"}").c_str()) }, { { 0, 1, Heads::Both } } },
        { "back connection after none", { node("1", from("{\"to\":\"2\",\"heads\":\"none\"}").c_str()), node("2", from("{\"to\":\"1\"}").c_str()) }, { { 0, 1, Heads::None } } },
        { "target listed later", { node("1", from("{\"to\":\"3\",\"heads\":\"both\"}").c_str()), node("2"), node("3", from("{\"to\":\"2\"}").c_str()) }, { { 0, 2, Heads::Both }, { 2, 1, Heads::One } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(with_nodes(c.nodes)).connections, c.expected);
    }
}

TEST(MindmapReadMap, WideAndDeepMapsRead)
{
    // Many children without sides, and a long chain: neither may take quadratic
    // time or a deep stack.
    std::vector<std::string> nodes { node("1") };
    // Keys run from 100 to 20,099, clear of the main topic's 1 and of the chain's, which start at
    // 1,000,000; an overlap would fail the read as a duplicate id.
    for (int i = 0; i < 20'000; ++i)
        nodes.push_back("{\"id\":\"" + mindmap::NodeKey { std::uint64_t(100 + i) }.to_text() + "\",\"parent\":\"1\",\"text\":\"\"}");
    std::string previous = "1";
    // Each node hangs under the one before it, giving a chain 20,000 deep. Its first node hangs
    // under the main topic, which is why 20,001 children are expected there.
    for (int i = 0; i < 20'000; ++i) {
        auto id = mindmap::NodeKey { std::uint64_t(1'000'000 + i) }.to_text();
        nodes.push_back("{\"id\":\"" + id + "\",\"parent\":\"" + previous + "\",\"text\":\"\"}");
        previous = id;
    }
    Map map = read(with_nodes(nodes));
    EXPECT_EQ(map.slot_count(), 40'001u);
    EXPECT_EQ(map.node(0).children.size(), 20'001u);
    // Index 20,000 is the last of the wide children, since the main topic takes index 0. Sides
    // alternate from the right, so the 20,000th child is on the left, and its colour is its place
    // counted from 0.
    EXPECT_EQ(map.node(20'000).side, Side::Left);
    EXPECT_EQ(map.node(20'000).color, 19'999u);
}

}
