/*
 * Checks how the text of a link becomes a folder path, an existing note or a request to make one.
 * The tests build notebook trees by hand from path strings and pass them to the library by
 * pointer, so the paths under /nb need no files on disk. Table cases run the same call over many
 * links. The first test covers the folder part alone, the second the search through the trees, and
 * the last two the whole decision, whose variant result says open, create or do nothing.
 */
#include "library/linked_note.hpp"
#include "unicode/case.hpp"

#include <gtest/gtest.h>

namespace {

using library::DocumentKind;
using library::TreeEntry;
using library::Path;

// Makes a note or map entry as a tree would hold it. The name is the stem, so "/nb/Plans.md" and
// "/nb/Plans.tovra" are both called "Plans" and differ in kind and path.
TreeEntry file(Path path, DocumentKind kind = DocumentKind::Note)
{
    TreeEntry::File f;
    f.name = path.stem().string();
    f.name_lower = f.name;
    // Lowers byte by byte, which is enough for the ASCII names used with this helper. The cast
    // matters because std::tolower is undefined for negative values other than EOF, and a plain
    // char may be negative.
    for (auto& c : f.name_lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // The path is moved last, since the stem is read from it above.
    f.path = std::move(path);
    f.kind = kind;
    return { f };
}

TreeEntry folder(Path path, std::vector<TreeEntry> children)
{
    TreeEntry::Folder f;
    // The path is moved first here, so the name below must be read from f.path and not from the
    // emptied parameter.
    f.path = std::move(path);
    f.name = f.path.filename().string();
    f.children = std::move(children);
    return { f };
}

// /nb: Ideas.md, Plans.tovra, Plans.md, Projects/{Ideas.md, Deep/Goals.md}
std::vector<TreeEntry> notebook()
{
    // The order is part of the tests. Ideas.md at the top comes before the one in Projects, which
    // decides the case without a map path. Plans.tovra comes before Plans.md, so preferring the
    // note cannot pass by tree order alone.
    return {
        file("/nb/Ideas.md"),
        file("/nb/Plans.tovra", DocumentKind::Map),
        file("/nb/Plans.md"),
        folder("/nb/Projects", { file("/nb/Projects/Ideas.md"), folder("/nb/Projects/Deep", { file("/nb/Projects/Deep/Goals.md") }) }),
    };
}

TEST(LinkedNotes, RelativeLinkPathStaysInsideTheNotebook)
{
    struct Case {
        char const* link;
        char const* folder; // nullptr: none
    };
    // The last component is the linked name and never part of the folder. "//notes/sub//plan"
    // loses "plan" and its empty components and gives "notes/sub". "Name" has no folder part and
    // gives no value, while "/x" has an empty one and gives an empty path. A "..", a backslash or
    // a colon in the folder part also gives no value, even where the path would climb back inside.
    Case const cases[] = {
        { "Name", nullptr },
        { "a/b/Name#part", "a/b" },
        { "/abs/x", "abs" },
        { "//srv/x", "srv" },
        { "a//b/x", "a/b" },
        { "a/../../x", nullptr },
        { "../x", nullptr },
        { "a/..\\..\\b/x", nullptr },
        { "\\srv\\share/x", nullptr },
        { "/\\srv/x/plan", nullptr }, // the backslash after the skipped "/" counts
        { "C:/Windows/x", nullptr },
        { "a/c:d/x", nullptr },
        { "/x", "" }, // an empty folder part: the notebook's own folder
        { "//notes/sub//plan", "notes/sub" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.link);
        auto path = library::relative_link_path(c.link);
        if (!c.folder) {
            // The message dereferences path only when the check fails, which is when there is a
            // value to show.
            EXPECT_FALSE(path) << *path;
            continue;
        }
        ASSERT_TRUE(path);
        EXPECT_EQ(*path, Path(c.folder));
    }
}

TEST(LinkedNotes, ResolveByNameFolderAndDistance)
{
    auto tree = notebook();
    // The trees are held by pointer, so tree must outlive this list.
    std::vector<std::vector<TreeEntry> const*> trees { &tree };
    auto const Notes = library::LinkTargets::NotesOnly;
    auto const Any = library::LinkTargets::AnyDocument;
    struct Case {
        char const* link;
        // No value stands for an untitled map, which has no place to measure distance from.
        std::optional<Path> map;
        library::LinkTargets targets;
        char const* found; // nullptr: none
    };
    // From /nb/Projects/Deep the Ideas.md in Projects is one folder up and the one in /nb two, so
    // the nearer wins. "Deep/Ideas" finds nothing although two notes are called Ideas, because a
    // folder in the link must match as well. A "#Soon" part is left out of the comparison, and
    // "Plans.md" finds the same note as "Plans".
    Case const cases[] = {
        { "IDEAS", Path("/nb/Map.tovra"), Notes, "/nb/Ideas.md" },
        { "ideas", Path("/nb/Projects/Deep/Map.tovra"), Notes, "/nb/Projects/Ideas.md" }, // the nearer one
        { "Ideas", std::nullopt, Notes, "/nb/Ideas.md" }, // untitled: the first in tree order
        { "Projects/Ideas", Path("/elsewhere/Map.tovra"), Notes, "/nb/Projects/Ideas.md" },
        { "Deep/Ideas", Path("/nb/Map.tovra"), Notes, nullptr },
        { "Projects/Deep/Goals#Soon", Path("/nb/Map.tovra"), Notes, "/nb/Projects/Deep/Goals.md" },
        { "Plans", Path("/nb/Map.tovra"), Any, "/nb/Plans.md" }, // a note before a map
        { "Plans.md", Path("/nb/Map.tovra"), Notes, "/nb/Plans.md" },
        { "Missing", Path("/nb/Map.tovra"), Any, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.link);
        auto const* found = library::resolve_note_link(trees, c.map, c.link, c.targets);
        if (!c.found) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->path, Path(c.found));
    }
}

TEST(LinkedNotes, OpenOrCreate)
{
    auto tree = notebook();
    // The outer optional tells a list of trees from having none at all, which is what the cases
    // below pass.
    std::optional<std::vector<std::vector<TreeEntry> const*>> trees = std::vector<std::vector<TreeEntry> const*> { &tree };
    Path map("/nb/Maps/Map.tovra");
    auto open = library::linked_note(trees, map, Path("/nb"), std::nullopt, "Ideas");
    // std::get throws when the variant holds another alternative, so a wrong decision fails the
    // test here too.
    EXPECT_EQ(std::get<library::OpenLinkedNote>(open).path, Path("/nb/Ideas.md"));

    struct Case {
        char const* name;
        char const* link;
        std::optional<Path> map;
        std::optional<Path> map_notebook;
        std::optional<Path> pane_notebook;
        char const* folder; // nullptr: nothing happens
    };
    // The link's folders count only when the map lies in a notebook: "Work/New" then goes to
    // /nb/Work. A map at /tmp/Map.tovra keeps its new note beside it in /tmp, and the pane's
    // notebook is not used. The pane's notebook serves just the untitled map, again without the
    // "Work" folder.
    Case const cases[] = {
        { "below the notebook, with the link's folders", "Work/New", map, Path("/nb"), std::nullopt, "/nb/Work" },
        { "beside the map without folders", "New", map, Path("/nb"), std::nullopt, "/nb/Maps" },
        { "a climbing folder part is not used", "../../etc/New", map, Path("/nb"), std::nullopt, "/nb/Maps" },
        { "nor a drive", "C:/New/x", map, Path("/nb"), std::nullopt, "/nb/Maps" },
        { "a map outside any notebook", "Work/New", Path("/tmp/Map.tovra"), std::nullopt, Path("/nb"), "/tmp" },
        { "an untitled map uses the pane's notebook", "Work/New", std::nullopt, std::nullopt, Path("/nb"), "/nb" },
        { "nowhere to make it", "New", std::nullopt, std::nullopt, std::nullopt, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Without trees no existing note can be found, so the cases show only where a note would
        // be made.
        auto result = library::linked_note(std::nullopt, c.map, c.map_notebook, c.pane_notebook, c.link);
        if (!c.folder) {
            EXPECT_TRUE(std::holds_alternative<std::monostate>(result));
            continue;
        }
        auto const& create = std::get<library::CreateLinkedNote>(result);
        EXPECT_EQ(create.folder, Path(c.folder));
        // The name is the link's last component even when its folders were refused:
        // "../../etc/New" still makes "New".
        EXPECT_EQ(create.name, std::string(library::Path(c.link).filename().string()));
    }
}

// A link finds the note that looks like it, whichever way an accent is written on
// either side; only when none does is a note made, named as the link is typed.
TEST(LinkedNotes, NamesCompareAsTheyLook)
{
    // Keys the name with the Unicode lowering instead of the byte loop in file(), as these names
    // hold letters outside ASCII.
    auto scanned = [](Path path) {
        TreeEntry::File f;
        f.name = path.stem().string();
        f.name_lower = unicode::to_lower(f.name); // as the notebook scan keys it
        f.path = std::move(path);
        f.kind = DocumentKind::Note;
        return TreeEntry { f };
    };
    // One name holds the accented letter as a single code point, the other as "e" followed by a
    // combining accent. The links below use the opposite form for both, and also vary the case.
    std::vector<TreeEntry> tree { scanned("/nb/Caf\u00e9.md"), scanned("/nb/Ne\u0301e.md") };
    std::optional<std::vector<std::vector<TreeEntry> const*>> trees = std::vector<std::vector<TreeEntry> const*> { &tree };
    struct Case {
        char const* link;
        char const* found;
    };
    Case const cases[] = {
        { "Cafe\u0301", "/nb/Caf\u00e9.md" },
        { "CAFE\u0301", "/nb/Caf\u00e9.md" },
        { "caf\u00e9", "/nb/Caf\u00e9.md" },
        { "n\u00e9e", "/nb/Ne\u0301e.md" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.link);
        auto result = library::linked_note(trees, Path("/nb/Map.tovra"), Path("/nb"), std::nullopt, c.link);
        ASSERT_TRUE(std::holds_alternative<library::OpenLinkedNote>(result));
        EXPECT_EQ(std::get<library::OpenLinkedNote>(result).path, Path(c.found));
    }
    // The added "s" makes the name differ from both notes, so a new one is asked for. The expected
    // name keeps the combining accent as typed and is not turned into the single code point.
    auto made = library::linked_note(trees, Path("/nb/Map.tovra"), Path("/nb"), std::nullopt, "Cafe\u0301s");
    ASSERT_TRUE(std::holds_alternative<library::CreateLinkedNote>(made));
    EXPECT_EQ(std::get<library::CreateLinkedNote>(made).name, "Cafe\u0301s");
}

}

