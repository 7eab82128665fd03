/*
 * Reads FreeMind XML into a map and compares the whole tree as text. Most cases go through read(),
 * which wraps a body in the map element and turns a failure into a line starting with "error: ",
 * so trees and errors are checked alike. The cases cover which side a topic goes to, what counts
 * as bold, and how rich text becomes plain lines.
 */
#include "import/import.hpp"

#include "import/map_tree.hpp"

#include <gtest/gtest.h>

namespace {

std::string read(std::string const& body)
{
    // This puts 33 bytes before the body, which the byte position in the Errors test counts on.
    auto text = "<map version=\"freeplane 1.9.13\">\n" + body + "\n</map>\n";
    auto map = import_::read_outline(import_::ImportFormat::FreeMind, text, "File");
    return map ? test::map_tree(*map) : "error: " + map.error().text();
}

TEST(ImportFreeMind, NodesSidesAndBold)
{
    struct Case {
        char const* name;
        std::string body;
        char const* tree;
    };
    // Side names count in lower case only: "Left" is taken as no position, so C goes right and D
    // left by alternation. TEXT comes before rich content, and a node with just a note stays as a
    // topic with empty text. A reference splits a run of rich text and the pieces are joined by
    // spaces, which turns "AT&amp;T" into "AT & T".
    Case const cases[] {
        { "positions left and right, others alternate",
            "<node TEXT=\"Root\"><node TEXT=\"L\" POSITION=\"left\"/><node TEXT=\"R\" POSITION=\"right\"/>"
            "<node TEXT=\"C\" POSITION=\"Left\"/><node TEXT=\"D\"/></node>",
            "Root\n  L <\n  R >\n  C >\n  D <\n" },
        { "a first child placed left", "<node TEXT=\"Root\"><node TEXT=\"L\" POSITION=\"left\"/></node>", "Root\n  L <\n" },
        { "bold only for exactly true",
            "<node TEXT=\"Root\"><font BOLD=\"true\"/><node TEXT=\"A\"><font NAME=\"x\" BOLD=\"TRUE\"/></node></node>",
            "Root *\n  A >\n" },
        { "localized text, icons, attributes and links skipped",
            "<node LOCALIZED_TEXT=\"new_mindmap\" ID=\"ID_1\"><icon BUILTIN=\"idea\"/><attribute NAME=\"k\" VALUE=\"v\"/>"
            "<hook NAME=\"MapStyle\"><properties fit_to_viewport=\"false\"/></hook>"
            "<arrowlink DESTINATION=\"ID_2\"/><node TEXT=\"A\" LINK=\"https://x\"><edge COLOR=\"#ff0000\"/></node></node>",
            "new_mindmap\n  A >\n" },
        { "rich text of a node without TEXT",
            "<node TEXT=\"Root\"><node><richcontent TYPE=\"NODE\"><html><head><style>p { margin: 0 }</style></head>"
            "<body><p>Hello  <b>big</b></p><p></p><p>world</p></body></html></richcontent></node></node>",
            "Root\n  Hello big\nworld >\n" },
        { "TEXT wins over rich text, notes are not text",
            "<node TEXT=\"Root\"><node TEXT=\"Kept\"><richcontent TYPE=\"NODE\"><html><body>x</body></html></richcontent></node>"
            "<node><richcontent TYPE=\"NOTE\"><html><body><p>a note</p></body></html></richcontent></node></node>",
            "Root\n  Kept >\n   <\n" },
        { "references split rich text", "<node><richcontent><html><body><p>AT&amp;T</p></body></html></richcontent></node>",
            "AT & T\n" },
        { "script skipped, line breaks from blocks",
            "<node><richcontent TYPE=\"node\"><html><body><script>alert(1)</script><div>one<br/>two</div><li>three</li>"
            "</body></html></richcontent></node>",
            "one\ntwo\nthree\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.body), c.tree);
    }
}

TEST(ImportFreeMind, Errors)
{
    auto wrong_root = import_::read_outline(import_::ImportFormat::FreeMind, "<opml/>", "File");
    ASSERT_FALSE(wrong_root);
    EXPECT_EQ(wrong_root.error().text(), "it isn’t a valid FreeMind file: it has no <map> element");
    // The map element is there but holds no node, which is a different error from a wrong root
    // element.
    EXPECT_EQ(read(""), "error: it has no topics to make a map from");
    // The ampersand is 14 bytes into the body, after the wrapper's 33: byte 47, counted from zero.
    EXPECT_EQ(read("<node TEXT=\"a & b\"/>"),
        "error: it isn’t a valid FreeMind file: an ampersand does not begin a complete reference (at byte 47)");
}

}
