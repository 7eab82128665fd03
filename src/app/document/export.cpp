// Export and copy of maps and notes from a window.

#include "app/document/export.hpp"

#include "app/base/msg/export_path_chosen.hpp"
#include "app/base/msg/map_copy_failed.hpp"
#include "app/base/msg/map_export_failed.hpp"
#include "commonmark/commonmark.hpp"
#include "export/outline.hpp"
#include "export/png/clipboard.hpp"
#include "library/file_names.hpp"
#include "library/linked_note.hpp"
#include "mindmap/file.hpp"
#include "mindmap/outline/outline.hpp"
#include "storage/storage.hpp"
#include "storage/text_faults.hpp"

#include <array>
#include <functional>

namespace app::document {

namespace {

using mindmap::NodeId;
using mindmap::Walk;

// Turns what a pane shows into an export job, asks for a path, writes the result, and copies maps
// to the clipboard. `export_` has `prepare_export` collect the content, links and theme from
// `App`; `export_document` then carries the job through the dialog into `ExportPathChosen`, and
// `write_export_file` takes a job and a path and makes the bytes on the blocking pool. `copy_map`
// shares the preparation for an image but writes an outline as text directly. The trees gathered
// here need a loaded library, so both callers check `app.library` first.
std::vector<std::vector<library::TreeEntry> const*> notebook_trees(app::App const& app)
{
    std::vector<std::vector<library::TreeEntry> const*> trees;
    // Pointers into the library's notebooks, not copies: they hold only while the library stays as
    // it is, so the callers use them within one call and keep only the resolved paths.
    for (auto const& notebook : app.library->notebooks)
        trees.push_back(&notebook->tree);
    return trees;
}

// The keys are the targets as written in the text: a target used twice shares one entry, and one
// that resolves to no file has none.
std::unordered_map<std::string, std::filesystem::path> note_links(app::App const& app, note::doc::Doc const& note,
    std::string const& text)
{
    std::unordered_map<std::string, std::filesystem::path> links;
    if (!app.library)
        return links;
    auto const trees = notebook_trees(app);
    auto options = commonmark::Options::notes();
    options.alerts = true;
    commonmark::Parser parser(text, options);
    while (auto target = next_wiki_target(parser))
        if (auto const* file = library::resolve_note_link(trees, note.path, *target, library::LinkTargets::AnyDocument))
            links[*target] = file->path;
    return links;
}

// A node's link resolves to notes only, while a wiki link in a note may name any document. Nodes
// without a link, or whose link finds no file, are left out.
mindmap::scene::NoteLinks map_links(app::App const& app, app::Pane const& pane)
{
    mindmap::scene::NoteLinks links;
    if (!app.library)
        return links;
    auto const trees = notebook_trees(app);
    auto const& map = pane.map.map;
    map.walk([&](NodeId id, std::size_t) {
        if (auto const& link = map.node(id).note)
            if (auto const* file = library::resolve_note_link(trees, pane.map.path, *link, library::LinkTargets::NotesOnly))
                links[id] = file->path;
        return Walk::Into;
    });
    return links;
}

}

std::optional<std::string> next_wiki_target(commonmark::Parser& parser)
{
    // The parser keeps its place between calls, so calling again goes on after the last link
    // found. Only the start event counts; otherwise the link's end could give the same target
    // twice.
    while (auto const* event = parser.advance())
        if (event->kind == commonmark::EventKind::Start && event->tag == commonmark::Tag::Link
            && event->link_kind == commonmark::LinkKind::Wiki)
            return std::string(event->destination);
    return std::nullopt;
}

std::optional<std::pair<std::string, export_::ExportJob>> prepare_export(app::App const& app,
    std::optional<app::PaneAddress> target, export_format::ExportFormat format)
{
    // No target and a target whose pane is gone both end as null here.
    auto const* pane = target ? app.pane(*target) : nullptr;
    // A view or a start page shows no document, also over a note.
    if (!pane || pane->view || pane->new_pane || pane->chooser)
        return std::nullopt;
    if (pane->note) {
        // This also makes copying as an image do nothing over a note, since `copy_map` asks for
        // PNG.
        if (format != export_format::ExportFormat::Html)
            return std::nullopt;
        auto const& note = *pane->note;
        auto text = note.current_text();
        auto name = library::shown_title(note.path);
        auto links = note_links(app, note, text);
        // `name` is copied into the page because the pair below still needs it; `text` can be
        // moved because the links have been read from it by now.
        export_::note::NoteExport page { std::move(text), name, note.path.parent_path(), std::move(links), app.settings.theme };
        return std::pair { std::move(name), export_::ExportJob { export_::ExportJob::NotePage { std::move(page) } } };
    }
    auto name = pane->map_name(app.settings);
    auto const links = map_links(app, *pane);
    mindmap::scene::ExportSource const source { links, pane->map.map, pane->map.boxes, pane->map.measure_cache, app.settings.theme,
        !app.settings.grid_hidden };
    // Made before the return statement, which moves `name` away.
    auto job = export_::outline::prepare_map_export(source, format, name);
    return std::pair { std::move(name), std::move(job) };
}

}

namespace app::document {

namespace {

struct FormatTexts {
    std::string_view extension;
    std::string_view title;
    std::string_view filter;
};

// The rows must stand in the order of the `ExportFormat` values: `texts` uses the value as an
// index with no range check, so a new format needs its row at the matching position and a larger
// array size.
constexpr std::array<FormatTexts, 6> FORMATS { {
    { "svg", "SVG", "SVG image" },
    { "html", "HTML", "Web page" },
    { "png", "PNG", "PNG image" },
    { "pdf", "PDF", "PDF document" },
    { "opml", "OPML", "OPML outline" },
    { "md", "Markdown", "Markdown outline" },
} };

FormatTexts const& texts(export_format::ExportFormat format) { return FORMATS[static_cast<std::size_t>(format)]; }

}

std::string export_title(export_format::ExportFormat format) { return "Export as " + std::string(texts(format).title); }

platform::dialog::Filter export_filter(export_format::ExportFormat format)
{
    return { std::string(texts(format).filter), { std::string(texts(format).extension) } };
}

Task export_document(std::string name, std::optional<Path> source, export_::ExportJob job, export_format::ExportFormat format)
{
    // Shared, so that the dialog's answer, the message and the later write can all hold the one
    // job without copying it; const, because none of them may change it.
    auto shared = std::make_shared<export_::ExportJob const>(std::move(job));
    return Task::from_node(platform::dialog::pick_export_path(export_title(format), export_filter(format), std::move(name),
        std::bind_front(library::chosen_on_disk, std::move(source)),
        [shared, format](std::optional<Path> chosen) {
            // Sent with or without a chosen path, so the receiver has to handle an empty one.
            return kit::core::AnyMessage(Message(msg::ExportPathChosen { shared, format, std::move(chosen) }));
        }));
}

Task write_export_file(std::shared_ptr<export_::ExportJob const> job, Path path)
{
    // Made and written in one job on the blocking pool, through a temporary file
    // renamed over the target.
    auto write = [job, path]() -> std::optional<std::string> {
        // Both failures come back as a text naming the file; an empty result means the file was
        // written.
        auto bytes = export_::write_export(*job);
        if (!bytes)
            return mindmap::about_file(path, bytes.error());
        if (auto written = storage::write_atomically(path, bytes.value()); !written)
            return mindmap::about_file(path, storage::file_fault(std::move(written).error(), path).text);
        return std::nullopt;
    };
    // A view is enough here although the job runs after this function returns: both texts are
    // literals.
    std::string_view const title = std::holds_alternative<export_::ExportJob::NotePage>(job->job) ? "Could not export the note" : "Could not export the mind map";
    // `MapExportFailed` is the answer on success too, then with no error text. The second message
    // is built up front, so it needs no result from the job.
    return Task::from_node({ kit::core::task::Blocking {
        [write = std::move(write), title]() -> std::optional<kit::core::AnyMessage> { return kit::core::AnyMessage(Message(msg::MapExportFailed { write(), title })); },
        kit::core::AnyMessage(Message(msg::MapExportFailed { mindmap::about_file(path, "The export stopped before it was finished."), title })) } });
}

Task copy_map_as_image(export_::ExportJob job)
{
    auto* drawing = std::get_if<export_::ExportJob::Drawing>(&job.job);
    // Other kinds of job, such as a note page, hold no scene: they give no task and leave the
    // clipboard alone.
    if (!drawing)
        return Task::none();
    return export_::png::copy_image_to_clipboard(std::move(drawing->scene)).map([](export_::png::ClipboardImage image) -> Message {
        // One message serves both outcomes: an error without pixels, or pixels without an error.
        if (!image)
            return msg::MapCopyFailed { std::move(image).error(), nullptr };
        return msg::MapCopyFailed { std::nullopt, std::make_shared<kit::core::RgbaPixels const>(std::move(image).value()) };
    });
}

}

namespace app::document {

Task export_(App& app, std::optional<PaneAddress> target, export_format::ExportFormat format)
{
    auto prepared = document::prepare_export(app, target, format);
    if (!prepared)
        return Task::none();
    // Both dereferences rest on the check above: a job is prepared only when the target is set and
    // its pane exists.
    auto const& pane = *app.pane(*target);
    // A map may have no file yet, and then the dialog gets a name but no source.
    auto source = pane.note ? std::optional(pane.note->path) : pane.map.path;
    return document::export_document(std::move(prepared->first), std::move(source), std::move(prepared->second), format);
}

Task copy_map(App& app, std::optional<PaneAddress> target, CopyAs as)
{
    if (as == CopyAs::Image) {
        auto prepared = document::prepare_export(app, target, export_format::ExportFormat::Png);
        if (!prepared)
            return Task::none();
        return document::copy_map_as_image(std::move(prepared->second));
    }
    auto const* pane = target ? app.pane(*target) : nullptr;
    // The outline does not go through `prepare_export`, so it needs a check of its own: a map
    // hidden under something else must not be copied.
    if (!pane || pane->shows_something_over_map())
        return Task::none();
    return kit::core::clipboard::write_text(mindmap::outline::to_outline_markdown(pane->map.map));
}

}
