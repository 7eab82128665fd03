/*
 * Checks the import of XMind workbooks end to end: a test packs JSON or XML content into a zip
 * archive in memory, runs the importer on its bytes, and compares one string that holds either the
 * map as a text tree or the error. The JSON and XML forms have separate tables because they differ
 * in error texts and in how they treat detached topics of deeper topics. The remaining tests cover
 * which content is chosen and which sheet of a workbook becomes the map.
 */
#include "import/import.hpp"

#include "import/map_tree.hpp"
#include "import/zip_builder.hpp"

#include <gtest/gtest.h>

namespace {

using test::make_zip;

// Folds success and failure into one string, so a table row needs a single expected value. A
// failure starts with "error: ", which keeps it apart from a tree.
std::string read(std::string const& archive)
{
    auto map = import_::read_outline(import_::ImportFormat::XMind, archive, "File");
    return map ? test::map_tree(*map) : "error: " + map.error().text();
}

// The content is the second entry, so it has to be found by its name and not by its place in the
// archive.
std::string json_workbook(std::string const& content)
{
    return make_zip({ { "metadata.json", "{}" }, { "content.json", content } });
}

std::string xml_workbook(std::string const& content)
{
    return make_zip({ { "META-INF/manifest.xml", "<manifest/>" }, { "content.xml", content } });
}

TEST(ImportXMindJson, SheetsTopicsAndFloatingTopics)
{
    struct Case {
        char const* name;
        std::string content;
        char const* tree;
    };
    // Titles are trimmed and the second sheet is ignored. A detached topic floats only if it has a
    // position; with a null one it joins the main branches, and its side is counted afresh, so it
    // goes right although A did too. Its null title leaves only the indent and the side mark. In
    // the sequence form the fields go by place: a topic is title, children, position, so
    // ["F",{},[5,6]] is F at 5,6, and children is the attached list followed by the detached one.
    Case const cases[] {
        { "attached and detached",
            R"([{"id":"s1","class":"sheet","rootTopic":{"id":"r","title":"  Plan  ","structureClass":"org.x.logic.right",
               "children":{"attached":[{"title":"A","children":{"attached":[{"title":"A1"}]}},{"title":"B"}],
                           "detached":[{"title":"D","position":{"x":300,"y":-120},"children":{"attached":[{"title":"D1"}]}}]}},
               "title":"Sheet 1"},{"rootTopic":{"title":"Second sheet"}}])",
            "Plan\n  A >\n    A1\n  B <\n~ D @300,-120\n  D1 >\n" },
        { "title after children keeps document order",
            R"([{"rootTopic":{"children":{"attached":[{"children":{"attached":[{"title":"C"}]},"title":"B"}]},"title":"A"}}])",
            "A\n  B >\n    C\n" },
        { "detached without position is a branch, null title is empty",
            R"([{"rootTopic":{"title":"R","children":{"attached":[{"title":"A"}],"detached":[{"title":null,"position":null}]}}}])",
            "R\n  A >\n   >\n" },
        { "detached topics of deeper topics are not read",
            R"([{"rootTopic":{"title":"R","children":{"attached":[{"title":"A","children":{"detached":[{"title":"X","position":{"x":1,"y":2}}]}}]}}}])",
            "R\n  A >\n" },
        { "records in their sequence form", R"([[{"title":"R","children":[[{"title":"A"}],[["F",{},[5,6]]]]}]])",
            "R\n  A >\n~ F @5,6\n" },
        { "unknown keys may hold anything", R"([{"extra":[[{"deep":[1,2,{"x":null}]}]],"rootTopic":{"title":"R","notes":{"plain":"n"}}}])",
            "R\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(json_workbook(c.content)), c.tree);
    }
}

TEST(ImportXMindJson, Errors)
{
    // The sheets and the sheet are two levels; 126 more inside an unknown key make 128.
    std::string deep = R"([{"x":)" + std::string(126, '[');
    struct Case {
        char const* name;
        std::string content;
        char const* error;
    };
    // Columns count from 1. A scalar of the wrong type is reported at its last character, so "R"
    // in columns 15 to 17 gives 17, while a map is reported at its opening brace. A missing field
    // is reported at the closing brace of the object that lacks it, and a repeated field at the
    // end of the second key. The deep text has 6 characters before its 126 brackets, so the
    // bracket that goes too deep is in column 132.
    Case const cases[] {
        { "no sheets", "[]", "it has no sheets" },
        { "sheet without root topic", R"([{"title":"S"}])", "missing field `rootTopic` at line 1 column 14" },
        { "not an array", R"({"rootTopic":{}})", "invalid type: map, expected a sequence at line 1 column 1" },
        { "title of another type", R"([{"rootTopic":{"title":5}}])", "invalid type: integer `5`, expected a string at line 1 column 24" },
        { "repeated title", R"([{"rootTopic":{"title":"a","title":"b"}}])", "duplicate field `title` at line 1 column 34" },
        { "position without y", R"([{"rootTopic":{"title":"R","children":{"detached":[{"position":{"x":1}}]}}}])",
            "missing field `y` at line 1 column 70" },
        { "topic of the wrong kind", R"([{"rootTopic":"R"}])", "invalid type: string \"R\", expected struct JsonTopic at line 1 column 17" },
        { "too deep", deep, "recursion limit exceeded at line 1 column 132" },
        { "broken JSON", R"([{"rootTopic":)", "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at line 1 column 14" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows hold just the reason; this prefix is the same for every one of them.
        EXPECT_EQ(read(json_workbook(c.content)), std::string("error: it isn’t a valid XMind file: ") + c.error);
    }
}

TEST(ImportXMind, WhichContentIsRead)
{
    // The JSON entry is placed second and has no sheets, so neither archive order nor usable XML
    // can explain the result: content.json wins when both exist, and its failure does not fall
    // back to content.xml.
    auto both = make_zip({ { "content.xml", "<xmap-content><sheet><topic><title>XML</title></topic></sheet></xmap-content>" },
        { "content.json", "[]" } });
    EXPECT_EQ(read(both), "error: it isn’t a valid XMind file: it has no sheets");
    EXPECT_EQ(read(make_zip({ { "other.txt", "x" } })), "error: it isn’t a valid XMind file: it has neither content.json nor content.xml");
    EXPECT_EQ(read("not a zip"), "error: it isn’t a valid XMind file: it isn’t a zip archive");
    // The trailing 0 selects the stored method, so the content is read without inflating.
    EXPECT_EQ(read(make_zip({ { "content.json", R"([{"rootTopic":{"title":"Stored"}}])", 0 } })), "Stored\n");
}

// Workbooks often open with a blank sheet (a root without a title or topics) before
// the real map: the first sheet that holds anything is read.
TEST(ImportXMind, BlankSheetsArePassedOver)
{
    struct Case {
        char const* name;
        std::string archive;
        char const* tree;
    };
    auto xml = [](std::string const& sheets) { return xml_workbook("<xmap-content>" + sheets + "</xmap-content>"); };
    // The rows keep a bare pointer into this string, so it has to be declared before the table and
    // outlive it.
    std::string const no_topics = "error: it has no topics to make a map from";
    // A sheet is blank when its root has neither a title, once trimmed, nor any topics; a title of
    // one space or null and empty child lists still count as blank. If every sheet is blank the
    // error is about topics, not about an invalid file. One floating topic is enough to keep an
    // untitled root, whose line in the tree is then empty. In XML, a topics element without a type
    // is read as attached.
    Case const cases[] {
        { "json: a blank sheet first",
            json_workbook(R"([{"id":"s0","rootTopic":{"id":"t0"}},{"rootTopic":{"title":"Plan","children":{"attached":[{"title":"A"}]}}}])"),
            "Plan\n  A >\n" },
        { "json: only blank sheets",
            json_workbook(R"([{"rootTopic":{}},{"rootTopic":{"title":" ","children":{"attached":[],"detached":[]}}},{"rootTopic":{"title":null}}])"),
            no_topics.c_str() },
        { "json: a blank sheet between two real ones",
            json_workbook(R"([{"rootTopic":{"title":"First"}},{"rootTopic":{}},{"rootTopic":{"title":"Third"}}])"), "First\n" },
        { "json: the blank sheet's detached topics are not kept",
            json_workbook(R"([{"rootTopic":{"children":{"attached":[]}}},{"rootTopic":{"title":"R","children":{"detached":[{"title":"D","position":{"x":1,"y":2}}]}}}])"),
            "R\n~ D @1,2\n" },
        { "json: an untitled root with a floating topic holds something",
            json_workbook(R"([{"rootTopic":{"children":{"detached":[{"title":"D","position":{"x":1,"y":2}}]}}},{"rootTopic":{"title":"Later"}}])"),
            "\n~ D @1,2\n" },
        { "json: a titled root alone is taken as it is", json_workbook(R"([{"rootTopic":{"title":"Solo"}},{"rootTopic":{"title":"Later"}}])"),
            "Solo\n" },
        { "xml: a blank sheet first",
            xml(R"(<sheet id="s0"><topic id="t0"/></sheet><sheet><topic><title>Plan</title><children><topics type="attached"><topic><title>A</title></topic></topics></children></topic></sheet>)"),
            "Plan\n  A >\n" },
        { "xml: only blank sheets",
            xml(R"(<sheet><topic/></sheet><sheet><topic><title> </title><children><topics type="attached"/></children></topic></sheet><sheet/>)"),
            no_topics.c_str() },
        { "xml: a blank sheet between two real ones",
            xml(R"(<sheet><topic><title>First</title></topic></sheet><sheet><topic/></sheet><sheet><topic><title>Third</title></topic></sheet>)"),
            "First\n" },
        { "xml: an untitled root with an attached topic holds something",
            xml(R"(<sheet><topic><children><topics><topic><title>A</title></topic></topics></children></topic></sheet><sheet><topic><title>Later</title></topic></sheet>)"),
            "\n  A >\n" },
        { "xml: a titled root alone is taken as it is", xml(R"(<sheet><topic><title>Solo</title></topic></sheet><sheet><topic><title>Later</title></topic></sheet>)"),
            "Solo\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.archive), c.tree);
    }
}

TEST(ImportXMindXml, SheetsTopicsAndFloatingTopics)
{
    struct Case {
        char const* name;
        std::string content;
        char const* tree;
    };
    // Unlike in JSON, a detached topic under a deeper topic is kept: Deep sits below A yet becomes
    // a floating topic, ahead of D as in the document. Its position attributes carry a prefix and
    // are still found. E has a position whose x is not a number, so it counts as having none and
    // becomes a main branch on the right. The position may come before or after the title.
    Case const cases[] {
        { "attached and detached at any depth",
            R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>)"
            R"(<xmap-content xmlns="urn:xmind:xmap:xmlns:content:2.0" version="2.0"><sheet id="s"><topic id="r"><title> Plan </title>)"
            R"(<children><topics type="attached"><topic><title>A</title><children><topics type="attached"><topic><title>A1</title></topic></topics>)"
            R"(<topics type="detached"><topic><position svg:x="10" svg:y="20"/><title>Deep</title></topic></topics></children></topic>)"
            R"(<topic><title>B</title></topic></topics>)"
            R"(<topics type="detached"><topic><title>D</title><position x="300" y="-120"/></topic><topic><title>E</title><position x="x" y="1"/></topic></topics>)"
            R"(</children></topic><title>Sheet 1</title></sheet><sheet><topic><title>Second</title></topic></sheet></xmap-content>)",
            "Plan\n  A >\n    A1\n  B <\n  E >\n~ Deep @10,20\n~ D @300,-120\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(xml_workbook(c.content)), c.tree);
    }
}

TEST(ImportXMindXml, Errors)
{
    // Well-formed XML is not enough; the root element has to be the expected one.
    EXPECT_EQ(read(xml_workbook("<map/>")), "error: it isn’t a valid XMind file: it has no <xmap-content> element");
    // A sheet without a topic does not count as a sheet. Among blank sheets that do have a topic,
    // it does not change the answer that there are no topics.
    EXPECT_EQ(read(xml_workbook("<xmap-content><sheet/></xmap-content>")), "error: it isn’t a valid XMind file: it has no sheets");
    // The three open tags take 14 + 7 + 7 = 28 bytes, so the error points at the end of the input.
    EXPECT_EQ(read(xml_workbook("<xmap-content><sheet><topic>")),
        "error: it isn’t a valid XMind file: it ends before all its elements do (at byte 28)");
    // The byte FE cannot occur in UTF-8, so the text is refused before its elements matter.
    EXPECT_EQ(read(xml_workbook("\xFE<xmap-content/>")), "error: it isn’t a valid XMind file: it isn’t UTF-8 text");
}

}
