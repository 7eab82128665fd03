// Export and copy from a pane, headless: what each kind of pane gives to export, the
// dialog's texts, the files every format writes (read back by the outside tools the
// command-line export is checked with), the failures and the clipboard.

#include "app/state/app.hpp"
#include "app/document/export.hpp"
#include "app/base/msg/export_path_chosen.hpp"
#include "app/base/msg/map_copy_failed.hpp"
#include "app/base/msg/map_export_failed.hpp"
#include "../app_driver.hpp"
#include "commonmark/commonmark.hpp"
#include "library/tree.hpp"
#include "mindmap/writer.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using app::App;
using app::PaneAddress;
using export_format::ExportFormat;

// Returns 0 only when the shell reports success. A tool that is not installed gives a nonzero
// status too, so it fails the test and does not skip it.
int run_tool(std::string const& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// One app with one window and one pane, made anew for each test. The show_ methods change what
// that pane holds, and the exports and copies are then asked for by the pane's address.
struct ExportFixture : testing::Test {
    test::TempDir dir;
    App app;
    // The address stays the same while the tests assign other contents to the pane.
    PaneAddress first;

    ExportFixture()
    {
        app.settings.onboarded = true;
        // Only the address is used; nothing that `open` stands for is run.
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
    }
    // Looks the pane up on each call and requires it to exist. It returns a reference so that a
    // test can assign a whole new pane in place.
    app::Pane& pane() { return *app.pane(first); }
    // Shows the main topic "Plans" with one child, "Ideas", whose note is "Trip". As an outline
    // this is "# Plans", a blank line and "- [[Trip|Ideas]]", the text the Markdown and clipboard
    // checks expect. Without a path the map is untitled.
    void show_map(std::optional<app::Path> path)
    {
        auto map = mindmap::Map::from_main_topic("Plans");
        auto const main = map.main_topic();
        auto child = map.add_node("Ideas", map.side_for_new_child(main));
        // The new node has to be attached under the main topic as a separate step after it is
        // added.
        map.attach(child, main, std::nullopt, map.side_for_new_child(main));
        map.node(child).note = "Trip";
        // Replaces the whole pane, so a view or New Pane flag set by an earlier case does not
        // carry over.
        pane() = app::Pane::of_map(std::move(map), std::move(path), std::nullopt);
    }
    // The pane keeps its map under the note, so these cases also show that the note is what counts
    // for export and copy. Trip.md is only named here, not written to disk.
    void show_note(std::string text)
    {
        show_map(dir / "Plans.tovra");
        pane().note = note::doc::Doc::create({ dir / "Trip.md", std::move(text), std::nullopt });
    }
    // Reads the folder as it is on disk now, so files must be written before this is called. The
    // ASSERT leaves only this method; the calling test goes on.
    void load_notebook()
    {
        auto tree = library::read_tree(dir.path());
        ASSERT_TRUE(tree);
        app.library = app::indexes::LibraryModel::of({ std::make_shared<library::NotebookIndex const>(library::NotebookIndex { dir.path(), std::move(tree).value() }) });
    }
    // The export written to `path` as the dialog's answer would have it.
    test::Effects export_to(ExportFormat format, app::Path path)
    {
        // Takes the two steps of a real export: the job is prepared from the pane, then the
        // message with the chosen path has it written. No file dialog is shown in between.
        auto prepared = app::document::prepare_export(app, first, format);
        EXPECT_TRUE(prepared);
        // ASSERT cannot be used in a method that returns a value, so the failure is noted above
        // and the method leaves by hand.
        if (!prepared)
            return {};
        auto job = std::make_shared<export_::ExportJob const>(std::move(prepared->second));
        return test::send(app, app::msg::ExportPathChosen { job, format, std::move(path) });
    }
};

// A case without a name expects nothing to export, for that format and that content of the pane.
TEST_F(ExportFixture, WhatEachPaneGivesToExport)
{
    struct Case {
        char const* name;
        std::function<void()> set_up;
        ExportFormat format;
        std::optional<std::string> exported_name;
    };
    std::vector<Case> const cases {
        { "an untitled map", [&] { show_map(std::nullopt); }, ExportFormat::Pdf, "Untitled" },
        { "a map with a file", [&] { show_map(dir / "Plans.tovra"); }, ExportFormat::Svg, "Plans" },
        { "the start page", [&] { pane() = app::Pane::new_start({}); }, ExportFormat::Svg, std::nullopt },
        { "a New Pane", [&] { show_map(std::nullopt); pane().new_pane = true; }, ExportFormat::Svg, std::nullopt },
        { "the Todos view", [&] { show_map(std::nullopt); pane().view = app::PaneView {}; }, ExportFormat::Png, std::nullopt },
        { "a note as SVG", [&] { show_note("# Trip\n"); }, ExportFormat::Svg, std::nullopt },
        { "a note as Markdown", [&] { show_note("# Trip\n"); }, ExportFormat::Markdown, std::nullopt },
        { "a note as HTML", [&] { show_note("# Trip\n"); }, ExportFormat::Html, "Trip" },
        { "the Graph view over a note", [&] { show_note("# Trip\n"); pane().view = app::PaneView { app::PaneView::Kind::Graph }; }, ExportFormat::Html, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before both checks, which read the pane as it is at that moment.
        c.set_up();
        auto prepared = app::document::prepare_export(app, first, c.format);
        EXPECT_EQ(prepared ? std::optional(prepared->first) : std::nullopt, c.exported_name);
        // The command opens the dialog exactly when there is something to export.
        test::TaskProbe probe(app::document::export_(app, first, c.format));
        // The dialog is work for the main thread, so counting such tasks tells whether it would
        // open without showing it: 1 for "a note as HTML", 0 for "a note as SVG".
        EXPECT_EQ(probe.count<kit::core::task::MainThread>(), c.exported_name ? 1u : 0u);
    }
    EXPECT_FALSE(app::document::prepare_export(app, std::nullopt, ExportFormat::Svg));
    // The window and tab are real and only the pane is unknown, which must give nothing, just like
    // having no address at all.
    EXPECT_FALSE(app::document::prepare_export(app, PaneAddress { first.window, first.tab, app::PaneId { 99 } }, ExportFormat::Svg));
    EXPECT_EQ(app::document::export_title(ExportFormat::Pdf), "Export as PDF");
    EXPECT_EQ(app::document::export_filter(ExportFormat::Pdf).name, "PDF document");
    EXPECT_EQ(app::document::export_filter(ExportFormat::Markdown).extensions, std::vector<std::string> { "md" });
}

// Of the note's four links, two end up in `note_paths`: [[Nowhere]] has no file, and [a](Trip.md)
// is not a wiki link.
TEST_F(ExportFixture, LinksResolveOnceTheNotebooksAreRead)
{
    test::write_file(dir / "Trip.md", "# Trip\n");
    test::write_file(dir / "Plans.tovra", mindmap::serialize_map(mindmap::Map::from_main_topic("Plans")));
    show_note("See [[Plans]], [[Trip|the trip]], [[Nowhere]] and [a](Trip.md).\n");
    // Prepares the export afresh on each call, so the same note can be looked at before and after
    // the notebook is loaded. std::get throws if the job is not a note's page.
    auto page = [&] {
        auto prepared = app::document::prepare_export(app, first, ExportFormat::Html);
        return std::get<export_::ExportJob::NotePage>(prepared->second.job).note;
    };
    // Both files are already on disk, so it is the loaded library that resolves links and not a
    // look at the folder.
    EXPECT_TRUE(page().note_paths.empty()) << "nothing resolves before the notebooks are read";
    load_notebook();
    auto const links = page().note_paths;
    EXPECT_EQ(links.size(), 2u);
    EXPECT_EQ(links.at("Plans"), dir / "Plans.tovra");
    // The key is the link's target, "Trip", not the label "the trip" that the reader sees.
    EXPECT_EQ(links.at("Trip"), dir / "Trip.md");
    EXPECT_EQ(page().folder, dir.path());
    // The parser keeps its place between calls, so each one goes on to the next wiki link. The
    // plain link [b](c) is passed over, [[d|e]] gives its target "d", and the end gives nullopt.
    commonmark::Parser parser("[[a]] [b](c) [[d|e]]", commonmark::Options::notes());
    EXPECT_EQ(app::document::next_wiki_target(parser), "a");
    EXPECT_EQ(app::document::next_wiki_target(parser), "d");
    EXPECT_EQ(app::document::next_wiki_target(parser), std::nullopt);
}

// The outside tools judge whether each file is well formed; only the Markdown and the note's page
// are checked for their text.
TEST_F(ExportFixture, EveryFormatWritesAFileTheOutsideToolsRead)
{
    struct Case {
        ExportFormat format;
        char const* file;
        char const* tool; // with %s for the file; none: the text is looked at
    };
    // The SVG is also drawn, to Plans.svg.png, a name that does not clash with the exported
    // Plans.png.
    std::vector<Case> const cases {
        { ExportFormat::Svg, "Plans.svg", "xmllint --noout '%s' && rsvg-convert -o '%s.png' '%s'" },
        { ExportFormat::Html, "Plans.html", "xmllint --html --noout '%s'" },
        { ExportFormat::Png, "Plans.png", "pngcheck '%s'" },
        { ExportFormat::Pdf, "Plans.pdf", "qpdf --check '%s'" },
        { ExportFormat::Opml, "Plans.opml", "xmllint --noout '%s'" },
        { ExportFormat::Markdown, "Plans.md", nullptr },
    };
    show_map(dir / "Plans.tovra");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.file);
        auto const path = dir / c.file;
        auto effects = export_to(c.format, path);
        EXPECT_EQ(effects.dialogs, 0u);
        // The tools need the file, so a missing one ends the test here.
        ASSERT_TRUE(std::filesystem::exists(path));
        if (!c.tool) {
            EXPECT_EQ(test::read_file(path), "# Plans\n\n- [[Trip|Ideas]]\n");
            continue;
        }
        std::string command = c.tool;
        // Fills in every place, three for the SVG. The search starts from the front again each
        // time, so it relies on the path not containing "%s" itself. The quotes in the commands
        // let the path hold spaces.
        for (auto at = command.find("%s"); at != std::string::npos; at = command.find("%s"))
            command.replace(at, 2, path.string());
        EXPECT_EQ(run_tool(command), 0) << command;
    }
    // A note exports as its page.
    show_note("# Trip\n\nday one\n");
    EXPECT_EQ(export_to(ExportFormat::Html, dir / "Trip.html").dialogs, 0u);
    EXPECT_EQ(run_tool("xmllint --html --noout '" + (dir / "Trip.html").string() + "'"), 0);
    EXPECT_NE(test::read_file(dir / "Trip.html").find("day one"), std::string::npos);
}

// Covers the ways an export or copy ends without a written file: a refused write, a dismissed
// dialog, and the clipboard, including panes that have nothing to copy.
TEST_F(ExportFixture, FailuresAndCancelsAndTheClipboard)
{
    show_map(dir / "Plans.tovra");
    // A folder in the way: the error dialog with the write's refusal.
    std::filesystem::create_directory(dir / "Plans.svg");
    // The folder bears the very name of the target, so the write cannot succeed, and exactly one
    // dialog must tell the user.
    EXPECT_EQ(export_to(ExportFormat::Svg, dir / "Plans.svg").dialogs, 1u);
    // A cancelled dialog writes and shows nothing.
    auto prepared = app::document::prepare_export(app, first, ExportFormat::Opml);
    auto job = std::make_shared<export_::ExportJob const>(std::move(prepared->second));
    // No path stands for the cancelled dialog. The update must return an empty task, so neither a
    // write nor an error dialog can follow.
    EXPECT_TRUE(test::TaskProbe(app.update(app::msg::ExportPathChosen { job, ExportFormat::Opml, std::nullopt })).is_empty());
    // Copy as outline: the map's outline as text, nothing for the start page or a note.
    test::TaskProbe outline(app::document::copy_map(app, first, app::document::CopyAs::Outline));
    auto writes = outline.all<kit::core::task::clipboard::WriteText>();
    // Stops here if there is no write, because the next line reads the first one.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]->text, "# Plans\n\n- [[Trip|Ideas]]\n");
    // Copy as image: the picture drawn, then put on the clipboard by the main thread.
    auto image = test::TaskProbe(app::document::copy_map(app, first, app::document::CopyAs::Image)).messages();
    ASSERT_EQ(image.size(), 1u);
    // This message also carries the drawn picture, so its arrival with `image` set means the
    // drawing worked.
    ASSERT_TRUE(image[0].get<app::msg::MapCopyFailed>().image);
    // Feeding the message back into the app is what puts the picture on the clipboard. It is moved
    // from here, so it must be checked before this line.
    EXPECT_EQ(test::TaskProbe(app.update(std::move(image[0]))).count<kit::core::task::clipboard::WriteImage>(), 1u);
    // The pane still has a map behind the note, yet neither kind of copy may take it.
    show_note("# Trip\n");
    EXPECT_TRUE(test::TaskProbe(app::document::copy_map(app, first, app::document::CopyAs::Outline)).is_empty());
    EXPECT_TRUE(test::TaskProbe(app::document::copy_map(app, first, app::document::CopyAs::Image)).is_empty());
    pane() = app::Pane::new_start({});
    EXPECT_TRUE(test::TaskProbe(app::document::copy_map(app, first, app::document::CopyAs::Outline)).is_empty());
}

}
