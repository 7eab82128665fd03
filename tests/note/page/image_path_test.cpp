/*
 * Runs two path functions over tables of inputs. One turns an image link from a note into a local
 * path or into nothing; the other turns the rest of a file URL into a path. Relative links are
 * joined to the note's folder, and links that lead to a network host give nothing.
 */
#include "note/page/image_path.hpp"

#include <gtest/gtest.h>

namespace {

TEST(NoteResolveImagePath, LocalFilesOnly)
{
    std::filesystem::path folder = "/notes";
    struct Case {
        char const* link;
        bool decode;
        std::optional<std::filesystem::path> path;
    };
    // The share test has to see the link after decoding, or `%2F%2Fserver/a.png` would pass as a
    // relative name. `C:/x.png` is not absolute on this platform, so it lands under the folder.
    Case const cases[] {
        { "  pic.png ", true, "/notes/pic.png" },
        { "my%20pic.png", true, "/notes/my pic.png" },
        { "my%20pic.png", false, "/notes/my%20pic.png" },
        { "/abs/pic.png", true, "/abs/pic.png" },
        { "file:///abs/pic.png", true, "/abs/pic.png" },
        { "file:///C:/x.png", true, "/notes/C:/x.png" },
        { "file://C:/x.png", true, "/notes/C:/x.png" },
        { "file:///abs/my%20pic.png", false, "/abs/my%20pic.png" },
        { "file:////server/share/a.png", true, std::nullopt },
        { "scheme://x.png", true, std::nullopt },
        { "https://example.com/a.png", true, std::nullopt },
        { "data:image/png;base64,AAAA", true, std::nullopt },
        { "//server/share/a.png", true, std::nullopt },
        { "\\\\server\\share\\a.png", true, std::nullopt },
        { "%2F%2Fserver/a.png", true, std::nullopt },
        { "\\??\\C:\\a.png", true, std::nullopt },
        { "", true, std::nullopt },
        { "   ", true, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(note::page::resolve_image_path(c.link, c.decode, folder), c.path);
    }
}

TEST(NoteResolveImagePath, NothingFromANoteOnAShare)
{
    EXPECT_EQ(note::page::resolve_image_path("a.png", true, "//server/share/notes"), std::nullopt);
    // An absolute link does not use the folder, so the share does no harm here.
    EXPECT_EQ(note::page::resolve_image_path("/local/a.png", true, "//server/share/notes"), "/local/a.png");
}

TEST(NoteFileUrlPath, DriveLettersAndEscapes)
{
    struct Case {
        char const* rest;
        bool decode;
        char const* path;
    };
    // The leading slash goes only before a letter and a colon: `/1:/x.png` keeps it.
    Case const cases[] {
        { "/C:/x.png", true, "C:/x.png" },
        { "/c:/a%20b.png", true, "c:/a b.png" },
        { "/c:/a%20b.png", false, "c:/a%20b.png" },
        { "/home/me/x.png", true, "/home/me/x.png" },
        { "/1:/x.png", true, "/1:/x.png" },
        { "server/share/x.png", true, "server/share/x.png" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(note::page::file_url_path(c.rest, c.decode), c.path) << c.rest;
}

}
