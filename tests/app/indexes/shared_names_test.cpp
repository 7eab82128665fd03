// A notebook with a copy of the same notes in a folder per language, as one moved in
// from elsewhere has them: links by name and to headings, read by the real scans.
// Backlinks, the graph and a rename follow the note that opening a link reaches; the
// sidebar's search and the palette tell the notes of one name apart by their folders.

#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"
#include "../app_driver.hpp"
#include "app/state/app.hpp"
#include "app/command_palette/app.hpp"
#include "app/command_palette/model/model.hpp"
#include "app/document/maps.hpp"
#include "app/graph/web/collect.hpp"
#include "app/sidebar/model/search.hpp"
#include "app/split/split.hpp"
#include "app/chooser/chooser.hpp"
#include "library/tagged_lines.hpp"
#include "note/view/note_view.hpp"
#include "settings/settings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using app::Path;

// Each language folder holds an "SEO" note, which links to itself and to its own
// heading, and a "Guide" that links to the "SEO" of its folder by name and to a heading.
std::vector<std::string> const LANGUAGES { "en", "ja", "zh", "he/docs" };

struct SharedNames : testing::Test {
    test::TempDir dir;
    app::App app;
    Path notebook;

    SharedNames()
    {
        app.settings.onboarded = true;
        app.unsaved_file = dir / "unsaved.json";
        notebook = dir / "Notebook";
        for (auto const& language : LANGUAGES) {
            std::filesystem::create_directories(notebook / language);
            test::write_file(notebook / language / "SEO.md", "# SEO\n\n## Intro\n\nSee **[[SEO|SEO]]** and [[#Intro]] #seo\n");
            test::write_file(notebook / language / "Guide.md",
                "# Guide\n\n- **[[#Tags]]**\n\n[[#Abrir o Publish]]\n\nRead [[SEO]] and [[SEO#Intro|the intro]].\n");
        }
        std::filesystem::create_directories(notebook);
        test::write_file(notebook / "Index.md", "[[zh/SEO]] and [[ja/SEO#Intro]]\n\n```\n[[SEO]]\n```\n");
        app.settings.notebooks.push_back(settings::Notebook { "", notebook });
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        read();
    }
    void read() { (void)test::settle(app, app.load_notebook(notebook)); }
    Path seo(std::string const& language) const { return notebook / language / "SEO.md"; }
    Path guide(std::string const& language) const { return notebook / language / "Guide.md"; }
    std::set<Path> backlinks(Path const& note) const
    {
        std::set<Path> sources;
        for (auto const& row : app::split::backlinks_for(app.todo_index, note))
            sources.insert(row.path);
        return sources;
    }
};

TEST_F(SharedNames, BacklinksAndTheGraphFollowTheNoteALinkOpens)
{
    ASSERT_TRUE(app.library);
    for (auto const& language : LANGUAGES) {
        SCOPED_TRACE(language);
        std::set<Path> expected { guide(language) };
        if (language == "zh" || language == "ja")
            expected.insert(notebook / "Index.md");
        EXPECT_EQ(backlinks(seo(language)), expected) << "only the links that reach this one, and not its own";
    }

    auto const& index = app.todo_index;
    auto links = [&index](Path const& path) -> std::span<std::string const> {
        auto const* scan = index.scan(path);
        return scan ? std::span<std::string const>(scan->link_names) : std::span<std::string const> {};
    };
    auto const graph = app::graph::web::collect_graph(app.library->notebooks, links);
    std::set<std::pair<Path, Path>> edges;
    for (auto const& [a, b] : graph.edges)
        edges.emplace(std::min(graph.nodes[a].path, graph.nodes[b].path), std::max(graph.nodes[a].path, graph.nodes[b].path));
    std::set<std::pair<Path, Path>> expected;
    for (auto const& language : LANGUAGES)
        expected.emplace(std::min(guide(language), seo(language)), std::max(guide(language), seo(language)));
    for (auto const& language : { "ja", "zh" })
        expected.emplace(std::min(notebook / "Index.md", seo(language)), std::max(notebook / "Index.md", seo(language)));
    EXPECT_EQ(edges, expected);
}

TEST_F(SharedNames, LinksToHeadingsMakeNoTags)
{
    EXPECT_EQ(*app.todo_index.tags, (std::vector<std::string> { "seo" }));
    EXPECT_TRUE(library::search::tagged_lines(app.file_summaries, "tags").empty());
    EXPECT_TRUE(library::search::tagged_lines(app.file_summaries, "abrir").empty());
    EXPECT_EQ(library::search::tagged_lines(app.file_summaries, "seo").size(), LANGUAGES.size());
}

TEST_F(SharedNames, ARenameRewritesTheLinksThatReachedTheNoteItsOwnToo)
{
    auto const renamed = notebook / "zh" / "SEO zh.md";
    std::filesystem::rename(seo("zh"), renamed);
    (void)test::settle(app, app::document::on_note_moved(app, seo("zh"), renamed));

    EXPECT_EQ(test::read_file(guide("zh")), "# Guide\n\n- **[[#Tags]]**\n\n[[#Abrir o Publish]]\n\nRead [[SEO zh]] and [[SEO zh#Intro|the intro]].\n");
    EXPECT_EQ(test::read_file(notebook / "Index.md"), "[[zh/SEO zh]] and [[ja/SEO#Intro]]\n\n```\n[[SEO]]\n```\n");
    EXPECT_EQ(test::read_file(renamed), "# SEO\n\n## Intro\n\nSee **[[SEO zh|SEO]]** and [[#Intro]] #seo\n") << "its links to itself";
    for (auto const& language : { "en", "ja", "he/docs" }) {
        SCOPED_TRACE(language);
        EXPECT_EQ(test::read_file(guide(language)), "# Guide\n\n- **[[#Tags]]**\n\n[[#Abrir o Publish]]\n\nRead [[SEO]] and [[SEO#Intro|the intro]].\n");
        EXPECT_EQ(test::read_file(seo(language)), "# SEO\n\n## Intro\n\nSee **[[SEO|SEO]]** and [[#Intro]] #seo\n");
    }
}

TEST_F(SharedNames, TheSidebarsFindAndThePaletteTellNotesOfOneNameApartByFolder)
{
    auto const& library = *app.library;
    auto find = [&](std::string const& typed) {
        auto const files = app::sidebar::file_matches(library, app.todo_index, app::sidebar::search_text(typed), std::nullopt, settings::SortOrder::Name);
        std::vector<std::string> rows;
        auto const folders = app::sidebar::shared_name_folders(library, files);
        for (std::size_t i = 0; i < files.size(); ++i)
            rows.push_back(files[i]->name + " " + folders[i]);
        return rows;
    };
    EXPECT_EQ(find("SEO"), (std::vector<std::string> { "SEO en", "SEO he/docs", "SEO ja", "SEO zh" })) << "in folder order, each with its folder";
    EXPECT_EQ(find("SEO he"), (std::vector<std::string> { "SEO he/docs" }));
    EXPECT_EQ(find("seo docs he"), (std::vector<std::string> { "SEO he/docs" }));
    EXPECT_EQ(find("Ind"), (std::vector<std::string> { "Index " })) << "a name of its own shows no folder";
    EXPECT_TRUE(find("SEO fr").empty());

    auto palette = app::chooser::start_chooser(app);
    app::command_palette::filter(palette, "SEO he");
    ASSERT_FALSE(palette.rows.empty());
    EXPECT_EQ(palette.entries[palette.rows.front()].title, "SEO");
    EXPECT_EQ(palette.entries[palette.rows.front()].detail, "he/docs");
}

}
