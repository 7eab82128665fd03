/*
 * Reads OPML into a map and compares the tree, or the error, as text. opml() builds a whole
 * document around a head and a body, while the error cases mostly write theirs out to break its
 * structure. read() brings both outcomes into one string, with "File" as the title to fall back
 * on. The last test makes sure that declared entities stay unexpanded.
 */
#include "import/import.hpp"

#include "import/map_tree.hpp"

#include <gtest/gtest.h>

namespace {

std::string opml(std::string_view head, std::string_view body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n<head>" + std::string(head) + "</head>\n<body>\n"
        + std::string(body) + "\n</body>\n</opml>\n";
}

std::string read(std::string const& text)
{
    auto map = import_::read_outline(import_::ImportFormat::Opml, text, "File");
    return map ? test::map_tree(*map) : "error: " + map.error().text();
}

TEST(ImportOpml, NestedOutlines)
{
    struct Case {
        char const* name;
        std::string text;
        char const* tree;
    };
    // The number of top outlines decides the main topic. A single one is the main topic itself,
    // and the head's title goes unused; several are placed under that title, or under "File" when
    // it is blank or missing. They then alternate sides, beginning on the right. An outline with
    // neither text nor title still makes a topic, with empty text.
    Case const cases[] {
        { "head title names several roots",
            opml("<title>Plan</title>", "<outline text=\"A\"><outline text=\"A1\"/></outline><outline text=\"B\"/>"),
            "Plan\n  A >\n    A1\n  B <\n" },
        { "blank head title gives the file's title", opml("<title>  </title>", "<outline text=\"A\"/><outline text=\"B\"/>"),
            "File\n  A >\n  B <\n" },
        { "one root is the main topic", opml("<title>Plan</title>", "<outline text=\"A\"><outline text=\"B\"/><outline text=\"E\"/></outline>"),
            "A\n  B >\n  E <\n" },
        { "text trimmed, CR LF references become one line feed",
            opml("", "<outline text=\"  Line one&#13;&#10;Line two \"/>"), "Line one\nLine two\n" },
        { "title attribute, then nothing", opml("", "<outline title=\"T\"/><outline/>"), "File\n  T >\n   <\n" },
        { "self-closing outlines do not deepen the next", opml("", "<outline text=\"A\"/><outline text=\"B\"/><outline text=\"C\"/>"),
            "File\n  A >\n  B <\n  C >\n" },
        { "notes and other attributes are not topics",
            opml("", "<outline text=\"A\" _note=\"a note\" type=\"link\"><outline text=\"B\" _note=\"x\"/></outline>"), "A\n  B >\n" },
        { "namespaced root", "<x:opml xmlns:x=\"u\"><x:body><x:outline text=\"A\"/></x:body></x:opml>", "A\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.text), c.tree);
    }
}

TEST(ImportOpml, Errors)
{
    struct Case {
        char const* name;
        std::string text;
        char const* error;
    };
    // Byte 30 is where the opening tags end: 6 for opml, 6 for body and 18 for the outline. The
    // first error points at the end of the text there, the second at the end tag that begins
    // there. A body inside the head counts as none.
    Case const cases[] {
        { "root is not opml", "<outline text=\"A\"/>", "it isn’t a valid OPML file: it has no <opml> element" },
        { "head without body", "<opml><head><title>x</title></head></opml>", "it isn’t a valid OPML file: it has no <body>" },
        { "body not directly under the root", "<opml><head><body><outline text=\"A\"/></body></head></opml>",
            "it isn’t a valid OPML file: it has no <body>" },
        { "body without outlines", opml("", ""), "it has no topics to make a map from" },
        { "stops inside an element", "<opml><body><outline text=\"A\">",
            "it isn’t a valid OPML file: it ends before all its elements do (at byte 30)" },
        { "bad XML", "<opml><body><outline text=\"A\"></body></opml>",
            "it isn’t a valid OPML file: the end tag </body> does not match the start tag <outline> (at byte 30)" },
        { "not UTF-8", "<opml><body><outline text=\"\xE9\"/></body></opml>", "it isn’t a valid OPML file: it isn’t UTF-8 text" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.text), std::string("error: ") + c.error);
    }
}

TEST(ImportOpml, EntityDeclarationsAreNotExpanded)
{
    // A "billion laughs" document: the declarations are skipped unread and each
    // reference stays as written, so nothing grows.
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE opml [\n<!ENTITY lol \"lol\">\n<!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">\n]>\n"
           "<opml><body><outline text=\"&lol2;\"/></body></opml>";
    // Expanded, this would read "lol" four times over. The lone outline is the main topic, so no
    // title or side mark surrounds it.
    EXPECT_EQ(read(text), "&lol2;\n");
}

}
