/*
 * Checks the text rules for note links: the folder a link names, its new text when a note is
 * renamed, and Markdown escaping. The first two run over tables whose empty optional means "no
 * folder" or "leave this link alone".
 */
#include "tags/note_link.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

TEST(TagsLinkFolder, IsTheTextBeforeTheLastSlashWithoutOuterSlashes)
{
    struct Case {
        std::string_view link;
        std::optional<std::string_view> folder;
    };
    // The part from "#" on is cut off before slashes count, so "Name#part/of/it" has no folder at
    // all, while "/Name" has one that is empty.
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
        EXPECT_EQ(tags::link_folder(c.link), c.folder);
    }
}

TEST(TagsRelink, ChangesOnlyTheNameOfALinkToTheOldNote)
{
    struct Case {
        std::string_view link;
        std::optional<std::string_view> renamed;
    };
    // A rewritten link also comes out tidied: "/Projects//Old" loses its leading and doubled
    // slash. A backslash separates nothing, so "Projects\Old" is one whole name.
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
        EXPECT_EQ(tags::relink(c.link, "Old", "New"), c.renamed);
    }
    // Names are compared with the full lower-case mapping.
    EXPECT_EQ(tags::relink("ÄRGER", "ärger", "Freude"), "Freude");
}

TEST(TagsEscapeMarkdown, EscapesOnlyMarkdownPunctuation)
{
    EXPECT_EQ(tags::escape_markdown("my_file [draft] *1* `x` a\\b 42"), "my\\_file \\[draft\\] \\*1\\* \\`x\\` a\\\\b 42");
}

}
