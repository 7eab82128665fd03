/*
 * Checks the XML pull reader by draining it into one string, so that the order of events, their
 * content and the final error can be compared at once. The tables cover well-formed input and then
 * errors with their byte offsets; two more tests cover the nesting limit and the helpers that
 * check encoding and tidy text. The reader passes text on as written, and trimming is the work of
 * a separate helper.
 */
#include "import/xml.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {

using import_::xml::EventKind;

// The events as one line each: "<name a=v>", "</name>", "'text'", or the error.
std::string events(std::string_view text)
{
    // One reader serves the whole loop, since each call to next continues where the last one
    // stopped.
    import_::xml::Reader reader(text);
    std::string out;
    while (true) {
        auto event = reader.next();
        // The events before the error are kept, so a test can also see how far reading got.
        if (!event)
            return out + "error: " + event.error();
        switch (event->kind) {
        case EventKind::Start:
            out += fmt::format("<{}", event->name);
            // The value is looked up by the name without its prefix: xmlns:o is asked for as o.
            // Without a colon rfind gives npos, and npos + 1 wraps to 0, so the whole name is
            // used.
            for (auto const& a : event->attributes)
                out += fmt::format(" {}={}", a.name, *event->attribute(a.name.substr(a.name.rfind(':') + 1)));
            out += ">";
            break;
        case EventKind::End:
            out += fmt::format("</{}>", event->name);
            break;
        case EventKind::Text:
            out += fmt::format("'{}'", event->text);
            break;
        case EventKind::Eof:
            return out;
        }
    }
}

TEST(ImportXmlReader, Events)
{
    struct Case {
        char const* name;
        char const* text;
        char const* events;
    };
    // A reference splits text into separate events, so a caller has to join them to get AT&T. An
    // undeclared entity such as &foo; stays as written, and so does &lol;, although the document
    // declares it. Inside the DOCTYPE, the ] and > within quotes or a comment do not end the
    // declaration.
    Case const cases[] {
        { "empty element", "<a><b/></a>", "<a><b></b></a>" },
        { "attributes with references", "<a x='1 &amp; 2' y=\"&#65;&#x42;&lt;\"/>", "<a x=1 & 2 y=AB<></a>" },
        { "each reference its own text", "<a>AT&amp;T &foo; x</a>", "<a>'AT''&''T ''&foo;'' x'</a>" },
        { "text is not trimmed", "<a>  x\r\n</a>", "<a>'  x\r\n'</a>" },
        { "CDATA is text", "<a><![CDATA[<b>&amp;]]></a>", "<a>'<b>&amp;'</a>" },
        { "declaration, comments and instructions skipped", "<?xml version='1.0'?><!-- c --><a><?pi x?></a>", "<a></a>" },
        { "entity declarations are never read",
            "<!DOCTYPE a [ <!ENTITY lol \"lol]>\"> <!-- ] > --> ]><a>&lol;</a>", "<a>'&lol;'</a>" },
        { "prefixed names", "<o:opml xmlns:o='u'><o:body/></o:opml>", "<o:opml xmlns:o=u><o:body></o:body></o:opml>" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(events(c.text), c.events);
    }
}

TEST(ImportXmlReader, ErrorsNameWhereReadingStopped)
{
    struct Case {
        char const* name;
        std::string text;
        char const* error;
    };
    // Offsets count bytes from 0 and mostly give the start of the offending piece: in "<a><b></a>"
    // the wrong end tag starts at 6. Elements left open are reported at the end of the input, here
    // 10, but an unfinished tag, comment or DOCTYPE at its own start.
    Case const cases[] {
        { "ends inside an element", "<a><b></b>", "it ends before all its elements do (at byte 10)" },
        { "mismatched end tag", "<a><b></a>", "the end tag </a> does not match the start tag <b> (at byte 6)" },
        { "end tag without start", "</a>", "the end tag </a> closes no element (at byte 0)" },
        { "bare ampersand", "<a>x & y</a>", "an ampersand does not begin a complete reference (at byte 5)" },
        { "unterminated reference", "<a>&amp</a>", "an ampersand does not begin a complete reference (at byte 3)" },
        { "bare ampersand in an attribute", "<a x='&'/>", "an ampersand does not begin a complete reference (at byte 6)" },
        { "character reference to NUL", "<a>&#0;</a>", "a character reference names a character XML does not allow (at byte 3)" },
        { "character reference beyond Unicode", "<a>&#x110000;</a>", "a character reference names a character XML does not allow (at byte 3)" },
        { "unclosed comment", "<a><!-- x</a>", "a comment is not closed (at byte 3)" },
        { "unclosed doctype", "<!DOCTYPE a [ <a/>", "the document type declaration is not closed (at byte 0)" },
        { "ends inside a tag", "<a x='1'", "the input ends inside a tag (at byte 0)" },
        { "unquoted attribute", "<a x=1/>", "an attribute value is not quoted (at byte 5)" },
        { "less-than in an attribute", "<a x='<'/>", "an attribute value holds “<” (at byte 6)" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto all = events(c.text);
        auto at = all.find("error: ");
        // Without a match, adding 7 to npos would wrap to 6 and cut out an unrelated piece of
        // text. The 7 is the length of "error: ".
        ASSERT_NE(at, std::string::npos) << all;
        EXPECT_EQ(all.substr(at + 7), c.error);
    }
}

TEST(ImportXmlReader, NestingStopsAtTheDepthLimit)
{
    auto nested = [](std::size_t depth) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i)
            text += "<a>";
        for (std::size_t i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    // 127 nested elements are still accepted. The next one is refused at its start tag, after 127
    // tags of 3 bytes, which is byte 381, and no event is given for it.
    EXPECT_EQ(events(nested(127)).find("error"), std::string::npos);
    std::string opened;
    for (int i = 0; i < 127; ++i)
        opened += "<a>";
    EXPECT_EQ(events(nested(128)), opened + "error: recursion limit exceeded (at byte 381)");
}

TEST(ImportXmlText, CheckAndClean)
{
    // A byte order mark at the start is dropped and not treated as text.
    auto ok = import_::xml::checked_text("\xEF\xBB\xBF<a/>", import_::ImportFormat::Opml);
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, "<a/>");
    auto bad = import_::xml::checked_text("<a>\xFF</a>", import_::ImportFormat::FreeMind);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().text(), "it isn’t a valid FreeMind file: it isn’t UTF-8 text");
    // Trimming covers Unicode spaces such as U+00A0 and U+2003, not just ASCII ones, and a CR LF
    // pair becomes a single LF.
    EXPECT_EQ(import_::xml::clean_text("\u00A0 Line one\r\nLine two \u2003"), "Line one\nLine two");
}

}
