#include "platform/known_folders.hpp"

#include <gtest/gtest.h>

namespace {

TEST(KnownFolders, DocumentsFromUserDirs)
{
    struct Case {
        char const* text;
        std::optional<std::filesystem::path> folder;
    };
    for (auto const& c : std::vector<Case> {
             { "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/u/Dokumente" },
             { "XDG_DOCUMENTS_DIR=\"/srv/docs\"", "/srv/docs" },
             { "XDG_DOCUMENTS_DIR=\"relative\"", std::nullopt },
             { "XDG_DOCUMENTS_DIR=\"$HOME/unclosed", std::nullopt },
             { "", std::nullopt } })
        EXPECT_EQ(platform::documents_from_user_dirs(c.text, "/home/u"), c.folder) << c.text;
}

}
