/*
 * Checks how the documents folder is found: text in the user-dirs format is parsed against a given
 * home, and the folder it names, if any, is then weighed against what exists on disk.
 */
#include "platform/known_folders.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

TEST(KnownFolders, DocumentsFromUserDirs)
{
    struct Case {
        char const* text;
        std::optional<std::filesystem::path> folder;
    };
    // With `/home/u` as home, `$HOME/Dokumente` becomes `/home/u/Dokumente`; a relative path, an
    // unclosed quote and empty text each give no folder.
    for (auto const& c : std::vector<Case> {
             { "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/u/Dokumente" },
             { "XDG_DOCUMENTS_DIR=\"/srv/docs\"", "/srv/docs" },
             { "XDG_DOCUMENTS_DIR=\"relative\"", std::nullopt },
             { "XDG_DOCUMENTS_DIR=\"$HOME/unclosed", std::nullopt },
             { "", std::nullopt } })
        EXPECT_EQ(platform::documents_from_user_dirs(c.text, "/home/u"), c.folder) << c.text;
}

TEST(KnownFolders, DocumentsIsAFolderThatExists)
{
    test::TempDir home;
    auto const configured = home / "Dokumente";
    // Folders are made between the calls, so the answer climbs from home to `Documents` to the
    // configured one.
    EXPECT_EQ(platform::existing_documents(configured, home.path()), home.path()) << "neither folder exists";
    std::filesystem::create_directories(home / "Documents");
    EXPECT_EQ(platform::existing_documents(configured, home.path()), home / "Documents");
    EXPECT_EQ(platform::existing_documents(std::nullopt, home.path()), home / "Documents");
    std::filesystem::create_directories(configured);
    EXPECT_EQ(platform::existing_documents(configured, home.path()), configured);
}

}
