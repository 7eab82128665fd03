/*
 * Takes files from path to finished map: picking a format by extension, taking a title from the
 * file name, then reading, parsing and, where a folder is given, saving. The import tasks are run
 * to their end by run_blocking against a temporary folder made for each test. Their result holds
 * either the map with its optional saved place, or an error whose text must fit into a sentence
 * shown to the user.
 */
#include "import/import.hpp"

#include "import/map_tree.hpp"
#include "support/files.hpp"
#include "support/run_task.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using import_::ImportFormat;

TEST(ImportFormatFromExtension, ByTheLastExtensionInAnyCase)
{
    struct Case {
        char const* path;
        std::optional<ImportFormat> format;
    };
    // Only the last extension counts, so "notes.tar.xmind" is XMind. A leading dot starts a name
    // and not an extension, which leaves ".opml" without a format. "outline.md" has none here
    // either: Markdown goes through import_markdown.
    Case const cases[] {
        { "Plan.OPML", ImportFormat::Opml },
        { "/work/Q3 plan.mm", ImportFormat::FreeMind },
        { "notes.tar.xmind", ImportFormat::XMind },
        { ".opml", std::nullopt },
        { "outline", std::nullopt },
        { "outline.md", std::nullopt },
        { "dir/..", std::nullopt },
        { "dir/", std::nullopt },
        { "bad.\xFF", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(import_::format_from_extension(c.path), c.format);
    }
}

TEST(ImportFileTitle, IsTheStem)
{
    EXPECT_EQ(import_::file_title("/work/Q3 plan.mm"), "Q3 plan");
    EXPECT_EQ(import_::file_title("notes.tar.xmind"), "notes.tar");
    EXPECT_EQ(import_::file_title(".opml"), ".opml");
    EXPECT_EQ(import_::file_title(".."), "..");
    EXPECT_EQ(import_::file_title("dir/"), "");
    // The byte that isn't UTF-8 becomes U+FFFD. The literal is split since "d" after \xFF would be
    // read as a hex digit.
    EXPECT_EQ(import_::file_title("b\xFF" "d.mm"), "b\uFFFD" "d");
}

// The error text follows "as" and comes before the full stop, so it has to be a clause that starts
// in lower case and has no stop of its own.
std::string failure_report(import_::Imported const& imported)
{
    return "“" + imported.name + "” couldn’t be made into a map, as " + imported.result.error().text() + ".";
}

TEST(ImportFile, FailuresEndTheReportSentence)
{
    test::TempDir dir;
    test::write_file(dir / "empty.opml", "<opml><head/><body/></opml>");
    auto missing = test::run_blocking(import_::import_file("missing.opml", dir / "missing.opml", std::nullopt, ImportFormat::Opml));
    // Checks first that the task gave anything, then that what it gave is an error. ASSERT leaves
    // the test here, before error() would be read from a success.
    ASSERT_TRUE(missing && !missing->result);
    EXPECT_EQ(missing->result.error().kind(), import_::ImportError::Kind::Unreadable);
    // Just the start is compared, leaving open the cause given in the brackets.
    EXPECT_TRUE(failure_report(*missing).starts_with("“missing.opml” couldn’t be made into a map, as it couldn’t be read (")) << failure_report(*missing);

    auto folder = test::run_blocking(import_::import_file("dir.opml", dir.path(), std::nullopt, ImportFormat::Opml));
    ASSERT_TRUE(folder && !folder->result);
    EXPECT_EQ(folder->result.error().text(), "it couldn’t be read (not a file)");

    // The target folder is the one the source lies in, so a map written by mistake would show up
    // in the listing below.
    auto empty = test::run_blocking(import_::import_file("empty.opml", dir / "empty.opml", dir.path(), ImportFormat::Opml));
    ASSERT_TRUE(empty && !empty->result);
    EXPECT_EQ(failure_report(*empty), "“empty.opml” couldn’t be made into a map, as it has no topics to make a map from.");
    EXPECT_EQ(test::names_in(dir.path()), (std::vector<std::string> { "empty.opml" })) << "nothing is written when reading fails";


    test::write_file(dir / "huge.mm", "<map>");
    // One byte over the limit is enough to be refused, and the error names the size and not the
    // unclosed map element.
    std::filesystem::resize_file(dir / "huge.mm", import_::MAX_IMPORT_FILE + 1); // sparse: takes no room
    auto huge = test::run_blocking(import_::import_file("huge.mm", dir / "huge.mm", std::nullopt, ImportFormat::FreeMind));
    ASSERT_TRUE(huge && !huge->result);
    EXPECT_EQ(huge->result.error().text(), "it isn’t a valid FreeMind file: it’s too large");

    // Passing true stops the task. The same file gave "no topics" above, so the Unreadable kind
    // shows that the stop ended the import first.
    auto stopped = test::run_blocking(import_::import_file("x.opml", dir / "empty.opml", std::nullopt, ImportFormat::Opml), true);
    ASSERT_TRUE(stopped && !stopped->result);
    EXPECT_EQ(stopped->result.error().kind(), import_::ImportError::Kind::Unreadable);
}

TEST(ImportFile, SavesIntoTheFolderOrStaysUnsaved)
{
    test::TempDir dir;
    auto source = dir / "Q3 plan.mm";
    test::write_file(source, "<map><node TEXT=\"Launch\"><node TEXT=\"Ads\"/></node></map>");
    auto notebook = dir / "notebook";

    auto unsaved = test::run_blocking(import_::import_file("Q3 plan.mm", source, std::nullopt, ImportFormat::FreeMind));
    ASSERT_TRUE(unsaved && unsaved->result);
    EXPECT_FALSE(unsaved->result->saved);
    // The folder isn't there yet, so the first save below has to create it.
    EXPECT_FALSE(std::filesystem::exists(notebook));

    // The same source is imported twice, and the order matters: the first save takes
    // "Launch.tovra", so the second gets " 2" rather than overwriting it. The name comes from the
    // main topic, not from "Q3 plan.mm".
    for (auto expected : { "Launch.tovra", "Launch 2.tovra" }) {
        auto saved = test::run_blocking(import_::import_file("Q3 plan.mm", source, notebook, ImportFormat::FreeMind));
        ASSERT_TRUE(saved && saved->result);
        EXPECT_EQ(saved->name, "Q3 plan.mm");
        ASSERT_TRUE(saved->result->saved);
        EXPECT_EQ(saved->result->saved->path, notebook / expected);
        EXPECT_EQ(test::map_tree(saved->result->map), "Launch\n  Ads >\n");
    }
}

TEST(ImportFile, TitleOfTheFileNamesAMapWithSeveralRoots)
{
    test::TempDir dir;
    // Two outlines at the top and no head title: neither can be the main topic, so the file's stem
    // becomes one above them.
    test::write_file(dir / "Q3 plan.opml", "<opml><body><outline text=\"A\"/><outline text=\"B\"/></body></opml>");
    auto imported = test::run_blocking(import_::import_file("Q3 plan.opml", dir / "Q3 plan.opml", std::nullopt, ImportFormat::Opml));
    ASSERT_TRUE(imported && imported->result);
    EXPECT_EQ(test::map_tree(imported->result->map), "Q3 plan\n  A >\n  B <\n");
}

TEST(ImportFile, SaveFailureNamesTheMapError)
{
    test::TempDir dir;
    test::write_file(dir / "a.opml", "<opml><body><outline text=\"A\"/></body></opml>");
    // A plain file at the target path keeps the folder from being made there, so reading succeeds
    // and saving fails.
    test::write_file(dir / "taken", "a file where the folder should be");
    auto imported = test::run_blocking(import_::import_file("a.opml", dir / "a.opml", dir / "taken", ImportFormat::Opml));
    ASSERT_TRUE(imported && !imported->result);
    EXPECT_TRUE(imported->result.error().text().starts_with("the map couldn’t be saved (could not access file: ")) << imported->result.error().text();
}

TEST(ImportMarkdown, NotesAndFiles)
{
    auto none = test::run_blocking(import_::import_markdown("Plain", "Only a paragraph.\n", "Plain", std::nullopt));
    ASSERT_TRUE(none && !none->result);
    EXPECT_EQ(none->result.error().text(), "it has no topics to make a map from");

    // \xC3 opens a two-byte sequence that the line feed cuts short, hence one U+FFFD. Without a
    // heading, the title passed in becomes the main topic.
    auto map = import_::read_outline(ImportFormat::Markdown, "- caf\xC3\n- b\n", "Notes");
    ASSERT_TRUE(map);
    EXPECT_EQ(test::map_tree(*map), "Notes\n  caf\uFFFD >\n  b <\n");

    test::TempDir dir;
    auto made = test::run_blocking(import_::import_markdown("Plan", "# Plan\n## Goals\n", "Plan", dir.path()));
    ASSERT_TRUE(made && made->result && made->result->saved);
    EXPECT_EQ(made->result->saved->path, dir / "Plan.tovra");
}

}
