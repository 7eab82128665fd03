// A notebook with a copy of the same notes in a folder per language, as one moved in
// from elsewhere has them: links by name and to headings, read by the real scans.
// Backlinks, the graph and a rename follow the note that opening a link reaches; the
// sidebar's Find and Recent, a note's "Linked from" and the palette tell the notes of one
// name apart by their folders.

#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"
#include "../app_driver.hpp"
#include "app/state/app.hpp"
#include "app/command_palette/update.hpp"
#include "app/command_palette/model/model.hpp"
#include "app/document/maps.hpp"
#include "app/graph/web/collect.hpp"
#include "app/sidebar/model/recent_list.hpp"
#include "app/sidebar/model/search.hpp"
#include "app/sidebar/model/todo_groups.hpp"
#include "app/sidebar/model/tree_model.hpp"
#include "app/split/split.hpp"
#include "app/state/palettes.hpp"
#include "library/tagged_lines.hpp"
#include "note/view/note_view.hpp"
#include "settings/settings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using app::Path;

// Each language folder holds an "SEO" note, which links to itself and to its own
// heading, and a "Guide" that links to the "SEO" of its folder by name and to a heading.
std::vector<std::string> const LANGUAGES { "en", "ja", "zh", "he/docs" };

// The constructor writes the notes to a temporary directory, lists that directory as a notebook in
// the settings and has the app load it, so the tests check what the app's own scan found. A test
// that writes more notes calls read() again before it looks at the index.
struct SharedNames : testing::Test {
    // Declared before the app, so it outlives it: members are destroyed in reverse order, and the
    // notebook's paths lie inside this directory.
    test::TempDir dir;
    app::App app;
    Path notebook;

    SharedNames()
    {
        app.settings.onboarded = true;
        // Kept in the temporary directory too, so the test's app has its unsaved file beside the
        // test's notes.
        app.unsaved_file = dir / "unsaved.json";
        notebook = dir / "Notebook";
        for (auto const& language : LANGUAGES) {
            std::filesystem::create_directories(notebook / language);
            // The self-link has a shown text equal to its name, which a rename must keep while it
            // changes the target. The one real tag is #seo; the "#" in [[#Intro]] belongs to a
            // heading link.
            test::write_file(notebook / language / "SEO.md", "# SEO\n\n## Intro\n\nSee **[[SEO|SEO]]** and [[#Intro]] #seo\n");
            // Two links go to the same SEO note, one plain and one with a heading and shown text.
            // [[#Tags]] and [[#Abrir o Publish]] name headings this note does not have, and still
            // must not be read as tags.
            test::write_file(notebook / language / "Guide.md",
                "# Guide\n\n- **[[#Tags]]**\n\n[[#Abrir o Publish]]\n\nRead [[SEO]] and [[SEO#Intro|the intro]].\n");
        }
        std::filesystem::create_directories(notebook);
        // These links choose a folder by path, where the guides use the bare name. The [[SEO]]
        // inside the code fence is no link: it must give no backlink and stay as written in a
        // rename.
        test::write_file(notebook / "Index.md", "[[zh/SEO]] and [[ja/SEO#Intro]]\n\n```\n[[SEO]]\n```\n");
        app.settings.notebooks.push_back(settings::Notebook { "", notebook });
        // The tests need the app's record of a window, so what comes back beside the address is
        // not handed to test::settle.
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        read();
    }
    // Runs the load and the work that follows from it to the end, so the index is ready when this
    // returns.
    void read() { (void)test::settle(app, app.load_notebook(notebook)); }
    Path seo(std::string const& language) const { return notebook / language / "SEO.md"; }
    Path guide(std::string const& language) const { return notebook / language / "Guide.md"; }
    // Collects paths in a set, so a guide that links twice to its SEO note counts once and the
    // order of the rows does not matter.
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
        // Four notes answer to the name SEO, and a bare link must reach the one beside it. For
        // "en" the set is en/Guide.md alone; for "zh" it is zh/Guide.md and Index.md.
        std::set<Path> expected { guide(language) };
        if (language == "zh" || language == "ja")
            expected.insert(notebook / "Index.md");
        EXPECT_EQ(backlinks(seo(language)), expected) << "only the links that reach this one, and not its own";
    }

    auto const& index = app.todo_index;
    // Gives the graph the link names of the same scan that the backlinks come from. The span
    // points into the index's strings without copying them, and a path with no scan gives an empty
    // span.
    auto links = [&index](Path const& path) -> std::span<std::string const> {
        auto const* scan = index.scan(path);
        return scan ? std::span<std::string const>(scan->link_names) : std::span<std::string const> {};
    };
    auto const graph = app::graph::web::collect_graph(app.library->notebooks, links);
    // The smaller path goes first in a pair, so an edge compares equal whichever end the graph
    // names first, and a repeated edge counts once.
    std::set<std::pair<Path, Path>> edges;
    for (auto const& [a, b] : graph.edges)
        edges.emplace(std::min(graph.nodes[a].path, graph.nodes[b].path), std::max(graph.nodes[a].path, graph.nodes[b].path));
    std::set<std::pair<Path, Path>> expected;
    // One guide-to-SEO edge in each of the four folders, and two more from Index.md below, make
    // six. No pair joins a note to itself, so an SEO note's link to itself must give no edge.
    for (auto const& language : LANGUAGES)
        expected.emplace(std::min(guide(language), seo(language)), std::max(guide(language), seo(language)));
    for (auto const& language : { "ja", "zh" })
        expected.emplace(std::min(notebook / "Index.md", seo(language)), std::max(notebook / "Index.md", seo(language)));
    EXPECT_EQ(edges, expected);
}

TEST_F(SharedNames, LinksToHeadingsMakeNoTags)
{
    // Compares the whole list, so a heading link misread as a tag, such as "tags" or "intro",
    // would show up as an extra entry.
    EXPECT_EQ(*app.todo_index.tags, (std::vector<std::string> { "seo" }));
    EXPECT_TRUE(library::search::tagged_lines(app.file_summaries, "tags").empty());
    EXPECT_TRUE(library::search::tagged_lines(app.file_summaries, "abrir").empty());
    // One tagged line in each SEO note makes four for the four folders.
    EXPECT_EQ(library::search::tagged_lines(app.file_summaries, "seo").size(), LANGUAGES.size());
}

TEST_F(SharedNames, ARenameRewritesTheLinksThatReachedTheNoteItsOwnToo)
{
    auto const renamed = notebook / "zh" / "SEO zh.md";
    // The file moves on disk first and the app is told afterwards, so the note's links to itself
    // have to be rewritten at the new path.
    std::filesystem::rename(seo("zh"), renamed);
    (void)test::settle(app, app::document::on_note_moved(app, seo("zh"), renamed));

    // Just the name part changes. In [[SEO#Intro|the intro]] the heading and the shown text stay,
    // which gives [[SEO zh#Intro|the intro]].
    EXPECT_EQ(test::read_file(guide("zh")), "# Guide\n\n- **[[#Tags]]**\n\n[[#Abrir o Publish]]\n\nRead [[SEO zh]] and [[SEO zh#Intro|the intro]].\n");
    // The folder prefix of the zh link is kept. The ja link names another note, and the fenced
    // text is no link, so both stay as they were.
    EXPECT_EQ(test::read_file(notebook / "Index.md"), "[[zh/SEO zh]] and [[ja/SEO#Intro]]\n\n```\n[[SEO]]\n```\n");
    EXPECT_EQ(test::read_file(renamed), "# SEO\n\n## Intro\n\nSee **[[SEO zh|SEO]]** and [[#Intro]] #seo\n") << "its links to itself";
    // These notes hold the very text that was rewritten in zh, but their [[SEO]] reaches the note
    // of their own folder, so the files must stay the same to the byte.
    for (auto const& language : { "en", "ja", "he/docs" }) {
        SCOPED_TRACE(language);
        EXPECT_EQ(test::read_file(guide(language)), "# Guide\n\n- **[[#Tags]]**\n\n[[#Abrir o Publish]]\n\nRead [[SEO]] and [[SEO#Intro|the intro]].\n");
        EXPECT_EQ(test::read_file(seo(language)), "# SEO\n\n## Intro\n\nSee **[[SEO|SEO]]** and [[#Intro]] #seo\n");
    }
}

TEST_F(SharedNames, TheSidebarsFindAndThePaletteTellNotesOfOneNameApartByFolder)
{
    auto const& library = *app.library;
    // Sorting by name fixes the order of the rows, which the comparisons below depend on.
    app.settings.sort = settings::SortOrder::Name;
    // Starts from an empty model and a new state, so no search sees the rows of the one before. A
    // row reads as name, space, folder; a row without a folder therefore ends in a space, as in
    // "SEO ".
    auto find = [&](std::string const& typed) {
        app::sidebar::SidebarState state;
        state.query = typed;
        std::shared_ptr<app::sidebar::TreeModel const> model;
        app::sidebar::refresh(model, library, app.todo_index, app.settings, state);
        std::vector<std::string> rows;
        // The folders are a list parallel to the matches: entry i of one belongs to entry i of the
        // other.
        for (std::size_t i = 0; i < model->file_matches.size(); ++i)
            rows.push_back(model->file_matches[i]->name + " " + model->match_folders[i]);
        return rows;
    };
    EXPECT_EQ(find("SEO"), (std::vector<std::string> { "SEO en", "SEO he/docs", "SEO ja", "SEO zh" })) << "in folder order, each with its folder";
    // The second word matches the folder he/docs, not the name. That leaves a single SEO row, so
    // nothing has to be told apart and the folder is dropped.
    EXPECT_EQ(find("SEO he"), (std::vector<std::string> { "SEO " })) << "no other row reads the same";
    // Words match in any order and in either case, over name and folder together.
    EXPECT_EQ(find("seo docs he"), (std::vector<std::string> { "SEO " }));
    // All nine notes have an "e" in their names: four guides, four SEO notes and Index.
    EXPECT_EQ(find("e"), (std::vector<std::string> { "Guide en", "Guide he/docs", "Guide ja", "Guide zh", "Index ", "SEO en", "SEO he/docs", "SEO ja", "SEO zh" }))
        << "a name of its own shows no folder";
    // Matching one word is not enough: SEO alone finds four notes, but "fr" is in none of their
    // names or folders.
    EXPECT_TRUE(find("SEO fr").empty());

    auto palette = app::start_chooser(app);
    app::command_palette::filter(palette, "SEO he");
    // Stops here when nothing matched, since front() on an empty list is undefined.
    ASSERT_FALSE(palette.rows.empty());
    // The rows hold positions in the entries, so a title is reached through both lists. This row
    // keeps its folder for the query where Find shows none.
    EXPECT_EQ(palette.entries[palette.rows.front()].title, "SEO");
    EXPECT_EQ(palette.entries[palette.rows.front()].detail, "he/docs");
}

// Recent: the rows shown, and beside them while the list moves the rows leaving it.
TEST_F(SharedNames, RecentRowsOfOneNameShowTheirFolders)
{
    // A path in the notebook's top folder with no file behind it; it serves below as a row leaving
    // the list.
    auto const root_seo = notebook / "SEO.md";
    auto const index = notebook / "Index.md";
    for (auto const& language : { "he/docs", "ja", "en" })
        app.settings.add_recent(seo(language));
    app.settings.add_recent(index);
    auto const model = app::sidebar::build_model(app.settings, *app.library);
    // The empty RecentList stands for a list at rest, with no rows leaving.
    auto const folders = app::sidebar::recent_folders(app.library->notebooks, model, app::sidebar::RecentList {});
    // Keyed by path, so the check does not depend on the order in which the recent notes are
    // listed.
    std::map<Path, std::string> shown;
    for (std::size_t i = 0; i < model.size(); ++i)
        shown[*model[i].path] = app::sidebar::recent_title(model[i]) + " " + folders.shown[i];
    EXPECT_EQ(shown[index], "Index ");
    for (auto const& language : { "he/docs", "ja", "en" })
        EXPECT_EQ(shown[seo(language)], "SEO " + std::string(language));

    std::string const seo_title = "SEO";
    std::string const index_title = "Index";
    Path const en = seo("en");
    // The rows hold pointers to the paths and titles, which is why those are named locals that
    // live as long as the model.
    app::sidebar::SidebarModel const two { { &index, &index_title, {}, library::DocumentKind::Note }, { &en, &seo_title, {}, library::DocumentKind::Note } };
    app::sidebar::RecentList moving;
    // Halfway through the move, the leaving rows are still beside the others and count when names
    // are compared.
    moving.progress = 0.5f;
    moving.leaving = { { { seo("zh"), "SEO", library::DocumentKind::Note }, 1 }, { { root_seo, "SEO", library::DocumentKind::Note }, 2 } };
    auto const still = app::sidebar::recent_folders(app.library->notebooks, two, app::sidebar::RecentList {});
    EXPECT_EQ(still.shown, (std::vector<std::string> { "", "" })) << "one SEO row alone";
    auto const beside = app::sidebar::recent_folders(app.library->notebooks, two, moving);
    // The en row is the same as before, but now two leaving rows are called SEO as well, so it
    // needs its folder. Index still has no namesake.
    EXPECT_EQ(beside.shown, (std::vector<std::string> { "", "en" }));
    EXPECT_EQ(beside.leaving, (std::vector<std::string> { "zh", "Notebook" })) << "the notebook's top by the notebook's name";

    // This path lies beside the notebook, so it has no folder within one to show, yet its name
    // still makes the en row show its own.
    Path const outside = dir / "Elsewhere" / "SEO.md";
    app::sidebar::SidebarModel const apart { { &en, &seo_title, {}, library::DocumentKind::Note }, { &outside, &seo_title, {}, library::DocumentKind::Note } };
    EXPECT_EQ(app::sidebar::recent_folders(app.library->notebooks, apart, app::sidebar::RecentList {}).shown, (std::vector<std::string> { "en", "" }))
        << "outside every notebook the row keeps its whole folder, shown as it always is";
}

TEST_F(SharedNames, LinkedFromRowsOfOneNameShowTheirFolders)
{
    auto const hub = notebook / "Hub.md";
    test::write_file(hub, "# Hub\n");
    for (auto const& language : { "en", "ja", "he/docs" })
        test::write_file(notebook / language / "Intro.md", "See [[Hub]].\n");
    test::write_file(notebook / "Notes.md", "See [[Hub]].\n");
    // Hub.md and its sources were written after the constructor's load, so the index does not know
    // them until this second read.
    read();
    std::map<std::string, std::string> shown;
    for (auto const& row : app::split::backlinks_for(app.todo_index, hub))
        shown[row.path] = note::view::backlink_name(row.path) + " " + row.folder;
    // Three sources are called Intro and show their folders; Notes has no namesake and ends in the
    // bare space.
    EXPECT_EQ(shown, (std::map<std::string, std::string> {
                         { (notebook / "en" / "Intro.md").string(), "Intro en" },
                         { (notebook / "ja" / "Intro.md").string(), "Intro ja" },
                         { (notebook / "he/docs" / "Intro.md").string(), "Intro he/docs" },
                         { (notebook / "Notes.md").string(), "Notes " },
                     }));
}

// The sidebar's Todos section heads each note's todos by its title, and Find lists a
// todo with its note's title: notes of one title show their folders there too.
TEST_F(SharedNames, TodoRowsOfNotesOfOneTitleShowTheirFolders)
{
    for (auto const& language : { "en", "ja" })
        test::write_file(seo(language), "# SEO\n\n- [ ] Buy a domain\n- [ ] Buy ads\n");
    test::write_file(guide("zh"), "# Guide\n\n- [ ] Buy a book\n");
    read();

    // The section shows one note's todos; the note they leave for stays beside it while it goes.
    std::vector<app::sidebar::TodoGroup> groups(2);
    groups[0].path = seo("en");
    groups[0].title = "SEO";
    groups[0].leaving = true;
    groups[1].path = seo("ja");
    groups[1].title = "SEO";
    // Both groups are on screen under the title SEO, the leaving one included, so both show a
    // folder.
    EXPECT_EQ(app::sidebar::group_folders(app.library->notebooks, groups, app.todo_index), (std::vector<std::string> { "en", "ja" }));
    // The other SEO note not shown still has the title: the one shown says where it is.
    groups[1].path = guide("zh");
    groups[1].title = "Guide";
    EXPECT_EQ(app::sidebar::group_folders(app.library->notebooks, groups, app.todo_index), (std::vector<std::string> { "en", "" }));

    app::sidebar::SidebarState state;
    state.query = "buy";
    std::shared_ptr<app::sidebar::TreeModel const> model;
    app::sidebar::refresh(model, *app.library, app.todo_index, app.settings, state);
    std::multiset<std::string> found;
    for (auto const& match : model->todo_matches)
        found.insert(match.todo->text + " " + match.title + " " + match.folder);
    EXPECT_EQ(found, (std::multiset<std::string> { "Buy a domain SEO en", "Buy ads SEO en", "Buy a domain SEO ja", "Buy ads SEO ja", "Buy a book Guide " }))
        << "two todos of one note are no two notes";
}

}
