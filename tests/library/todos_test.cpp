#include "library/todos.hpp"

#include "note/doc.hpp"
#include "note/markdown.hpp"
#include "support/files.hpp"
#include "support/run_task.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace library;
using namespace library::todos;

std::string date_text(dates::Date d)
{
    // A date such as 2025-03-14 needs ten characters and the terminator; snprintf cuts off what
    // would not fit.
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return out;
}

// The comma depends on the result being non-empty, so an empty first item would get no comma after
// it.
std::string joined(std::vector<std::string> const& items)
{
    std::string out;
    for (auto const& item : items)
        out += (out.empty() ? "" : ",") + item;
    return out;
}

// "text [tags] due D x|o dDEPTH iINDEX h:HEADING @MARK", leaving out what is unset.
std::string describe(Todo const& todo)
{
    // Unset parts add nothing, so a case fails as well when a tag, date or heading turns up that
    // should not be there.
    std::string out = todo.text;
    if (!todo.tags.empty())
        out += " [" + joined(todo.tags) + "]";
    if (todo.due)
        out += " due " + date_text(*todo.due);
    out += todo.checked ? " x" : " o";
    out += " d" + std::to_string(todo.depth) + " i" + std::to_string(todo.index);
    if (todo.heading)
        out += " h:" + *todo.heading;
    out += " @" + std::to_string(todo.mark);
    return out;
}

std::vector<std::string> todos_of(FileScan const& scan)
{
    std::vector<std::string> out;
    for (auto const& todo : scan.todos)
        out.push_back(describe(todo));
    return out;
}

// Path and time are fixed, so the result depends on the text alone.
FileScan note(std::string_view text)
{
    return scan_note("n.md", Time {}, text);
}

TEST(TodosScanNote, ReadsTheTodosOfFixtureNotes)
{
    struct Case {
        char const* text;
        std::vector<std::string> todos;
        std::size_t count;
    } const cases[] {
        { "- [ ] Buy milk #Home @due(2025-03-14)", { "Buy milk [Home] due 2025-03-14 o d0 i0 @3" }, 1 },
        { "- [x] Pay rent", { "Pay rent x d0 i0 @3" }, 1 },
        { "- [X] Pay rent", { "Pay rent x d0 i0 @3" }, 1 },
        { "- [ ] #home #errand", {}, 1 },
        { "- [ ] @due(2025-03-14)", {}, 1 },
        { "- [ ] Call #home and #Home", { "Call #home and [home] o d0 i0 @3" }, 1 },
        { "- [ ] a @due(2025-03-01) b @due(2025-03-20)", { "a b due 2025-03-20 o d0 i0 @3" }, 1 },
        { "- [ ] Ship @done(2025-03-02)", { "Ship o d0 i0 @3" }, 1 },
        { "> - [ ] quoted", {}, 0 },
        { "- [ ] parent\n  - [ ] child", { "parent o d0 i0 @3", "child o d1 i1 @18" }, 2 },
        { "- [ ] a\n  - [ ] b\n    - [x] c\n- [ ] d", { "a o d0 i0 @3", "b o d1 i1 @13", "c x d2 i2 @25", "d o d0 i3 @33" }, 4 },
        { "## Errands #later\n\n- [ ] milk", { "milk o d0 i0 h:Errands @22" }, 1 },
        { "# One\n- [ ] a\n# \n- [ ] b", { "a o d0 i0 h:One @9", "b o d0 i1 @20" }, 2 },
        { "> ## Quoted\n\n- [ ] a", { "a o d0 i0 @16" }, 1 },
        { "- [ ] see [[Shopping List]]", { "see Shopping List o d0 i0 @3" }, 1 },
        { "- [ ] text with `code`", { "text with code o d0 i0 @3" }, 1 },
        { "- [ ] one\n  two", { "one two o d0 i0 @3" }, 1 },
        { "- [ ] a\n\n- [ ] b", { "a o d0 i0 @3", "b o d0 i1 @12" }, 2 },
        { "1. [ ] first\n2) [x] second", { "first o d0 i0 @4", "second x d0 i1 @17" }, 2 },
        { "- [ ] a\r\n- [x] b\r\n", { "a o d0 i0 @3", "b x d0 i1 @12" }, 2 },
        { "- [ ]\n  text on the next line", {}, 1 },
        { "- [ ] Ärger im Büro", { "Ärger im Büro o d0 i0 @3" }, 1 },
        { "- [ ] a\n> - [ ] q\n- [ ] b", { "a o d0 i0 @3", "b o d0 i1 @21" }, 2 },
        { "text [ ] not a box\n\n- [] nor this", {}, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto scan = note(c.text);
        EXPECT_EQ(todos_of(scan), c.todos);
        EXPECT_EQ(scan.todo_count, c.count);
        EXPECT_FALSE(scan.board);
    }
}

TEST(TodosScanNote, LowerCasesTheTextForFiltering)
{
    // The trailing tag is gone from the lower-cased text too, and letters beyond ASCII are folded
    // as well.
    auto scan = note("- [ ] Ärger im BÜRO #Tag");
    ASSERT_EQ(scan.todos.size(), 1u);
    EXPECT_EQ(scan.todos[0].text_lower, "ärger im büro");
}

TEST(TodosScanNote, MarksPointAtTheBoxInside)
{
    // Front matter, a CRLF ending and indentation each shift the offsets, so a mark counted from
    // the body or from normalised text would miss its box.
    std::string text = "---\ntitle: x\n---\n# H\n\n- [ ] a\r\n  - [x] b\n";
    auto scan = note(text);
    ASSERT_EQ(scan.todos.size(), 2u);
    for (auto const& todo : scan.todos) {
        EXPECT_EQ(text[todo.mark - 1], '[');
        EXPECT_EQ(text[todo.mark + 1], ']');
    }
}

TEST(TodosScanNote, CollectsTagsAndLinksOutsideTodos)
{
    auto scan = note("---\ntags: #front\n---\n# Title #Head\n\nText #para and #PARA, #para/sub\n\n```\n#code\n```\n\n"
                     "- [ ] todo #inside\n\nSee [[Folder/Plans.md#Part|the plans]] and [[plans]], [[Other]] [x](y.md)\n");
    EXPECT_EQ(scan.tags, (std::vector<std::string> { "Head", "para", "para/sub" }));
    EXPECT_EQ(scan.links, (std::vector<std::string> { "folder/plans", "plans", "other" })) << "a link naming folders keeps them";
    // Node links come from maps, so a note has none.
    EXPECT_TRUE(scan.node_links.empty());
}

TEST(TodosScanNote, AHashInALinksTextOrTargetOrInCodeOrWrittenEscapedOpensNoTag)
{
    auto scan = note("# Overview [[#Tags]] `#Head`\n\n[[#Abrir o Publish]] and [[#Accountberichten]]\n\n- **[[#Tags]]**\n\n"
                     "See [[#Supported types]] or [the #list](#Supported-types) and #real, not `#code`\n\n"
                     "- [ ] read [[Guide#Setup]] and [[#Tags]] #todo\n- [ ] then [[#Tags]]\n- [ ] type `#x` and `a #y`\n\n"
                     "See \\#esctag. and &#35;ref\n\n- [ ] pay \\#escaped\n");
    EXPECT_EQ(scan.tags, (std::vector<std::string> { "real" }));
    ASSERT_EQ(scan.todos.size(), 4u);
    // The escape is resolved in the text, yet the word stays there instead of being cut off as a
    // trailing tag.
    EXPECT_EQ(scan.todos[3].text, "pay #escaped");
    EXPECT_TRUE(scan.todos[3].tags.empty());
    EXPECT_EQ(scan.todos[0].text, "read Guide#Setup and #Tags");
    EXPECT_EQ(scan.todos[0].tags, (std::vector<std::string> { "todo" }));
    EXPECT_EQ(scan.todos[1].text, "then #Tags") << "a link's text at the end is no trailing tag";
    EXPECT_TRUE(scan.todos[1].tags.empty());
    EXPECT_EQ(scan.todos[2].text, "type #x and a #y") << "code at the end is no trailing tag";
    EXPECT_TRUE(scan.todos[2].tags.empty());
    // Asserted first because the next line dereferences the heading.
    ASSERT_TRUE(scan.todos[0].heading);
    EXPECT_EQ(*scan.todos[0].heading, "Overview #Tags #Head") << "code at the end of a heading is no trailing tag";
}

TEST(TodosScanNote, LeavesOutTheArchiveOfABoard)
{
    // The heading matches in any case but as a whole word, so Archived is an ordinary column.
    struct Case {
        char const* heading;
        bool archived;
    } const cases[] {
        { "Archive", true },
        { "ARCHIVE", true },
        { "archive", true },
        { "Archived", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.heading);
        auto text = std::string("---\nview: board\n---\n## Doing\n- [ ] a\n## ") + c.heading + "\n- [x] old\n## Next\n- [ ] b\n";
        auto scan = note(text);
        EXPECT_TRUE(scan.board);
        EXPECT_EQ(scan.todo_count, 3u);
        std::vector<std::string> texts;
        for (auto const& todo : scan.todos)
            texts.push_back(todo.text + " " + std::to_string(todo.index));
        if (c.archived)
            EXPECT_EQ(texts, (std::vector<std::string> { "a 0", "b 2" }));
        else
            EXPECT_EQ(texts, (std::vector<std::string> { "a 0", "old 1", "b 2" }));
    }
    // Not a board: the archive heading is an ordinary heading.
    EXPECT_EQ(note("## Archive\n- [ ] old\n").todos.size(), 1u);
    // The view must be exactly board; a longer word does not count, and quotes around the value
    // make no difference.
    EXPECT_FALSE(note("---\nview: boards\n---\n").board);
    EXPECT_TRUE(note("---\nview: \"board\"\n---\n").board);
}

TEST(TodosScanMap, ReadsTheNotesOfNodes)
{
    // In the case with two links, three nodes name a note, but two of them name the same one once
    // lower-cased and without extension, so there are 3 node links and 2 links. A null, absent or
    // empty note gives neither. Broken JSON gives nothing at all, even for a node whose id and
    // note were already readable.
    struct Case {
        char const* name;
        char const* bytes;
        std::vector<std::string> links;
        std::size_t node_links;
    } const cases[] {
        { "no node has a note", R"({"nodes":[{"id":"aaaaaaaa","text":"x"}]})", {}, 0 },
        { "two links to one note",
            R"({"version":1,"nodes":[{"id":"aaaaaaaa","note":"Shopping List.md","text":"a"},{"id":"bbbbbbbb","note":"shopping list"},)"
            R"({"id":"cccccccc","note":null},{"id":"dddddddd"},{"id":"eeeeeeee","note":"Folder/Plans.md"},{"id":"ffffffff","note":""}]})",
            { "shopping list", "folder/plans" }, 3 },
        { "broken JSON after a note key", R"({"nodes":[{"id":"aaaaaaaa","note":"x")", {}, 0 },
        { "no nodes", R"({"note": "x"})", {}, 0 },
        { "a key that is not one", R"({"nodes":[{"id":"NOTAKEY!","note":"x"}]})", {}, 0 },
        { "a node without key", R"({"nodes":[{"note":"x"}]})", {}, 0 },
        { "a note that is no text", R"({"nodes":[{"id":"aaaaaaaa","note":5}]})", {}, 0 },
        { "a repeated named key", R"({"nodes":[{"id":"aaaaaaaa","id":"bbbbbbbb","note":"x"}]})", {}, 0 },
        { "shorter than the note key", R"("note")", {}, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto scan = scan_map("m.tovra", Time {}, c.bytes);
        EXPECT_EQ(scan.links, c.links);
        EXPECT_EQ(scan.node_links.size(), c.node_links);
        EXPECT_TRUE(scan.todos.empty());
        EXPECT_TRUE(scan.tags.empty());
        EXPECT_EQ(scan.todo_count, 0u);
    }
    // The repeated target stays in the node links, one per node and in the order of the nodes,
    // although the list of links would hold it once.
    auto scan = scan_map("m.tovra", Time {}, R"({"nodes":[{"id":"aaaaaaaa","note":"Shopping List.md"},{"id":"bbbbbbbb","note":"shopping list"}]})");
    ASSERT_EQ(scan.node_links.size(), 2u);
    EXPECT_EQ(scan.node_links[0], (NodeLink { *mindmap::NodeKey::parse("aaaaaaaa"), "shopping list" }));
    EXPECT_EQ(scan.node_links[1], (NodeLink { *mindmap::NodeKey::parse("bbbbbbbb"), "shopping list" }));
}

TEST(TodosScan, ReadsEachFileByItsKindInInputOrder)
{
    test::TempDir dir;
    test::write_file(dir / "a.tovra", R"({"nodes":[{"id":"aaaaaaaa","note":"Notes"}]})");
    test::write_file(dir / "b.md", "- [ ] from a note\n");
    test::write_file(dir / "c.txt", "- [ ] any other file is a note\n");
    test::write_file(dir / ".tovra", "- [ ] a name that is only the extension\n");
    // The byte 0xff occurs nowhere in valid UTF-8; the space after it ends the hex escape.
    test::write_file(dir / "bad.md", "- [ ] \xff not UTF-8\n");
    auto at = Time {} + std::chrono::seconds(5);
    std::vector<ScanFile> files {
        { dir / "a.tovra", at }, { dir / "b.md", at }, { dir / "missing.md", at }, { dir / "c.txt", at }, { dir / ".tovra", at }, { dir / "bad.md", at }
    };
    auto scans = scan(files);
    // Results line up with the input by position. A missing or undecodable file keeps its slot,
    // with path and time filled in and nothing found, so the loop below can compare index by
    // index.
    ASSERT_EQ(scans.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(scans[i].path, files[i].path);
        EXPECT_EQ(scans[i].modified, at);
    }
    EXPECT_EQ(scans[0].links, (std::vector<std::string> { "notes" }));
    EXPECT_EQ(todos_of(scans[1]), (std::vector<std::string> { "from a note o d0 i0 @3" }));
    EXPECT_TRUE(scans[2].todos.empty());
    EXPECT_EQ(scans[3].todos.size(), 1u);
    EXPECT_EQ(scans[4].todos.size(), 1u);
    EXPECT_TRUE(scans[5].todos.empty());
    EXPECT_EQ(scans[5].todo_count, 0u);
}

TEST(TodosTask, CarriesTheRequestedPathsAlsoWhenTheJobFails)
{
    test::TempDir dir;
    test::write_file(dir / "b.md", "- [ ] a\n");
    std::vector<ScanFile> files { { dir / "b.md", Time {} }, { dir / "c.md", Time {} } };
    auto done = test::run_blocking(task(files));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->requested, (std::vector<Path> { dir / "b.md", dir / "c.md" }));
    // The missing c.md has a scan as well, so a successful answer is as long as the request.
    ASSERT_EQ(done->scans.size(), 2u);
    EXPECT_EQ(done->scans[0].todos.size(), 1u);

    // With the second argument set the job yields no scans, but the answer still names both paths,
    // which lets a receiver tell which request has ended.
    auto failed = test::run_blocking(task(files), true);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->requested.size(), 2u);
    EXPECT_TRUE(failed->scans.empty());
}

TEST(TodosCleanText, CleansAsTheScanDoes)
{
    // The date is removed from among the tags, the second #home is dropped as a repeat of Home,
    // and the outer spaces go. Spaces inside the text stay, as the last check shows.
    auto clean = clean_todo_text("  Buy milk #Home @due(2025-03-14) #home #Errand  ");
    EXPECT_EQ(clean.text, "Buy milk");
    EXPECT_EQ(clean.tags, (std::vector<std::string> { "Home", "Errand" }));
    ASSERT_TRUE(clean.due);
    EXPECT_EQ(date_text(*clean.due), "2025-03-14");
    EXPECT_EQ(clean_todo_text("a  b").text, "a  b");
}

// The index and text are what the scan recorded, perhaps for an older state of the note. The
// checked field is the state asked for, and handled is the expected return value.
struct TickCase {
    char const* name;
    char const* note;
    bool shows_source;
    std::size_t index;
    char const* text;
    bool checked;
    bool handled;
    std::optional<std::size_t> toggled; // the todo block's number among all blocks
};

TEST(TodosSetCheckedInDoc, TicksOnlyTheBlockThatStillReadsTheTodo)
{
    TickCase const cases[] {
        { "the index-th todo", "- [ ] a\n- [ ] b\n", false, 1, "b", true, true, 1 },
        { "already in that state", "- [x] a\n", false, 0, "a", true, true, std::nullopt },
        { "untick", "- [x] a\n", false, 0, "a", false, true, 0 },
        { "source mode changes the file", "- [ ] a\n", true, 0, "a", true, false, std::nullopt },
        { "a todo added above since the scan", "- [ ] new\n- [ ] a\n- [ ] b\n", false, 1, "b", true, true, 2 },
        { "a todo removed above since the scan", "- [ ] b\n", false, 1, "b", true, true, 0 },
        { "text edited since the scan", "- [ ] a\n- [ ] b2\n", false, 1, "b", true, false, std::nullopt },
        { "index beyond the todos", "- [ ] a\n", false, 5, "x", true, false, std::nullopt },
        { "equal texts: the index-th first", "- [ ] x\n- [ ] x\n", false, 1, "x", true, true, 1 },
        { "equal texts, other index", "- [ ] y\n- [ ] x\n- [ ] x\n", false, 0, "x", true, true, 1 },
        { "cleaned like the scan", "Intro\n\n- [ ] Buy milk #Home @due(2025-03-14)\n", false, 0, "Buy milk", true, true, 1 },
        { "nested todo", "- [ ] a\n  - [ ] b\n", false, 1, "b", true, true, 1 },
        { "a link's hash stays in the text", "- [ ] see [[#Tags]]\n", false, 0, "see #Tags", true, true, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = note::markdown::parse(c.note);
        std::vector<std::size_t> toggled;
        // The callback just records, so a wrong block shows up, and so does a second call.
        bool handled = set_checked_in_doc(model.blocks, c.shows_source, c.index, c.text, c.checked, [&](std::size_t block) { toggled.push_back(block); });
        EXPECT_EQ(handled, c.handled);
        if (c.toggled)
            EXPECT_EQ(toggled, (std::vector<std::size_t> { *c.toggled }));
        else
            EXPECT_TRUE(toggled.empty());
    }
}

}
