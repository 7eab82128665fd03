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
    Case const cases[] {
        { "  pic.png ", true, "/notes/pic.png" },
        { "my%20pic.png", true, "/notes/my pic.png" },
        { "my%20pic.png", false, "/notes/my%20pic.png" },
        { "/abs/pic.png", true, "/abs/pic.png" },
        { "file:///abs/pic.png", true, "/abs/pic.png" },
        { "file:///C:/x.png", true, "/notes/C:/x.png" },
        { "https://example.com/a.png", true, std::nullopt },
        { "data:image/png;base64,AAAA", true, std::nullopt },
        { "//server/share/a.png", true, std::nullopt },
        { "\\\\server\\share\\a.png", true, std::nullopt },
        { "%2F%2Fserver/a.png", true, std::nullopt },
        { "\\??\\C:\\a.png", true, std::nullopt },
        { "", true, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(note::page::resolve_image_path(c.link, c.decode, folder), c.path);
    }
}

}
