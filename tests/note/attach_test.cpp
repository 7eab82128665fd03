/*
 * Checks how images get into a note, whether dropped, pasted as paths or taken from the clipboard
 * as pixels. An image inside the note's folder is linked where it is; others are saved to an
 * attachments folder beside the note, and the link names the copy. The lower tests call the steps
 * directly: names, links, saving and copying. The upper path is a task made by the document, whose
 * answer is a message that has to be given back to the document before the link appears in its
 * text.
 */
#include "note/attach.hpp"
#include "note/message.hpp"
#include "note/page/image_path.hpp"

#include "../support/files.hpp"
#include "../support/run_task.hpp"
#include "../support/temp_dir.hpp"
#include "pane_driver.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

namespace {

namespace attach = note::attach;
using note::NoteMessage;
using attach::Path;

// The name decides, in any case. A name that is nothing but .png is a file without an extension,
// so it is no image.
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
        // The angle brackets belong to the Markdown syntax and not to the path, so they come off
        // before the link is resolved.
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
    // The note itself is never written here; its path serves to tell which folder the attachments
    // go beside.
    Path const note = dir / "Note.md";
    // A run of blanks and parentheses becomes one hyphen, with none left at the end, and the
    // extension goes to lower case: "My Photo (1).JPG" turns into My-Photo-1.jpg. A name with
    // nothing left is called image, and one without an extension gets .png. U+202E, which reverses
    // the way the text after it is shown, is taken out.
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
        { "scan\u202Egnp.exe.png", "f", "attachments/scangnp.exe.png" },
        // The same bytes again reuse the file; others take the next number.
        { "My Photo (1).JPG", "a", "attachments/My-Photo-1.jpg" },
        { "My Photo (1).JPG", "other", "attachments/My-Photo-1-2.jpg" },
        { "My Photo (1).JPG", "third", "attachments/My-Photo-1-3.jpg" },
    };
    // The cases share one folder and build on each other, so their order matters.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const saved = attach::save_attachment(note, c.name, c.bytes);
        ASSERT_TRUE(saved.has_value()) << saved.error();
        EXPECT_EQ(*saved, c.link);
        EXPECT_EQ(test::read_file(dir / *saved), c.bytes);
    }
    // Nine saves but eight files, as the repeated bytes found their file already there.
    EXPECT_EQ(test::names_in(dir / "attachments").size(), 8u);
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
    // Four paths go in and three links come out: the document is no image and is passed over. The
    // image under notes is linked in place. The last path starts with the note's folder but leaves
    // it through "..", so it counts as outside, and its equal bytes lead to the copy made just
    // before.
    auto const links = attach::copy_images(note,
        { dir / "notes" / "img" / "a b.png", dir / "elsewhere" / "doc.pdf", dir / "elsewhere" / "out.png", dir / "notes" / ".." / "elsewhere" / "out.png" });
    ASSERT_TRUE(links.has_value()) << links.error();
    EXPECT_EQ(*links, (std::vector<std::string> { "<img/a b.png>", "attachments/out.png", "attachments/out.png" }));
    EXPECT_EQ(test::names_in(dir / "notes" / "attachments"), std::vector<std::string> { "out.png" });

    // The first unreadable image ends the copy; what was saved before stays.
    auto const failed = attach::copy_images(note, { dir / "elsewhere" / "out.png", dir / "elsewhere" / "missing.png" });
    // The result is an error for the whole call, so the link to the image that was saved first is
    // not returned.
    EXPECT_FALSE(failed.has_value());
}

TEST(NoteAttach, PastedTextNamingImageFiles)
{
    test::TempDir dir;
    test::write_file(dir / "a b.png", "x");
    test::write_file(dir / "c.jpg", "y");
    // A folder with an image's name, to show that the name alone is not enough for pasted text.
    std::filesystem::create_directories(dir / "folder.png");
    std::string const a = (dir / "a b.png").string();
    std::string const c = (dir / "c.jpg").string();
    // The address form of the same path, with its blank encoded, must lead to the same file as the
    // plain path.
    std::string a_url = "file://" + a;
    a_url.replace(a_url.find(' '), 1, "%20");
    struct Case {
        char const* name;
        std::string text;
        // No value means that the text is to be pasted as text. It is all or nothing: one line
        // that is not the full path of an existing image file is enough. Blank lines, line ends of
        // either kind and blanks around a path do not count.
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
    // The caret stands at the end of Hello, the place the link is to go after.
    auto [doc, view] = pane::open("Hello\n", { 0, 5 });
    doc.path = dir / "notes" / "Note.md";
    NoteMessage text { NoteMessage::Tag::FilesDropped };
    text.texts = { (dir / "drop.txt").string() };
    // With no image among the dropped files there is no work to start.
    EXPECT_TRUE(std::holds_alternative<kit::core::task::None>(doc.update(view, text).node().action));

    NoteMessage image { NoteMessage::Tag::FilesDropped };
    image.texts = { (dir / "drop.png").string() };
    // Runs the copying to its end and returns the request the document would receive. It carries a
    // second message with the finished link.
    auto const answer = test::run_blocking(doc.update(view, image));
    ASSERT_TRUE(answer && answer->kind == note::doc::DocRequest::Kind::Deliver);
    EXPECT_EQ(answer->message->texts, std::vector<std::string> { "attachments/drop.png" });
    (void)doc.update(view, *answer->message);
    // The image becomes a block of its own, parted from the paragraph by a blank line, and is not
    // put into the text at the caret.
    EXPECT_EQ(pane::markdown(doc), "Hello\n\n![](attachments/drop.png)\n\n");
}

// An empty paste, or one made up of bare image names, one to a line, may stand for something else
// on the clipboard. One line end after the last name is allowed; an empty line between names, a
// path separator or other text makes it an ordinary paste.
TEST(NoteAttach, PastesThatLookAtTheClipboard)
{
    struct Case {
        char const* text;
        bool clipboard;
    } const cases[] = {
        { "", true },
        { "photo.png", true },
        { " photo.png \r\nShot.JPG", true },
        { "photo.png\n", true },
        { "photo.png\n\nshot.png", false },
        { "pics/photo.png", false },
        { "pics\\photo.png", false },
        { "notes.txt", false },
        { "Hello", false },
        { "\n", false },
    };
    for (Case const& k : cases)
        EXPECT_EQ(attach::pastes_clipboard_images(k.text), k.clipboard) << k.text;
}

// 14 March 2025, 09:30:05, with the local time zone set to UTC for the test.
class PastedImages : public ::testing::Test {
protected:
    // The time in a file name is local time, so the zone is fixed. The old value is copied into a
    // string because setenv may invalidate the pointer from getenv, and tzset makes the C library
    // take up the change.
    void SetUp() override
    {
        char const* zone = std::getenv("TZ");
        m_zone = zone ? std::optional<std::string>(zone) : std::nullopt;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // Puts the zone back for the tests that follow. A variable that was not set is removed again,
    // since an empty value is not the same as none.
    void TearDown() override
    {
        if (m_zone)
            ::setenv("TZ", m_zone->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    static constexpr std::time_t AT = 1741944605;

    // Four pixels of four bytes make 16. The red value changes the first byte, so pictures with
    // other values differ, and cut takes bytes off the end to make a buffer too short for its
    // size.
    static kit::core::RgbaPixels image(std::uint8_t red, std::size_t cut = 0)
    {
        kit::core::RgbaPixels p { 2, 2, std::vector<std::uint8_t>(16, 255) };
        p.bytes[0] = red;
        p.bytes.resize(p.bytes.size() - cut);
        return p;
    }

private:
    // Empty when the variable was not set before the test.
    std::optional<std::string> m_zone;
};

TEST_F(PastedImages, AttachFilesFirstThenTheImage)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir / "notes" / "img");
    test::write_file(dir / "notes" / "img" / "in.png", "in");
    test::write_file(dir / "a.png", "a");
    test::write_file(dir / "b.jpg", "b");
    test::write_file(dir / "doc.pdf", "pdf");
    Path const note = dir / "notes" / "Note.md";
    using Links = std::vector<std::string>;
    // The cases run in order in one folder. The second finds its own bytes under the name for that
    // second and reuses the file; the third finds other bytes there and takes -2. Where image
    // files were copied, the pixels beside them are left alone, so image(3) is never saved.
    struct Case {
        char const* name;
        attach::ClipboardContent clipboard;
        Links links;
    } const cases[] = {
        { "a screenshot", { {}, image(1) }, { "attachments/pasted-image-20250314-093005.png" } },
        { "the same screenshot in the same second", { {}, image(1) }, { "attachments/pasted-image-20250314-093005.png" } },
        { "another picture in the same second", { {}, image(2) }, { "attachments/pasted-image-20250314-093005-2.png" } },
        { "two images and a document copied", { { dir / "a.png", dir / "doc.pdf", dir / "b.jpg" }, image(3) }, { "attachments/a.png", "attachments/b.jpg" } },
        { "only a document, and no image", { { dir / "doc.pdf" }, std::nullopt }, {} },
        { "an image inside the note's folder", { { dir / "notes" / "img" / "in.png" }, std::nullopt }, { "img/in.png" } },
        { "an image of no pixels", { {}, kit::core::RgbaPixels {} }, {} },
    };
    for (Case const& k : cases) {
        // The moment is passed in, which makes the names predictable.
        auto const attached = attach::paste_image_job(note, k.clipboard, AT);
        ASSERT_TRUE(attached.has_value()) << k.name << ": " << attached.error();
        EXPECT_EQ(*attached, k.links) << k.name;
    }
    EXPECT_EQ(test::names_in(dir / "notes" / "attachments"),
        (std::vector<std::string> { "a.png", "b.jpg", "pasted-image-20250314-093005-2.png", "pasted-image-20250314-093005.png" }));
    // A PNG file of the pixels: 2 × 2, 8 bits, RGBA.
    std::string const png = test::read_file(dir / "notes" / "attachments" / "pasted-image-20250314-093005.png");
    // The signature takes 8 bytes and the header chunk 25: length 4, type 4, data 13 and checksum
    // 4. Less than 33 could not hold what is read below.
    ASSERT_GE(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // Width and height, each 2 in four bytes with the highest first, then 8 bits per channel and
    // colour type 6, which is RGBA. The length is given because the zero bytes would otherwise end
    // the string.
    EXPECT_EQ(png.substr(16, 10), std::string("\0\0\0\2\0\0\0\2\x08\x06", 10));

    // 15 bytes for a picture that needs 16.
    auto const short_buffer = attach::paste_image_job(note, { {}, image(4, 1) }, AT);
    ASSERT_FALSE(short_buffer.has_value());
    EXPECT_EQ(short_buffer.error(), "the image is cut short");
    // Width × height × 4 is about 2^66 here and does not fit into 64 bits. The size check has to
    // hold even so, rather than compare the empty buffer with a wrapped number.
    auto const overflowing = attach::paste_image_job(note, { {}, kit::core::RgbaPixels { 0xFFFFFFFFu, 0xFFFFFFFFu, {} } }, AT);
    ASSERT_FALSE(overflowing.has_value());
    EXPECT_EQ(overflowing.error(), "the image is cut short");
}

// The clipboard is read on the main thread, step by step: the image only when no image
// file was copied; the pasted text comes back with the links.
TEST_F(PastedImages, TheTaskReadsTheClipboardBeforeTheJob)
{
    namespace task = kit::core::task;
    test::TempDir dir;
    test::write_file(dir / "a.png", "a");
    Path const note = dir / "Note.md";
    // Answers the clipboard reads of a task as the runtime would, then runs its job.
    auto answer = [](note::doc::DocTask pasted, std::vector<std::string> files, std::optional<kit::core::RgbaPixels> image, bool& image_read) {
        // The caller uses one flag for several runs, so it starts from false each time.
        image_read = false;
        auto node = std::move(pasted).node();
        // A Then holds a first action and the function that turns its answer into the next step.
        // The first action has to be the reading of the files.
        auto* then = std::get_if<task::Then>(&node.action);
        EXPECT_TRUE(then && std::holds_alternative<task::clipboard::ReadFiles>(then->first->action));
        auto next = then->next(kit::core::AnyMessage(std::move(files)));
        // Another Then means that the task also asks for the image. If not, the next step is
        // already the job.
        if (auto* image_then = std::get_if<task::Then>(&next.action)) {
            EXPECT_TRUE(std::holds_alternative<task::clipboard::ReadImage>(image_then->first->action));
            image_read = true;
            // The answer is an optional, so a clipboard without an image is answered too, with an
            // empty one.
            next = image_then->next(kit::core::AnyMessage(std::move(image)));
        }
        return test::run_blocking(note::doc::DocTask::from_node(std::move(next)));
    };
    bool image_read = false;
    // The image lies beside the note, so it is linked in place, and with a file in hand the task
    // does not ask for pixels.
    auto const from_files = answer(attach::paste_task("a.png", note), { (dir / "a.png").string() }, std::nullopt, image_read);
    EXPECT_FALSE(image_read);
    ASSERT_TRUE(from_files && from_files->message);
    EXPECT_EQ(from_files->message->tag, NoteMessage::Tag::Pasted);
    EXPECT_EQ(from_files->message->texts, std::vector<std::string> { "a.png" });
    // The pasted text travels with the links, also when links were found.
    EXPECT_EQ(from_files->message->text, "a.png");

    // A document is no image file, so the task goes on to ask for pixels. There are none either,
    // and the answer is an empty list without an error.
    auto const nothing = answer(attach::paste_task("", note), { "/elsewhere/doc.pdf" }, std::nullopt, image_read);
    EXPECT_TRUE(image_read);
    ASSERT_TRUE(nothing && nothing->message);
    EXPECT_TRUE(nothing->message->texts.empty());
    EXPECT_FALSE(nothing->message->error);

    // A paste of nothing in a note goes to the clipboard; the answer inserts the link.
    auto [doc, view] = pane::open("Hello\n", { 0, 5 });
    doc.path = note;
    auto const screenshot = answer(doc.update(view, NoteMessage::of_edit(note::edit::EditAction::paste(""))), {}, image(9), image_read);
    ASSERT_TRUE(screenshot && screenshot->message);
    ASSERT_EQ(screenshot->message->texts.size(), 1u);
    std::string const link = screenshot->message->texts[0];
    // The document's own paste takes the current time, so just the start of the name is known. The
    // full link is taken from the answer for the check below.
    EXPECT_TRUE(link.starts_with("attachments/pasted-image-")) << link;
    (void)doc.update(view, *screenshot->message);
    EXPECT_EQ(pane::markdown(doc), "Hello\n\n![](" + link + ")\n\n");
}

}
