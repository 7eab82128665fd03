#include "note/attach.hpp"
#include "note/message.hpp"
#include "note/page/image_path.hpp"

#include "../support/files.hpp"
#include "../support/run_task.hpp"
#include "../support/temp_dir.hpp"
#include "pane_driver.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace attach = note::attach;
using note::NoteMessage;
using attach::Path;

TEST(NoteAttach, ImageNames)
{
    struct Case {
        char const* path;
        bool image;
    } const cases[] = {
        { "/a/photo.png", true }, { "A.PNG", true }, { "x.JpEg", true }, { "c.gif", true }, { "d.webp", true },
        { ".png", false }, { "notes.txt", false }, { "photo.", false }, { "png", false }, { "/a/..", false }, { "", false },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(attach::is_image(c.path), c.image);
    }
}

// The link, read back as the page reads image links, names the same file.
TEST(NoteAttach, LinksDecodeBackToTheirFile)
{
    struct Case {
        char const* relative;
        char const* link;
    } const cases[] = {
        { "cat.png", "cat.png" },
        { "img/a b.png", "<img/a b.png>" },
        { "x(1).png", "<x(1).png>" },
        { "100%41.png", "100%2541.png" },
        { "a <b>.png", "<a %3Cb%3E.png>" },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.relative);
        std::string const link = attach::relative_link(c.relative);
        EXPECT_EQ(link, c.link);
        std::string_view inner = link;
        if (inner.starts_with('<')) {
            inner.remove_prefix(1);
            inner.remove_suffix(1);
        }
        EXPECT_EQ(note::page::resolve_image_path(inner, true, "/notes"), Path("/notes") / c.relative);
    }
}

TEST(NoteAttach, SavedNamesAreCleanAndUnique)
{
    test::TempDir dir;
    Path const note = dir / "Note.md";
    struct Case {
        char const* name;
        char const* bytes;
        char const* link;
    } const cases[] = {
        { "My Photo (1).JPG", "a", "attachments/My-Photo-1.jpg" },
        { "().png", "b", "attachments/image.png" },
        { "r\u00e9sum\u00e9 scan.webp", "c", "attachments/r\u00e9sum\u00e9-scan.webp" },
        { "archive.tar.gif", "d", "attachments/archive.tar.gif" },
        { "noext", "e", "attachments/noext.png" },
        // The same bytes again reuse the file; others take the next number.
        { "My Photo (1).JPG", "a", "attachments/My-Photo-1.jpg" },
        { "My Photo (1).JPG", "other", "attachments/My-Photo-1-2.jpg" },
        { "My Photo (1).JPG", "third", "attachments/My-Photo-1-3.jpg" },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const saved = attach::save_attachment(note, c.name, c.bytes);
        ASSERT_TRUE(saved.has_value()) << saved.error();
        EXPECT_EQ(*saved, c.link);
        EXPECT_EQ(test::read_file(dir / *saved), c.bytes);
    }
    EXPECT_EQ(test::names_in(dir / "attachments").size(), 7u);
}

TEST(NoteAttach, CopiesWhatLiesOutsideTheNoteFolder)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir / "notes" / "img");
    std::filesystem::create_directories(dir / "elsewhere");
    test::write_file(dir / "notes" / "img" / "a b.png", "in");
    test::write_file(dir / "elsewhere" / "out.png", "out");
    test::write_file(dir / "elsewhere" / "doc.pdf", "pdf");
    Path const note = dir / "notes" / "Note.md";
    auto const links = attach::copy_images(note,
        { dir / "notes" / "img" / "a b.png", dir / "elsewhere" / "doc.pdf", dir / "elsewhere" / "out.png", dir / "notes" / ".." / "elsewhere" / "out.png" });
    ASSERT_TRUE(links.has_value()) << links.error();
    EXPECT_EQ(*links, (std::vector<std::string> { "<img/a b.png>", "attachments/out.png", "attachments/out.png" }));
    EXPECT_EQ(test::names_in(dir / "notes" / "attachments"), std::vector<std::string> { "out.png" });

    // The first unreadable image ends the copy; what was saved before stays.
    auto const failed = attach::copy_images(note, { dir / "elsewhere" / "out.png", dir / "elsewhere" / "missing.png" });
    EXPECT_FALSE(failed.has_value());
}

TEST(NoteAttach, PastedTextNamingImageFiles)
{
    test::TempDir dir;
    test::write_file(dir / "a b.png", "x");
    test::write_file(dir / "c.jpg", "y");
    std::filesystem::create_directories(dir / "folder.png");
    std::string const a = (dir / "a b.png").string();
    std::string const c = (dir / "c.jpg").string();
    std::string a_url = "file://" + a;
    a_url.replace(a_url.find(' '), 1, "%20");
    struct Case {
        char const* name;
        std::string text;
        std::optional<std::vector<Path>> files;
    } const cases[] = {
        { "a path", a, std::vector<Path> { a } },
        { "an address and a path with a blank line", a_url + "\r\n\n  " + c + "  \n", std::vector<Path> { a, c } },
        { "a missing file", (dir / "gone.png").string(), std::nullopt },
        { "a folder", (dir / "folder.png").string(), std::nullopt },
        { "a sentence too", a + "\nand some words", std::nullopt },
        { "a relative path", "pics/a.png", std::nullopt },
        { "a network path", "//server/share/a.png", std::nullopt },
        { "a bare name", "photo.png", std::nullopt },
        { "nothing", "", std::nullopt },
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(attach::pasted_image_files(k.text), k.files);
    }
}

TEST(NoteAttach, DroppedImagesReachTheNoteAsLinks)
{
    test::TempDir dir;
    test::write_file(dir / "drop.png", "png");
    test::write_file(dir / "drop.txt", "txt");
    auto doc = pane::open("Hello\n", { 0, 5 });
    doc.path = dir / "notes" / "Note.md";
    NoteMessage text { NoteMessage::Tag::FilesDropped };
    text.texts = { (dir / "drop.txt").string() };
    EXPECT_TRUE(std::holds_alternative<kit::core::task::None>(doc.update(text).node().action));

    NoteMessage image { NoteMessage::Tag::FilesDropped };
    image.texts = { (dir / "drop.png").string() };
    auto const answer = test::run_blocking(doc.update(image));
    ASSERT_TRUE(answer && answer->kind == note::doc::DocRequest::Kind::Deliver);
    EXPECT_EQ(answer->message->texts, std::vector<std::string> { "attachments/drop.png" });
    (void)doc.update(*answer->message);
    EXPECT_EQ(pane::markdown(doc), "Hello\n\n![](attachments/drop.png)\n\n");
}

}
