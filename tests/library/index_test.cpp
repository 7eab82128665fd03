/*
 * Checks how notes and maps become searchable text, from folding the case of a string up to an
 * index that follows a changing folder. File tests write real bytes into a temporary folder and
 * read them back as summaries, whose lines, tags and node keys are compared with literal values.
 * Index tests go round one cycle: a listing says which files need loading, a load reads them, and
 * a merge takes the answer in. The listing has to come first, because the index drops summaries of
 * files it does not list. Tests share no state; each that needs a folder or an index makes its
 * own.
 */
#include "library/case_differences.hpp"
#include "library/file_index.hpp"
#include "library/file_names.hpp"
#include "library/index.hpp"
#include "library/tagged_lines.hpp"

#include "mindmap/writer.hpp"
#include "support/run_task.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using library::DocumentKind;
using library::FileStamp;
using library::Time;

// Replaces whatever the file held. Binary mode keeps line ends and malformed bytes exactly as
// given, which the UTF-8 and offset tests depend on.
void put(fs::path const& path, std::string_view bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a test loads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Copies each line into a string of its own, so the result can be compared with a list of literals
// and does not depend on the summary staying alive.
std::vector<std::string> lines_of(library::FileSummary const& summary)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < summary.line_count(); ++i)
        lines.emplace_back(summary.line(i));
    return lines;
}

// The summary's own invariants, checked for every summary a test makes.
void expect_consistent(library::FileSummary const& summary)
{
    // Line starts serve both the written and the folded text, which works only while folding keeps
    // every byte at its offset.
    EXPECT_EQ(summary.text().size(), summary.text_folded.size());
    // Starts at 1 because each pass looks back at the line before; a summary with no line or one
    // line has nothing to compare.
    for (std::size_t i = 1; i < summary.line_starts.size(); ++i) {
        EXPECT_LT(summary.line_starts[i - 1], summary.line_starts[i]);
        // Lines are joined by a newline: "one" and "two #a" start at 0 and 4, with the newline at
        // 3. The reverse does not hold, since a soft break leaves a newline inside a line, so
        // lines must be found by their starts and not by splitting the text.
        EXPECT_EQ(summary.text_folded[summary.line_starts[i] - 1], '\n');
    }
    if (!summary.line_starts.empty()) {
        EXPECT_EQ(summary.line_starts[0], 0u);
    }
    // Notes carry no keys and maps carry one per line, so a partly filled list would pair lines
    // with the wrong nodes.
    EXPECT_TRUE(summary.line_keys.empty() || summary.line_keys.size() == summary.line_starts.size());
    for (auto line : summary.tagged_lines)
        EXPECT_LT(line, summary.line_count());
}

// Each call overwrites the same note.md, so a table of cases can share one folder as long as each
// summary is checked before the next call.
library::FileSummary load_note_text(fs::path const& dir, std::string_view markdown)
{
    put(dir / "note.md", markdown);
    auto summary = library::load_file(dir / "note.md", DocumentKind::Note, Time {});
    expect_consistent(summary);
    return summary;
}

// Folding may change a letter only if its lower-case form takes as many bytes. The Kelvin sign
// takes three bytes and its "k" one, so it stays as written; otherwise every offset after it would
// shift.
TEST(LibraryFoldForSearch, KeepsLengthAndOffsetsAndWhatItChanged)
{
    struct Case {
        std::string input;
        std::string expected;
    };
    // The characters @, [, ` and { sit directly beside the ranges A-Z and a-z in ASCII, so a range
    // check that is off by one would change them. The malformed inputs must come through with
    // their bad bytes intact while the letters around them still fold.
    Case const cases[] {
        { "Hello World", "hello world" },
        { "@AZ[`az{ MIXED Case Text, eight at a time", "@az[`az{ mixed case text, eight at a time" },
        { "ABCDEFGH\u00C0BCDEFGHIJ", "abcdefgh\u00E0bcdefghij" },
        { "XY\u00C9T\u00C9 ABCDEFGH", "xy\u00E9t\u00E9 abcdefgh" }, // ASCII before a two-byte one in one word
        { "\u00C0 la carte", "\u00E0 la carte" }, // both two bytes
        { "\u212A", "\u212A" }, // Kelvin sign: k is one byte, so it stays
        { "\u0130", "\u0130" }, // İ lower-cases to two characters
        { "ÜBER", "über" },
        { "bad\xff", "bad\xff" },
        { "ΣΟΦΊΑ Ђ", "σοφία ђ" }, // Greek and Cyrillic, two bytes each
        { "ÄÖ\u212AÜ", "äö\u212Aü" }, // a longer character amid two-byte ones
        { "Ä\xC0\x80Ö\xC3", "ä\xC0\x80ö\xC3" }, // an overlong form and a cut-off sequence
        { "\u00C9ABCDEFGHIJ", "\u00E9abcdefghij" }, // ASCII after a two-byte one in one word
        { "\u00C3\u00C3\u00C3\u00C3XYZ", "\u00E3\u00E3\u00E3\u00E3xyz" }, // lead bytes whose low bits read as "C"
        // Runs and gaps past what one byte of their lengths holds.
        { std::string(300, 'Q'), std::string(300, 'q') },
        { "A" + std::string(200, 'b') + "C" + std::string(20000, 'd') + "\u00C9", "a" + std::string(200, 'b') + "c" + std::string(20000, 'd') + "\u00E9" },
    };
    for (auto const& c : cases) {
        // Cuts the trace to 40 bytes, as one input is over 20,000 bytes long.
        SCOPED_TRACE(c.input.substr(0, 40));
        auto folded = library::fold_for_search(c.input);
        EXPECT_EQ(folded, c.expected);
        EXPECT_EQ(folded.size(), c.input.size());
        // The text as written comes back from the folded text and what folding changed,
        // whole and in any part.
        auto differences = library::case_differences(c.input, folded);
        // Trying every pair of ends grows with the square of the length. The longest input has 1 +
        // 200 + 1 + 20000 + 2 = 20204 bytes, about 204 million pairs; a step of 97 leaves 209
        // positions and 21945 pairs. The input of 300 bytes still gets every pair.
        std::size_t const step = c.input.size() > 400 ? 97 : 1;
        for (std::size_t from = 0; from <= c.input.size(); from += step)
            for (std::size_t to = from; to <= c.input.size(); to += step)
                ASSERT_EQ(library::unfold(folded, differences, from, to), c.input.substr(from, to - from)) << from << ".." << to;
        // Needed besides the loop: with a step of 97 the last end tried in the longest input is
        // 208 * 97 = 20176, short of the accented letter at 20202, so only this check reaches it.
        EXPECT_EQ(library::unfold(folded, differences, 0, c.input.size()), c.input);
    }
}

// Each block of the note gives one line without its Markdown markers, and the tagged list holds
// zero-based indexes into those lines.
TEST(LibraryLoadFile, NoteBlocksBecomeLines)
{
    test::TempDir dir;
    struct Case {
        char const* name;
        std::string markdown;
        std::vector<std::string> lines;
        std::vector<std::uint32_t> tagged;
    };
    Case const cases[] {
        { "tags outside code and todos",
            "# Plan\n\nA paragraph with #work\n\n```\n#include <x>\n```\n\n- [ ] buy milk #home\n",
            { "Plan", "A paragraph with #work", "#include <x>", "buy milk #home" }, { 1 } },
        { "hash inside a word", "x#y and 3#4\n", { "x#y and 3#4" }, {} },
        { "empty note", "", { "" }, {} },
        { "replacement character is valid text", "caf\uFFFD and \u00FCber\n", { "caf\uFFFD and \u00FCber" }, {} },
        { "front matter is a line of its own, without tags", "---\nview: board #x\n---\n\n## To do #later\n",
            { "---\nview: board #x\n---", "To do #later" }, { 1 } },
        { "list items and nesting", "- one\n  - two #a\n- three\n\n> quoted\n",
            { "one", "two #a", "three", "quoted" }, { 1 } },
        { "soft break stays inside the line", "first\nsecond\n\n---\n\nafter\n",
            { "first\nsecond", "", "after" }, {} },
        { "loose items keep their first paragraph", "- a\n\n  more\n\n- b\n", { "a", "more", "b" }, {} },
        { "a hash in a link's text or target opens no tag",
            "[[#Abrir o Publish]]\n\n- **[[#Tags]]**\n\nSee [[#Supported types]] and [the #list](#x)\n\n[[#Tags]] #real\n",
            { "#Abrir o Publish", "#Tags", "See #Supported types and the #list", "#Tags #real" }, { 3 } },
        { "a hash written escaped or as a reference opens no tag", "See \\#esctag. and &#35;ref\n\nPlain #real\n",
            { "See #esctag. and #ref", "Plain #real" }, { 1 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto summary = load_note_text(dir.path(), c.markdown);
        EXPECT_EQ(lines_of(summary), c.lines);
        EXPECT_EQ(summary.tagged_lines, c.tagged);
        EXPECT_TRUE(summary.line_keys.empty());
    }
}

// Seen from the search side, a hash that came from a link's text or from code looks just like a
// tag in the plain line, so the search has to tell them apart by more than the text.
TEST(LibraryLoadFile, TheTagsViewFindsOnlyTheTagsOutsideLinksAndCode)
{
    test::TempDir dir;
    put(dir / "note.md", "Properties: [[#Tags]] and #Tags\n\n- **[[#Tags]]**\n\nWrite `#Tags` as code\n\n- `#Tags` and **`#Tags`**\n");
    // Lists the note so that the index will accept its summary. The returned request is ignored
    // because the load is put together by hand below.
    library::FileIndex index;
    (void)index.request_loads({ { dir / "note.md", DocumentKind::Note, Time {} } });
    library::search::IndexLoad load;
    load.requested.push_back(dir / "note.md");
    load.summaries.push_back(std::make_shared<library::FileSummary const>(library::load_file(dir / "note.md", DocumentKind::Note, Time {})));
    index.merge(load);
    auto files = library::search::tagged_lines(index, "tags");
    ASSERT_EQ(files.size(), 1u);
    ASSERT_EQ(files[0].lines.size(), 1u) << "one line, once";
    EXPECT_EQ(files[0].lines[0].text, "Properties: #Tags and #Tags");
    // "Properties: " takes 12 bytes, so the link's text fills 12 to 16, " and " fills 17 to 21,
    // and the real tag begins at 22. A result of 12 would mean the link had been taken for a tag.
    EXPECT_EQ(files[0].lines[0].start, 22u) << "the tag after the link";
}

// A file that cannot be read or parsed still gives a summary, with no lines but with its path's
// title, its kind and its time. The index can therefore hold an entry for it like for any other
// file.
TEST(LibraryLoadFile, UnreadableFilesGiveNoLines)
{
    test::TempDir dir;
    // The byte E9 announces a three-byte character that never follows, E2 82 is the first two
    // bytes of one, and ED A0 80 encodes a surrogate, which UTF-8 forbids. The map file is valid
    // JSON of the wrong shape.
    put(dir / "bad.md", "caf\xe9");
    put(dir / "truncated.md", "a long ASCII start, then a cut-off character: \xe2\x82");
    put(dir / "surrogate.md", "\xed\xa0\x80");
    put(dir / "broken.tovra", "{\"not\": \"a map\"}");
    struct Case {
        char const* name;
        DocumentKind kind;
    };
    Case const cases[] {
        { "bad.md", DocumentKind::Note },
        { "truncated.md", DocumentKind::Note },
        { "surrogate.md", DocumentKind::Note },
        { "broken.tovra", DocumentKind::Map },
        { "deleted.md", DocumentKind::Note },
    };
    // The summary must repeat the time it was given, not ask the disk: 42 seconds is no real time
    // of these files, and deleted.md was never written.
    Time const when { std::chrono::seconds(42) };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto summary = library::load_file(dir / c.name, c.kind, when);
        EXPECT_EQ(summary.line_count(), 0u);
        EXPECT_TRUE(summary.text_folded.empty());
        EXPECT_EQ(summary.modified, when);
        EXPECT_EQ(summary.kind, c.kind);
        EXPECT_EQ(summary.title, library::shown_title(dir / c.name));
    }
}

// Nodes are made in the order B, F, D, E but expected as B, D, F, E, so the test fails if lines
// follow creation order instead of the tree.
TEST(LibraryLoadFile, MapNodesInPreOrderWithKeys)
{
    test::TempDir dir;
    auto map = mindmap::Map::from_main_topic("A");
    auto b = map.add_node("B", map_style::Side::Right);
    auto f = map.add_node("F", map_style::Side::Right);
    auto d = map.add_node("D\nsecond line", map_style::Side::Right);
    auto e = map.add_node("E", map_style::Side::Right);
    map.attach(b, map.main_topic(), std::nullopt, map_style::Side::Right);
    map.attach(f, map.main_topic(), std::nullopt, map_style::Side::Left);
    map.attach(d, b, std::nullopt, map_style::Side::Right);
    // E is attached to no parent and becomes a root of its own, so its line comes after the whole
    // tree of A.
    map.roots.push_back({ 100, 100, e });
    put(dir / "Map.tovra", mindmap::serialize_map(map));

    auto summary = library::load_file(dir / "Map.tovra", DocumentKind::Map, Time {});
    expect_consistent(summary);
    // D holds a newline and is still one line, which keeps lines and keys paired one to one.
    EXPECT_EQ(lines_of(summary), (std::vector<std::string> { "A", "B", "D\nsecond line", "F", "E" }));
    std::vector<mindmap::NodeKey> keys;
    for (auto id : { map.main_topic(), b, d, f, e })
        keys.push_back(map.node(id).key);
    EXPECT_EQ(summary.line_keys, keys);
    EXPECT_TRUE(summary.tagged_lines.empty());
    // The title comes from the file name; the main topic's text is "A".
    EXPECT_EQ(summary.title, "Map");
    EXPECT_EQ(summary.title_folded, "map");
}

TEST(LibrarySearchWorkerCount, OnePerSixteenFilesUpToProcessors)
{
    struct Case {
        std::size_t files;
        std::size_t processors;
        std::size_t workers;
    };
    // Files are divided by 16 and rounded up, then capped by the processors: 17 files need 2
    // workers, while 100 would need 7 and get 4. A processor count of 0 is treated as 1, so 1000
    // files still get a worker, and no files need none.
    Case const cases[] {
        { 0, 8, 0 },
        { 16, 8, 1 },
        { 17, 8, 2 },
        { 100, 4, 4 },
        { 1000, 0, 1 },
        { 33, 1, 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.files);
        EXPECT_EQ(library::search::worker_count(c.files, c.processors), c.workers);
    }
}

// Workers may finish in any order, yet result i must belong to input i. Every note has its own
// number in its text, so a swapped pair shows up in the lines as well as in the paths.
TEST(LibrarySearchLoadIndex, KeepsInputOrderWithWorkers)
{
    test::TempDir dir;
    std::vector<FileStamp> stamps;
    for (int i = 0; i < 100; ++i) {
        auto path = dir / ("n" + std::to_string(i) + ".md");
        put(path, "note " + std::to_string(i) + " #t\n");
        stamps.push_back({ path, DocumentKind::Note, Time { std::chrono::seconds(i) } });
    }
    // No files, exactly one worker's share, and enough for several workers.
    for (std::size_t count : { std::size_t { 0 }, std::size_t { 16 }, std::size_t { 100 } }) {
        SCOPED_TRACE(count);
        std::vector<FileStamp> input(stamps.begin(), stamps.begin() + static_cast<std::ptrdiff_t>(count));
        auto load = library::search::run_index_load(input);
        ASSERT_EQ(load.summaries.size(), count);
        ASSERT_EQ(load.requested.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(load.summaries[i]->path, stamps[i].path);
            EXPECT_EQ(load.requested[i], stamps[i].path);
            EXPECT_EQ(lines_of(*load.summaries[i]), std::vector<std::string> { "note " + std::to_string(i) + " #t" });
        }
    }
}

// Follows two files through listing, loading, a newer time and removal. A request marks its files
// as loading, and only the merge of the answer clears that mark.
TEST(LibraryFileIndex, LoadsWhatChangedAndForgetsWhatLeft)
{
    test::TempDir dir;
    put(dir / "a.md", "a");
    put(dir / "b.md", "b");
    FileStamp a { dir / "a.md", DocumentKind::Note, Time { std::chrono::seconds(1) } };
    FileStamp b { dir / "b.md", DocumentKind::Note, Time { std::chrono::seconds(1) } };

    library::FileIndex index;
    auto first = index.request_loads({ a, b });
    ASSERT_EQ(first.size(), 2u);
    EXPECT_TRUE(index.is_loading(a.path));
    // Asked again while loading: nothing new.
    EXPECT_TRUE(index.request_loads({ a, b }).empty());
    index.merge(library::search::run_index_load(first));
    EXPECT_FALSE(index.is_loading(a.path));
    EXPECT_EQ(index.size(), 2u);
    EXPECT_TRUE(index.request_loads({ a, b }).empty());

    // A newer time reloads; a file no longer listed leaves the index.
    a.modified = Time { std::chrono::seconds(2) };
    auto second = index.request_loads({ a });
    ASSERT_EQ(second.size(), 1u);
    // Only b has left; a still counts while its newer version is being loaded.
    EXPECT_EQ(index.size(), 1u);
    EXPECT_EQ(index.find(b.path), nullptr);
    // A summary that arrives after its file left the notebooks is dropped.
    index.merge(library::search::run_index_load({ a, b }));
    // The late load did contain b, but the latest listing did not, so merging must not bring it
    // back.
    EXPECT_EQ(index.find(b.path), nullptr);
    EXPECT_NE(index.find(a.path), nullptr);
}

// A listing that arrives during a load starts no second load of the same file. The index remembers
// the newer time, and the follow-up request after the merge compares it with what was loaded.
TEST(LibraryFileIndex, AfterALoadOnlyItsFilesListedMeanwhileWithAnotherTimeLoadAgain)
{
    test::TempDir dir;
    put(dir / "a.md", "a");
    put(dir / "b.md", "b");
    FileStamp a { dir / "a.md", DocumentKind::Note, Time { std::chrono::seconds(1) } };
    FileStamp b { dir / "b.md", DocumentKind::Note, Time { std::chrono::seconds(1) } };
    FileStamp gone { dir / "gone.md", DocumentKind::Note, Time { std::chrono::seconds(1) } };
    library::FileIndex index;
    auto first = index.request_loads({ a, b, gone });
    ASSERT_EQ(first.size(), 3u);
    // Listed again while loading: a with a newer time, b as it was, gone no more.
    auto a_later = a;
    a_later.modified = Time { std::chrono::seconds(2) };
    EXPECT_TRUE(index.request_loads({ a_later, b }).empty());
    auto load = library::search::run_index_load(first);
    index.merge(load);
    // Asks only about the files of the load just merged: a was loaded with time 1 but listed with
    // time 2, b matches its listing, and gone is no longer listed, so a alone comes back.
    auto again = index.request_loads_of(load.requested);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].path, a.path);
    EXPECT_EQ(again[0].modified, a_later.modified);
    EXPECT_TRUE(index.is_loading(a.path));
    EXPECT_TRUE(index.request_loads_of(load.requested).empty()) << "a is loading";
    EXPECT_EQ(index.find(gone.path), nullptr);
}

// A listing may be spread over several steps, and until the last one the index must behave as if
// the previous listing were still in force.
TEST(LibraryFileIndex, AListingInStepsKeepsTheLastListingUntilItsLastStepAndEndsAsAWholeListing)
{
    test::TempDir dir;
    for (auto const* name : { "a.md", "b.md", "gone.md" })
        put(dir / name, name);
    // Reads the folder anew on each call, so the two results are fixed snapshots from before and
    // after the changes on disk.
    auto notebook = [&] {
        auto tree = library::read_tree(dir.path());
        return std::make_shared<library::NotebookIndex const>(library::NotebookIndex { dir.path(), std::move(tree).value() });
    };
    // Flattens a notebook into the stamps a whole listing takes, so the same notebook can be
    // listed both ways and the outcomes compared.
    auto stamps = [](library::NotebookIndex const& book) {
        std::vector<library::TreeEntry::File const*> files;
        library::collect_files(book.tree, files);
        std::vector<FileStamp> out;
        for (auto const* file : files)
            out.push_back({ file->path, file->kind, file->modified });
        return out;
    };
    auto const first = notebook();
    library::FileIndex index;
    index.merge(library::search::run_index_load(index.request_loads(stamps(*first))));
    ASSERT_EQ(index.size(), 3u);

    // Between the listings: a changed, gone removed, c added.
    put(dir / "a.md", "a again");
    // Moves the time on by hand, since a rewrite straight after the first write could land on the
    // same file time and look unchanged.
    fs::last_write_time(dir / "a.md", fs::last_write_time(dir / "a.md") + std::chrono::seconds(5));
    fs::remove(dir / "gone.md");
    put(dir / "c.md", "c");
    auto const second = notebook();
    auto const gone = dir / "gone.md";
    (void)index.start_listing({ first });
    auto const number = index.start_listing({ second });
    EXPECT_EQ(index.listing(), number) << "the later listing replaces the one under way";
    std::vector<FileStamp> to_load;
    for (int steps = 0;; ++steps) {
        // Stops the test after ten steps should the listing never report that it is done.
        ASSERT_LT(steps, 10);
        auto step = index.list_step(1);
        // Each step returns only the files it found itself, so the caller has to gather them
        // across steps.
        to_load.insert(to_load.end(), step.to_load.begin(), step.to_load.end());
        if (step.done)
            break;
        // Until the last step the last listing holds: gone's summary stays, and a load
        // of it answered meanwhile is taken in.
        EXPECT_NE(index.find(gone), nullptr);
        index.merge(library::search::run_index_load({ { gone, DocumentKind::Note, Time {} } }));
        EXPECT_NE(index.find(gone), nullptr);
    }
    EXPECT_EQ(index.listing(), 0u);
    EXPECT_EQ(index.find(gone), nullptr);
    std::vector<fs::path> loaded;
    for (auto const& file : to_load)
        loaded.push_back(file.path);
    // Sorted because the order in which steps hand out files is not what is tested here.
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, (std::vector<fs::path> { dir / "a.md", dir / "c.md" }));
    index.merge(library::search::run_index_load(to_load));
    EXPECT_EQ(index.size(), 3u);
    // An empty answer means the steps left every file with the same time and state that a whole
    // listing of the same notebook would.
    EXPECT_TRUE(index.request_loads(stamps(*second)).empty()) << "the steps listed what a whole listing lists";
}

// The merge clears the loading mark from the requested paths and not from the summaries. Without
// those paths a failed job would leave its files marked as loading, and they would not be
// requested again.
TEST(LibraryFileIndex, FailedLoadIsAskedForAgain)
{
    test::TempDir dir;
    FileStamp a { dir / "a.md", DocumentKind::Note, Time {} };
    library::FileIndex index;
    auto requested = index.request_loads({ a });
    ASSERT_EQ(requested.size(), 1u);
    // The job never ran: no summaries, but the requested paths come back.
    auto failed = test::run_blocking(library::search::index_task(requested), true);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->summaries.empty());
    index.merge(*failed);
    EXPECT_FALSE(index.is_loading(a.path));
    EXPECT_EQ(index.request_loads({ a }).size(), 1u);
}

TEST(LibrarySearchIndexTask, AnswersWithTheLoad)
{
    test::TempDir dir;
    put(dir / "a.md", "# A #x\n");
    auto load = test::run_blocking(library::search::index_task({ { dir / "a.md", DocumentKind::Note, Time {} } }));
    ASSERT_TRUE(load);
    ASSERT_EQ(load->summaries.size(), 1u);
    EXPECT_EQ(load->summaries[0]->tagged_lines, std::vector<std::uint32_t> { 0 });
    EXPECT_EQ(load->requested, std::vector<fs::path> { dir / "a.md" });
}

}
