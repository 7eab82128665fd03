/*
 * Checks how a node's note link is taken apart and rewritten when a note gets a new name, and how
 * text is escaped for Markdown. The first tests work on single links, and the map test then
 * applies the same rules to all nodes of a map, floating topics included. In each rewrite only the
 * note's name changes, while the folder and the part from the first # on are kept.
 */
#include "mindmap/note_link.hpp"

#include "mindmap/mindmap.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using mindmap::Map;
using mindmap::NodeId;
using mindmap::Side;

TEST(MindmapLinkFolder, IsTheTextBeforeTheLastSlashWithoutOuterSlashes)
{
    struct Case {
        std::string_view link;
        std::optional<std::string_view> folder;
    };
    // The part from # on is cut off first, so slashes in it do not count. "/a//Name#x/y" becomes
    // "/a//Name", the text before the last slash is "/a/", and without its outer slashes that is
    // "a". A lone leading slash gives an empty folder, which is not the same as no folder at all.
    Case const cases[] = {
        { "a/b/Name", "a/b" },
        { "/a//Name#x/y", "a" },
        { "/Name", "" },
        { "Name", std::nullopt },
        { "Name#part/of/it", std::nullopt },
        { "", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(mindmap::link_folder(c.link), c.folder);
    }
}

TEST(MindmapRelink, ChangesOnlyTheNameOfALinkToTheOldNote)
{
    struct Case {
        std::string_view link;
        std::optional<std::string_view> renamed;
    };
    // A match is written anew as folder, slash and new name, so surplus slashes and outer spaces
    // disappear: "/Projects//Old" gives "Projects/New", and an empty folder adds no slash. The
    // backslash does not separate folders, so the last row is one long name that does not match.
    Case const cases[] = {
        { "Old", "New" },
        { "old", "New" },
        { "old.md", "New" },
        { " Old ", "New" },
        { "Projects/Old#Plan", "Projects/New#Plan" },
        { "/Projects//Old", "Projects/New" },
        { "/Old", "New" },
        { "Old#Intro#More", "New#Intro#More" },
        { "Other", std::nullopt },
        // Only a lower-case ".md" is dropped from the name, so this names "Old.MD".
        { "Old.MD", std::nullopt },
        { "Projects\\Old", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(mindmap::relink(c.link, "Old", "New"), c.renamed);
    }
    // Names are compared with the full lower-case mapping.
    EXPECT_EQ(mindmap::relink("ÄRGER", "ärger", "Freude"), "Freude");
}

TEST(MapRenameNoteLinks, RenamesEveryMatchingNodeAndSaysWhetherAnyChanged)
{
    auto map = Map::from_main_topic("Root");
    // Hangs a node with the given note below the parent; nullopt stands for a node without a link.
    auto add = [&](NodeId parent, std::optional<std::string> note) {
        NodeId id = map.add_node("n", Side::Right);
        map.attach(id, parent, std::nullopt, Side::Right);
        map.node(id).note = std::move(note);
        return id;
    };
    NodeId a = add(map.main_topic(), "Old");
    NodeId b = add(a, "Projects/old#Goals");
    NodeId c = add(map.main_topic(), "Other");
    NodeId d = add(c, std::nullopt);
    NodeId floating = map.add_node("f", Side::Right);
    // The floating topic is reachable only through roots, so renaming has to cover more than the
    // main topic's tree. Its link matches despite the capitals and the ending.
    map.roots.push_back({ 3, 4, floating });
    map.node(floating).note = "OLD.md";

    EXPECT_TRUE(map.rename_note_links("Old", "New"));
    EXPECT_EQ(map.node(a).note, "New");
    EXPECT_EQ(map.node(b).note, "Projects/New#Goals");
    EXPECT_EQ(map.node(c).note, "Other");
    EXPECT_EQ(map.node(d).note, std::nullopt);
    EXPECT_EQ(map.node(floating).note, "New");

    // No link names the old note any more, so the second call changes nothing and says so.
    EXPECT_FALSE(map.rename_note_links("Old", "New"));
}

TEST(MapEscapeMarkdown, EscapesOnlyMarkdownPunctuation)
{
    // Each special character gets one backslash in front, and a backslash is itself doubled.
    // Letters, digits and spaces stay as they are.
    EXPECT_EQ(mindmap::escape_markdown("my_file [draft] *1* `x` a\\b 42"), "my\\_file \\[draft\\] \\*1\\* \\`x\\` a\\\\b 42");
}

}
