/*
 * Checks how titles become file names, how names on disk become titles to show or link by, and how
 * a free name is found in a folder. The naming tests are tables of input and exact output that
 * create no files; the unique path tests work in temporary folders. The functions treat bidi
 * controls differently: a file name made from a title drops them, a shown title marks them with
 * U+FFFD, and a name on disk keeps its bytes. A retitled name joins these, as it takes an edit of
 * the marked form and gives back the original bytes.
 */
#include "library/file_names.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The temporary stream is closed at the end of the statement, so the file is complete when this
// returns.
void touch(fs::path const& path)
{
    std::ofstream(path) << "x";
}

TEST(LibraryFileNameFromTitle, MakesSafeNames)
{
    struct Case {
        std::string title;
        std::string expected;
    };
    // Separators and reserved characters become one hyphen each, so the five in "<\"*\">" give
    // five hyphens. Runs of white space and control characters become one space, trimmed at the
    // ends. Leading dots go but trailing ones stay. The cut at 80 characters comes before the last
    // trim: 79 letters and " b" are cut to 79 letters and a space, and the space then goes. The
    // string with a zero byte needs its explicit length 8, or it would end at "nul".
    Case const cases[] {
        { "  What: next?  ", "What- next-" },
        { "a/b\\c", "a-b-c" },
        { "x|y", "x-y" },
        { "<\"*\">", "-----" },
        { "one / two", "one - two" },
        { "two\t\n\u00A0words", "two words" },
        { "line\x01" "break\x7f", "line break" },
        { std::string("nul\0byte", 8), "nul byte" },
        { "...hidden", "hidden" },
        { ". . x", "x" },
        { "x...", "x..." },
        { "../../etc/passwd", "-..-etc-passwd" },
        { std::string(100, 'a'), std::string(80, 'a') },
        { std::string(79, 'a') + " b", std::string(79, 'a') },
        { "", "Untitled" },
        { "   ", "Untitled" },
        { "...", "Untitled" },
        { "Übersicht 🌱 café", "Übersicht 🌱 café" },
        // Bidi controls that would make a name read as another go.
        { "report\u202Efdp.exe", "reportfdp.exe" },
        { "\u202A\u202B\u202C\u202D\u202Ex\u2066\u2067\u2068\u2069", "x" },
        { "\u2067שלום\u2069 notes", "שלום notes" },
        { "ab\u200F-12 \u200Ex\u061C", "ab-12 x" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(library::file_name_from_title(c.title), c.expected);
    }
}

TEST(LibraryFileNameFromTitle, CountsCharactersNotBytes)
{
    std::string title;
    for (int i = 0; i < 79; ++i)
        title += "é";
    // That makes 81 characters, one over the limit, so just one plant is cut. A limit of 80 bytes
    // would cut far earlier, as none of these characters fits in one byte.
    title += "🌱🌱";
    std::string expected;
    for (int i = 0; i < 79; ++i)
        expected += "é";
    expected += "🌱";
    EXPECT_EQ(library::file_name_from_title(title), expected);
}

TEST(LibraryTitleFromPath, DropsLastExtension)
{
    struct Case {
        fs::path path;
        std::string expected;
    };
    // Only the last extension goes, and a final dot goes as an empty one. The dot that starts
    // ".profile" begins no extension. Paths that end in ".." or are the root have no name to show
    // and give "Untitled".
    Case const cases[] {
        { "notes/Ideas.tovra", "Ideas" },
        { "archive.tar.gz", "archive.tar" },
        { "draft.", "draft" },
        { "home/.profile", ".profile" },
        { "README", "README" },
        { "a/..", "Untitled" },
        { "/", "Untitled" },
        { "bad\xff.md", "bad\uFFFD" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(library::title_from_path(c.path), c.expected);
    }
}

// A file from elsewhere keeps its name on disk; lists show its bidi controls and
// the bytes that are not UTF-8 as marks (one per ill-formed subpart), so it reads
// as the name it has.
TEST(LibraryShownTitle, MarksBidiControlsControlsAndBytesThatAreNotUtf8)
{
    struct Case {
        fs::path path;
        std::string expected;
    };
    // The number of marks follows the ill-formed subparts. F0 9F is the valid start of a longer
    // character, cut short, and gives one mark; in ED A0 80 the second byte cannot follow the
    // first, so each byte gets its own, three in all. A U+FFFD already in the name stays as it is,
    // and right-to-left letters are not marked, only controls are.
    Case const cases[] {
        { "notes/report\u202Efdp.exe.md", "report\uFFFDfdp.exe" },
        { "\u2066a\u2069\u202Ab\u202C.tovra", "\uFFFDa\uFFFD\uFFFDb\uFFFD" },
        { "notes/שלום עולם.md", "שלום עולם" },
        { "Ideas.tovra", "Ideas" },
        { "Bad\xE9name.md", "Bad\uFFFDname" },
        { "Bad\xF0\x9F" "x\xED\xA0\x80.md", "Bad\uFFFDx\uFFFD\uFFFD\uFFFD" },
        { "a\uFFFD.md", "a\uFFFD" },
        // The bidi marks, and controls that would break a row or hide in it.
        { "ab\u200F-12.md", "ab\uFFFD-12" },
        { "rlm\u200Fx.md", "rlm\uFFFDx" },
        { "lrm\u200Ex.md", "lrm\uFFFDx" },
        { "alm\u061Cx.md", "alm\uFFFDx" },
        { "line\nbreak.md", "line\uFFFDbreak" },
        { "tab\tname.tovra", "tab\uFFFDname" },
        { "del\x7F.md", "del\uFFFD" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(library::shown_title(c.path), c.expected);
    }
}

// Names made from an existing one start from its bytes, split at the last dot.
TEST(LibraryNameOnDisk, SplitsTheNamesOwnBytesAtItsLastDot)
{
    struct Case {
        fs::path path;
        std::string stem;
        std::string extension;
    };
    // An empty extension can mean no dot, a leading dot or a final dot, so "draft." and "draft"
    // cannot be told apart from the result. Bytes that are not UTF-8 stay as they are in both
    // parts.
    Case const cases[] {
        { "notes/Ideas.tovra", "Ideas", "tovra" },
        { "archive.tar.gz", "archive.tar", "gz" },
        { "Notes.old", "Notes", "old" },
        { "draft.", "draft", "" },
        { "home/.profile", ".profile", "" },
        { "README", "README", "" },
        { "a/..", "Untitled", "" },
        { "/", "Untitled", "" },
        { "x.b\xff" "d", "x", "b\xff" "d" },
        { "Bad\xE9name.md", "Bad\xE9name", "md" },
        { "evil\u202Efdp.md", "evil\u202Efdp", "md" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path.string());
        auto const name = library::name_on_disk(c.path);
        EXPECT_EQ(name.stem, c.stem);
        EXPECT_EQ(name.extension, c.extension);
    }
}

// The rename field shows a name's marks; what the edit left of them keeps its bytes,
// and only what was typed is made safe as a title is.
TEST(LibraryRetitledName, KeepsTheBytesTheEditLeftAndCleansWhatWasTyped)
{
    struct Case {
        char const* what;
        std::string name;
        std::string edited;
        std::string expected;
    };
    // `edited` is the field's text, where a mark stands for original bytes. For "\xE9" "a\xFF" the
    // field showed two marks around the "a"; the edit kept the first and typed Z over the second,
    // so E9 comes back and FF is gone. Typed text follows the title rules: a slash turns into a
    // hyphen and a bidi control disappears. A name without marks is handled like a new title.
    Case const cases[] {
        { "typed at the end", "evil\u202Efdp", "evil\uFFFDfdpZ", "evil\u202EfdpZ" },
        { "typed at the start", "Bad\xE9name", "XBad\uFFFDname", "XBad\xE9name" },
        { "typed beside the mark", "Bad\xE9name", "Bad\uFFFDZname", "Bad\xE9Zname" },
        { "the mark deleted", "Bad\xE9name", "Badname", "Badname" },
        { "all replaced", "Bad\xE9name", "Plan", "Plan" },
        { "two marks, one kept", "\xE9" "a\xFF", "\uFFFDaZ", "\xE9" "aZ" },
        { "a typed control goes", "Bad\xE9name", "Bad\uFFFDname\u202E", "Bad\xE9name" },
        { "a typed slash is a hyphen", "Bad\xE9name", "Bad\uFFFDname/x", "Bad\xE9name-x" },
        { "a real U+FFFD stays itself", "a\uFFFDb", "a\uFFFDbc", "a\uFFFDbc" },
        { "a plain name as a title", "Plain", "  Plain  Z?", "Plain Z-" },
        { "emptied", "Bad\xE9name", "   ", "Untitled" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(library::retitled_name(c.name, c.edited), c.expected);
    }
}

TEST(LibraryUniquePath, NumbersTakenNames)
{
    test::TempDir dir;
    struct Case {
        char const* name;
        std::vector<std::string> present;
        char const* stem;
        char const* extension;
        char const* expected;
    };
    // The plain name is tried first, then numbers from 2 up, so a free "Untitled.md" is taken even
    // when "Untitled 2.md" exists. An empty extension adds no dot.
    Case const cases[] {
        { "free", {}, "Untitled", "md", "Untitled.md" },
        { "two taken", { "Untitled.md", "Untitled 2.md" }, "Untitled", "md", "Untitled 3.md" },
        { "gap at the first", { "Untitled 2.md" }, "Untitled", "md", "Untitled.md" },
        { "folder without extension", { "New Folder" }, "New Folder", "", "New Folder 2" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        for (auto const& name : c.present)
            touch(folder / name);
        EXPECT_EQ(library::unique_path(folder.path(), c.stem, c.extension), folder / c.expected);
    }
}

TEST(LibraryUniquePath, OwnFileIsFree)
{
    test::TempDir dir;
    touch(dir / "ideas.tovra");
    // The own file under another name that resolves to it (a link stands in for a
    // case-insensitive file system here).
    fs::create_symlink(dir / "ideas.tovra", dir / "Ideas.tovra");
    // The last argument is the file being renamed. The candidate leads to that same file, so it
    // counts as free, which allows a change of case only.
    EXPECT_EQ(library::unique_path(dir.path(), "Ideas", "tovra", dir / "ideas.tovra"), dir / "Ideas.tovra");
    // Without an own path the same candidate is simply taken, and the number is added.
    EXPECT_EQ(library::unique_path(dir.path(), "Ideas", "tovra"), dir / "Ideas 2.tovra");
    // An own path that cannot be resolved makes the candidate taken.
    EXPECT_EQ(library::unique_path(dir.path(), "Ideas", "tovra", dir / "missing.tovra"), dir / "Ideas 2.tovra");
}

TEST(LibraryCreateAtUniquePath, TakesNextNameWhenRaced)
{
    test::TempDir dir;
    touch(dir / "Plans.md");
    int calls = 0;
    // Someone else creates the free name between the lookup and our create.
    auto created = library::create_at_unique_path(dir.path(), "Plans", "md", [&](fs::path const& path) -> base::Result<void, base::IoError> {
        // The lookup offers "Plans 2.md", since "Plans.md" exists. The rival's file now takes that
        // name too, so the second call is offered "Plans 3.md".
        if (++calls == 1) {
            touch(path);
            return base::Err { base::IoError { base::IoErrorKind::AlreadyExists, "File exists" } };
        }
        touch(path);
        return base::Ok {};
    });
    ASSERT_TRUE(created);
    EXPECT_EQ(*created, dir / "Plans 3.md");

    // Any other error goes back to the caller. This callback refuses every name, so a search that
    // went on after such an error would not end.
    auto failed = library::create_at_unique_path(dir.path(), "Plans", "md", [](fs::path const&) -> base::Result<void, base::IoError> {
        return base::Err { base::IoError { base::IoErrorKind::PermissionDenied, "Permission denied" } };
    });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, base::IoErrorKind::PermissionDenied);
}

}

namespace {

// A link names a file by its own characters, bidi marks kept and controls marked, at
// any length of name.
TEST(LibraryLinkTitle, KeepsBidiMarksAndMarksControlsAtAnyLength)
{
    // Unlike shown_title, which turns U+200F into a mark, a link title keeps it, because a link
    // with a changed character would no longer name the file. Line-breaking or hidden controls
    // such as a tab are still marked.
    struct Case {
        fs::path path;
        std::string expected;
    } const cases[] {
        { "notes/rlm\u200Fx.md", "rlm\u200Fx" },
        { "notes/a long name of many words\u200F here.md", "a long name of many words\u200F here" },
        { "notes/\u0639\u0631\u0628\u064A\u0645\u062A\u0635\u0644.md", "\u0639\u0631\u0628\u064A\u0645\u062A\u0635\u0644" },
        { "tab\tand a long name past the short buffer.tovra", "tab\uFFFDand a long name past the short buffer" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path.string());
        // Short and long names are both in the table because the result must not depend on the
        // name's length.
        EXPECT_EQ(library::link_title(c.path), c.expected);
    }
}

}
