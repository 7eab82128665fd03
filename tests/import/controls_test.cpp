// Control characters inside imported titles (a backspace where "\b" of a path was
// typed) are dropped as pasting drops them, in every format; tab and line breaks stay.

#include "import/import.hpp"

#include "import/map_tree.hpp"
#include "import/zip_builder.hpp"

#include <gtest/gtest.h>

namespace {

using import_::ImportFormat;

TEST(ImportTitles, DropControlCharacters)
{
    struct Case {
        char const* name;
        ImportFormat format;
        std::string content;
        char const* tree;
    };
    // Packs the text as the one entry of a zip, as an XMind file is an archive; the entry's name
    // tells the JSON form from the XML one.
    auto xmind = [](char const* entry, std::string const& content) { return test::make_zip({ { entry, content } }); };
    // Dropping a control joins what stood around it, so "jre", backspace, "in" reads "jrein".
    // Spaces left at the ends go too: "line", space, U+007F ends as "line". A list item holding
    // just a control gives no topic, so the Markdown tree has one item. That case splits its
    // literal after \x08 because the "a" of "an" would otherwise be read as another hex digit.
    Case const cases[] {
        { "opml: outline texts and the head's title", ImportFormat::Opml,
            "<opml><head><title>\x01 Plan</title></head><body><outline text=\"jre\x08in\\server\"/>"
            "<outline text=\"tab\tand&#10;line \x7F\"/></body></opml>",
            "Plan\n  jrein\\server >\n  tab\tand\nline <\n" },
        { "freemind: a node's text and its rich text", ImportFormat::FreeMind,
            "<map><node TEXT=\"Ro\x1Bot\"><node TEXT=\"\"><richcontent TYPE=\"NODE\"><html><body><p>Hel\x07lo \x02</p>"
            "<p>world</p></body></html></richcontent></node></node></map>",
            "Root\n  Hello\nworld >\n" },
        { "xmind json: escaped C0 and C1 controls", ImportFormat::XMind,
            xmind("content.json", R"([{"rootTopic":{"title":"jre\bin\\server","children":{"attached":[{"title":"\u0085 a\u009Fb\r\nc"}]}}}])"),
            "jrein\\server\n  ab\nc >\n" },
        { "xmind xml: raw bytes and references", ImportFormat::XMind,
            xmind("content.xml",
                "<xmap-content><sheet><topic><title>jre\x08in\\server</title><children><topics type=\"attached\">"
                "<topic><title>&#x85;a\xC2\x80</title></topic></topics></children></topic></sheet></xmap-content>"),
            "jrein\\server\n  a >\n" },
        { "markdown: headings and list items", ImportFormat::Markdown, "# Pl\x08" "an\n\n- \x0E item\n- \x01\n", "Plan\n  item >\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = import_::read_outline(c.format, c.content, "File");
        // A failed read puts its error text where the tree would be, so the mismatch shows the
        // cause.
        EXPECT_EQ(map ? test::map_tree(*map) : "error: " + map.error().text(), c.tree);
    }
}

}
