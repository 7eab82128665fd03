/*
 * Checks how relative links in a note's Markdown are rewritten after a file or folder has moved.
 * The rewrite gets the text, the note's folder before and after, the move, and a callback that
 * tells whether a path exists. A link is read from the old folder, its file followed through the
 * move, and the result written relative to the new folder. The tests cover a note that moved, one
 * that moved with its folder, and one that stayed but links to what moved.
 */
#include "note/relative_links.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using note::relative_links::Move;
using note::relative_links::Path;

// The files of a notebook at /n after the move.
bool exists(Path const& path)
{
    // A fixed set stands for the disk. It serves several moves at once, so Projects and
    // Archive/Projects are both present. c.png is listed only under Archive, so a link to it is
    // found only at its place after the move.
    static std::set<std::string> const files { "/n/a.png", "/n/a_b.png", "/n/my pic.png", "/n/Other.md", "/n/Projects", "/n/Projects/Plan.md",
        "/n/Projects/b.png", "/n/Projects/Moved.md", "/n/Archive/Projects/Plan.md", "/n/Archive/Projects/b.png", "/n/Archive/Projects/c.png" };
    // The generic form has forward slashes on every platform, as the set does.
    return files.contains(path.generic_string());
}

// A rewrite that changes nothing returns no value; the input stands in for it, so unchanged links
// can be compared like the others.
std::string rewritten(std::string const& text, Path const& old_folder, Path const& new_folder, Move const& move)
{
    return note::relative_links::rewrite(text, old_folder, new_folder, move, exists).value_or(text);
}

TEST(RelativeLinks, AMovedNoteStillReachesItsFiles)
{
    // Moved.md went from the notebook's top into Projects/.
    Move const move { "/n/Moved.md", "/n/Projects/Moved.md" };
    struct Case {
        std::string link;
        std::string becomes;
    };
    // Only the path part may change: fragment, title, percent escapes and angle brackets come back
    // as written. Projects/Plan.md read from /n is /n/Projects/Plan.md, which from /n/Projects is
    // just Plan.md.
    for (auto const& c : std::vector<Case> {
             { "![](a.png)", "![](../a.png)" },
             { "![](./a.png)", "![](../a.png)" },
             { "[other](Other.md)", "[other](../Other.md)" },
             { "[other](Other.md#Intro \"Title\")", "[other](../Other.md#Intro \"Title\")" },
             { "![](my%20pic.png)", "![](../my%20pic.png)" },
             { "![](<my pic.png>)", "![](<../my pic.png>)" },
             { "[plan](Projects/Plan.md)", "[plan](Plan.md)" },
             // Itself, under its new name and place.
             { "[me](Moved.md)", "[me](Moved.md)" },
             // What names no relative file, or no file that exists, stays.
             { "[site](https://example.com/a.png)", "[site](https://example.com/a.png)" },
             { "[mail](mailto:me@example.com)", "[mail](mailto:me@example.com)" },
             { "[top](#Intro)", "[top](#Intro)" },
             { "![](/n/a.png)", "![](/n/a.png)" },
             { "![](missing.png)", "![](missing.png)" },
             { "![](a\\_b.png)", "![](a\\_b.png)" },
             { "<https://example.com>", "<https://example.com>" },
             { "[[Other]] ![[a.png]]", "[[Other]] ![[a.png]]" },
             { "`![](a.png)`", "`![](a.png)`" },
         })
        EXPECT_EQ(rewritten(c.link + "\n", "/n", "/n/Projects", move), c.becomes + "\n") << c.link;
}

TEST(RelativeLinks, MovesIntoOutOfAndWithAFolder)
{
    struct Case {
        char const* name;
        Move move;
        // The folders the note's links start from before and after the move; they are equal when
        // the note itself stayed in place.
        Path old_folder;
        Path new_folder;
        std::string text;
        std::string becomes;
    };
    // For the note inside the moved folder, ../a.png read from /n/Projects is /n/a.png, which lies
    // two levels above /n/Archive/Projects. b.png moved along with the note, so its link holds.
    for (auto const& c : std::vector<Case> {
             { "out of a folder", { "/n/Projects/Moved.md", "/n/Moved.md" }, "/n/Projects", "/n", "![](b.png) [](../a.png)\n",
                 "![](Projects/b.png) [](a.png)\n" },
             // Inside the moved folder links between its files stay; links out of it change.
             { "a folder move, a note inside", { "/n/Projects", "/n/Archive/Projects" }, "/n/Projects", "/n/Archive/Projects",
                 "![](b.png) ![](../a.png)\n", "![](b.png) ![](../../a.png)\n" },
             // A note that did not move, linking into what did.
             { "a folder move, a note outside", { "/n/Projects", "/n/Archive/Projects" }, "/n", "/n",
                 "[plan](Projects/Plan.md) ![](Projects/c.png) ![](a.png)\n", "[plan](Archive/Projects/Plan.md) ![](Archive/Projects/c.png) ![](a.png)\n" },
             { "a note linking to the moved note", { "/n/Moved.md", "/n/Projects/Moved.md" }, "/n", "/n", "[see](Moved.md#Intro)\n",
                 "[see](Projects/Moved.md#Intro)\n" },
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rewritten(c.text, c.old_folder, c.new_folder, c.move), c.becomes);
    }
    // Nothing to change: no text comes back, so the file is not written.
    EXPECT_FALSE(note::relative_links::rewrite("![](a.png)\n", "/n", "/n", { "/n/Projects", "/n/Archive/Projects" }, exists));
}

TEST(RelativeLinks, FollowingAMove)
{
    Move const move { "/n/Projects", "/n/Archive/Projects" };
    EXPECT_EQ(note::relative_links::follow("/n/Projects", move), Path("/n/Archive/Projects"));
    EXPECT_EQ(note::relative_links::follow("/n/Projects/b.png", move), Path("/n/Archive/Projects/b.png"));
    // Whole path components must match. "Projects 2" merely begins with the same letters, and a
    // plain text prefix test would wrongly send it to Archive.
    EXPECT_EQ(note::relative_links::follow("/n/Projects 2/b.png", move), Path("/n/Projects 2/b.png"));
}

}
