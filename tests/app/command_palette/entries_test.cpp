#include "app/command_palette/entries.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace app::command_palette;
using app::LibraryModel;
using app::SharedNotebook;
using library::DocumentKind;
using library::Path;
using library::TreeEntry;

namespace {

TreeEntry file(Path path, std::string name, DocumentKind kind = DocumentKind::Note)
{
    return { TreeEntry::File { std::move(path), name, name, {}, kind } };
}

TreeEntry folder(Path path, std::vector<TreeEntry> children)
{
    auto name = path.filename().string();
    return { TreeEntry::Folder { std::move(path), std::move(name), std::move(children), 0 } };
}

SharedNotebook notebook(Path folder, std::vector<TreeEntry> tree)
{
    return std::make_shared<library::NotebookIndex const>(library::NotebookIndex { std::move(folder), std::move(tree) });
}

std::vector<std::string> details(CommandPalette const& palette)
{
    std::vector<std::string> out;
    for (auto const& entry : palette.entries)
        out.push_back(entry.detail);
    return out;
}

std::vector<std::string> titles(CommandPalette const& palette)
{
    std::vector<std::string> out;
    for (auto const& entry : palette.entries)
        out.push_back(entry.title);
    return out;
}

library::settings::Settings recent(std::vector<Path> paths)
{
    library::settings::Settings settings;
    auto time = library::settings::Time {} + std::chrono::hours(1000);
    for (auto& path : paths) {
        settings.recent.push_back({ std::move(path), time });
        time -= std::chrono::hours(1);
    }
    return settings;
}

auto const no_boards = [](Path const&) { return false; };
auto const MODE = PaletteMode::of(PaletteMode::Tag::OpenInNewPane);

}

TEST(PaletteDocumentEntries, DetailsNameTheFolderOrTheKind)
{
    LibraryModel one;
    one.notebooks = { notebook("/nb/Work",
        { file("/nb/Work/todo.md", "todo"), file("/nb/Work/plan.tovra", "plan", DocumentKind::Map), file("/nb/Work/board.md", "board"),
            folder("/nb/Work/Projects", { folder("/nb/Work/Projects/2024", { file("/nb/Work/Projects/2024/q1.md", "q1") }) }) }) };
    auto const boards = [](Path const& p) { return p == Path("/nb/Work/board.md"); };
    auto palette = from_library(&one, boards, {}, MODE);
    EXPECT_EQ(titles(palette), (std::vector<std::string> { "todo", "plan", "board", "q1" }));
    EXPECT_EQ(details(palette), (std::vector<std::string> { "Note", "Map", "Board", "Projects/2024" }));
    EXPECT_EQ(palette.entries[1].icon, Icon::MindMap);
    EXPECT_EQ(palette.entries[2].icon, Icon::Board);
    EXPECT_EQ(palette.entries[3].icon, Icon::Note);
    EXPECT_EQ(palette.entries[0].key, "todo");

    LibraryModel two;
    two.notebooks = { notebook("/nb/Work", { file("/nb/Work/a.md", "a"), folder("/nb/Work/Plans", { file("/nb/Work/Plans/b.md", "b") }) }),
        notebook("/nb/Home", { file("/nb/Home/c.md", "c") }) };
    EXPECT_EQ(details(from_library(&two, no_boards, {}, MODE)), (std::vector<std::string> { "Work", "Work / Plans", "Home" }));
}

TEST(PaletteDocumentEntries, RecentDocumentsLeadAndOutsidersComeLast)
{
    LibraryModel library;
    library.notebooks = { notebook("/nb/Work", { file("/nb/Work/a.md", "a"), file("/nb/Work/b.md", "b") }) };
    auto settings = recent({ "/elsewhere/Trip Plan.tovra", "/nb/Work/b.md" });
    auto palette = from_library(&library, no_boards, settings, MODE);
    EXPECT_EQ(titles(palette), (std::vector<std::string> { "a", "b", "Trip Plan" }));
    EXPECT_EQ(palette.entries[2].detail, "/elsewhere");
    EXPECT_EQ(palette.recents, (std::vector<std::size_t> { 2, 1 }));
    EXPECT_EQ(palette.rows, (std::vector<std::size_t> { 2, 1, 0 }));
    EXPECT_EQ(palette.base_count, 3u);

    // Nested notebooks list a file twice; its recent row points at the later entry.
    LibraryModel nested;
    nested.notebooks = { notebook("/nb", { folder("/nb/Inner", { file("/nb/Inner/x.md", "x") }) }), notebook("/nb/Inner", { file("/nb/Inner/x.md", "x") }) };
    auto twice = from_library(&nested, no_boards, recent({ "/nb/Inner/x.md" }), MODE);
    EXPECT_EQ(twice.entries.size(), 2u);
    EXPECT_EQ(twice.recents, (std::vector<std::size_t> { 1 }));
}

TEST(PaletteDocumentEntries, WithoutALibraryThereAreNoRows)
{
    auto palette = from_library(nullptr, no_boards, recent({ "/elsewhere/x.md" }), PaletteMode::of(PaletteMode::Tag::Chooser));
    EXPECT_TRUE(palette.entries.empty());
    EXPECT_TRUE(palette.rows.empty());
    EXPECT_TRUE(palette.in_mode(PaletteMode::Tag::Chooser));
}

TEST(PaletteFolderEntries, NotebookFirstThenFoldersDepthFirst)
{
    std::vector<SharedNotebook> notebooks { notebook("/nb/Work",
        { folder("/nb/Work/A", { folder("/nb/Work/A/Deep", {}) }), file("/nb/Work/f.md", "f"), folder("/nb/Work/B", {}) }) };
    std::vector<PaletteEntry> out { folder_entry(notebooks, "/nb/Work") };
    folder_entries(notebooks.front()->tree, notebooks, out);
    std::vector<std::string> shown;
    for (auto const& e : out)
        shown.push_back(e.title + "|" + e.detail);
    EXPECT_EQ(shown, (std::vector<std::string> { "Work|Notebook", "A|", "Deep|A", "B|" }));
    EXPECT_EQ(out[0].icon, Icon::Notebook);
    EXPECT_EQ(out[1].icon, Icon::Folder);
    EXPECT_EQ(std::get<JournalFolder>(out[2].action).path, Path("/nb/Work/A/Deep"));
    // Outside every notebook the folder is its own notebook, as far as its label goes.
    EXPECT_EQ(folder_entry(notebooks, "/elsewhere/Diary").detail, "Notebook");
}

TEST(PaletteFolderEntries, UsableJournalFolders)
{
    std::vector<SharedNotebook> notebooks { notebook("/nb/Work", { folder("/nb/Work/Journal", {}) }) };
    library::settings::Settings settings;
    settings.journals = { "/nb/Work/Gone", "/nb/Work/Journal", "/nb/Home/Journal", "/nb/Work" };
    EXPECT_EQ(usable_journal_folders(notebooks, settings), (std::vector<Path> { "/nb/Work/Journal", "/nb/Work" }));
}
