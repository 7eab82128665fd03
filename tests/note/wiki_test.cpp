/*
 * Checks how links to a note are rewritten when the note is renamed or moved. rewrite_links gets
 * the text, the old and new names and the folder the note left; it returns the whole new text, or
 * nullopt when no link changed. The tests go from one link in a sentence to a full note with code
 * and front matter, then to letter case and to moves, where the name stays and a MovedTo value
 * gives the new place. They share only the constant folder, so they can run in any order.
 */
#include "note/wiki.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using note::wiki::rewrite_links;

// The folder the note Old left, as the rewrite is given it.
constexpr std::string_view OLD_FOLDER = "/home/me/Notes/Projects";

TEST(NoteWikiRewriteLinks, RewritesLinksToTheOldNote)
{
    struct Case {
        std::string link;
        std::string expected;
    };
    // A folder in a link counts when it is made of whole last segments of OLD_FOLDER: "Projects"
    // and "Notes/Projects" match, "jects" and "Archive" do not. The link keeps its own spelling of
    // the folder, but leading and doubled slashes go, as does ".md". The extension is matched in
    // lower case only, and a backslash in a link separates nothing.
    Case const cases[] {
        { "[[Old]]", "[[New]]" },
        { "[[old]]", "[[New]]" },
        { "[[Old.md]]", "[[New]]" },
        { "[[ Old ]]", "[[New]]" },
        { "[[Old#Intro]]", "[[New#Intro]]" },
        { "[[Old|Read this]]", "[[New|Read this]]" },
        { "[[Old#Intro|Read this]]", "[[New#Intro|Read this]]" },
        { "[[Projects/Old]]", "[[Projects/New]]" },
        { "[[projects/Old]]", "[[projects/New]]" },
        { "[[Notes/Projects/Old]]", "[[Notes/Projects/New]]" },
        { "[[/home/me/Notes/Projects/Old]]", "[[home/me/Notes/Projects/New]]" },
        { "[[/Projects//Old]]", "[[Projects/New]]" },
        { "[[/Old]]", "[[New]]" },
        { "[[Archive/Old]]", "[[Archive/Old]]" },
        { "[[jects/Old]]", "[[jects/Old]]" },
        { "[[Other]]", "[[Other]]" },
        { "[[Old.MD]]", "[[Old.MD]]" },
        { "[[Projects\\Old]]", "[[Projects\\Old]]" },
        { "[[Older]]", "[[Older]]" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.link);
        auto text = "See " + c.link + " here.\n";
        auto rewritten = rewrite_links(text, "Old", "New", OLD_FOLDER);
        // Equal columns mean the link must stay. That is reported as nullopt, not as a copy of the
        // same text.
        if (c.expected == c.link) {
            EXPECT_EQ(rewritten, std::nullopt);
        } else {
            EXPECT_EQ(rewritten, "See " + c.expected + " here.\n");
        }
    }
}

TEST(NoteWikiRewriteLinks, TheOldFolderIsComparedWithItsSeparatorsAsSlashes)
{
    // With its backslashes read as slashes, the folder ends in Notes/Projects, the two segments
    // the link names.
    EXPECT_EQ(rewrite_links("[[Notes/Projects/Old]]", "Old", "New", "D:\\Notes\\Projects"), "[[Notes/Projects/New]]");
    // Case is ignored when folders are compared, and the result keeps "projects" as the link wrote
    // it.
    EXPECT_EQ(rewrite_links("[[projects/Old]]", "Old", "New", "/x/PROJECTS"), "[[projects/New]]");
    EXPECT_EQ(rewrite_links("[[Projects/Old]]", "Old", "New", ""), std::nullopt);
    EXPECT_EQ(rewrite_links("[[Old]]", "Old", "New", ""), "[[New]]");
}

TEST(NoteWikiRewriteLinks, AllLinksInOneTextAndNothingElse)
{
    std::string const text = "---\n"
                             "related: \"[[Old]]\"\n"
                             "---\r\n"
                             "# Links to [[Old]] and [[old|it]]\r\n"
                             "\r\n"
                             "Inline `[[Old]]` and an embed ![[Old]] stay.\r\n"
                             "\r\n"
                             "```\r\n"
                             "[[Old]]\r\n"
                             "```\r\n"
                             "- [ ] todo for [[Projects/Old#Next|next]] @due(2024-05-01)\r\n"
                             "  [[Archive/Old]] [[Other]]   \r\n";
    std::string const expected = "---\n"
                                 "related: \"[[Old]]\"\n"
                                 "---\r\n"
                                 "# Links to [[New]] and [[New|it]]\r\n"
                                 "\r\n"
                                 "Inline `[[Old]]` and an embed ![[Old]] stay.\r\n"
                                 "\r\n"
                                 "```\r\n"
                                 "[[Old]]\r\n"
                                 "```\r\n"
                                 "- [ ] todo for [[Projects/New#Next|next]] @due(2024-05-01)\r\n"
                                 "  [[Archive/Old]] [[Other]]   \r\n";
    EXPECT_EQ(rewrite_links(text, "Old", "New", OLD_FOLDER), expected);
}

TEST(NoteWikiRewriteLinks, NamesAreComparedAfterFullLowerCasing)
{
    // Lower-casing reaches beyond ASCII: Ü matches ü. The second link names another note and
    // stays.
    EXPECT_EQ(rewrite_links("[[ÜBERSICHT]] [[Straße]]", "übersicht", "Plan", ""), "[[Plan]] [[Straße]]");
    // The name passed in is lower-cased too, not just the link.
    EXPECT_EQ(rewrite_links("[[Ünïcödé]]", "ÜNÏCÖDÉ", "Ascii", ""), "[[Ascii]]");
}

}

// A note moved to another folder: the links that name its folder name the new one,
// fragment and label kept; bare links stay bare unless another note of its name
// would take them; links to other notes and other folders stay.
TEST(NoteWikiRewriteLinks, AMoveToAnotherFolderNamesTheNewFolder)
{
    // `bare_links` says whether links without a folder are rewritten as well; an empty `after`
    // means nothing changes.
    struct Case {
        char const* name;
        std::string_view link;
        bool bare_links;
        std::optional<std::string> after;
    } const cases[] = {
        { "the folder named", "[[Projects/Old]]", false, "[[Archive/Old]]" },
        { "the folder named, a fragment and a label", "[[projects/Old#Intro|the intro]]", false, "[[Archive/Old#Intro|the intro]]" },
        { "the folder's path named", "[[Notes/Projects/Old]]", false, "[[Archive/Old]]" },
        { "bare, no other note of the name", "[[Old]]", false, std::nullopt },
        { "bare, another note of the name", "[[Old#Intro]]", true, "[[Archive/Old#Intro]]" },
        { "another folder", "[[Publish/Old]]", true, std::nullopt },
        { "another note", "[[Projects/Other]]", true, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Old and new names are equal, so only MovedTo can change a link. Its path replaces the
        // whole target: Notes/Projects/Old becomes Archive/Old, with nothing of the old folder
        // kept.
        auto const rewritten = rewrite_links(std::string("See ") + std::string(c.link) + ".\n", "Old", "Old", OLD_FOLDER, {}, note::wiki::MovedTo { "Archive/Old", c.bare_links });
        EXPECT_EQ(rewritten, c.after ? std::optional<std::string>("See " + *c.after + ".\n") : std::nullopt);
    }
}
