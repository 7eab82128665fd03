// Following wiki links from notes, and the preview of a node's linked note.

#include "app/state/app.hpp"
#include "app/document/maps.hpp"
#include "app/base/msg/note_created.hpp"
#include "app/base/msg/pane.hpp"
#include "app/node_links/node_links.hpp"
#include "app/base/report_error.hpp"
#include "base/paths.hpp"
#include "library/documents.hpp"
#include "library/linked_note.hpp"
#include "library/new_files.hpp"
#include "mindmap/editor/message.hpp"
#include "note/markdown.hpp"
#include "note/message.hpp"
#include "tags/tags.hpp"
#include "ui/clock.hpp"

namespace app::node_links {

namespace {

// Hovering rests this long on a node before its note is read.
constexpr std::chrono::milliseconds PREVIEW_DELAY { 500 };

// Picks the deepest notebook in the settings that holds the path, so with /n and /n/work a note
// /n/work/a.md belongs to /n/work whichever is listed first. Empty when no notebook holds it.
std::optional<Path> notebook_of_settings(settings::Settings const& settings, Path const& path)
{
    std::optional<Path> found;
    for (auto const& notebook : settings.notebooks)
        if (base::paths::starts_with(path, notebook.path) && (!found || base::paths::depth(notebook.path) > base::paths::depth(*found)))
            found = notebook.path;
    return found;
}

// A null preview is a valid answer: load_note_preview sends one when the note could not be read.
Message preview_message(PaneAddress address, mindmap::NodeId node, std::shared_ptr<mindmap::editor::NotePreview const> preview)
{
    auto m = std::make_shared<mindmap::editor::MapMessage>(mindmap::editor::MapMessage { mindmap::editor::MapMessage::NotePreviewLoaded { node, std::move(preview) } });
    return Message(msg::Pane { address, std::move(m) });
}

}

Task open_link_target(App& app, PaneAddress address, std::string_view target)
{
    if (target.size() < 2 || !target.starts_with("[["))
        return Task::none();
    auto wiki = target.substr(2);
    auto const* pane = app.pane(address);
    if (!pane)
        return Task::none();
    // Empty when the pane shows no note; the link is then resolved without a linking document, and
    // a new note goes to the notebook pane_notebook picks.
    std::optional<Path> linking = pane->note ? std::optional(pane->note->path) : std::nullopt;
    if (app.library) {
        // Pointers into the library's own trees, not copies: they and the file found through them
        // are for use within this call only.
        std::vector<std::vector<library::TreeEntry> const*> trees;
        for (auto const& notebook : app.library->notebooks)
            trees.push_back(&notebook->tree);
        // Any document will do here, so a link can open a map too, unlike the hover preview, which
        // takes notes only.
        if (auto const* file = library::resolve_note_link(trees, linking, wiki, library::LinkTargets::AnyDocument))
            return app.open_path(address, file->path);
    }
    // Nothing matches: the note is made. Only a checked folder part is joined below a
    // notebook, so no link reaches outside it.
    std::optional<Path> folder;
    auto relative = library::relative_link_path(wiki);
    auto notebook = linking ? notebook_of_settings(app.settings, *linking) : std::nullopt;
    // With notebook /n and the linking note /n/a/x.md, a relative path of b gives /n/b, while none
    // gives /n/a, beside the linking note. A relative path without a notebook to join it to is
    // dropped for the pane's notebook.
    if (relative && notebook)
        folder = *notebook / *relative;
    else if (!relative && linking)
        folder = linking->parent_path();
    else
        folder = pane_notebook(app, address);
    if (!folder)
        return Task::none();
    // Copied into a string of its own because wiki is only a view into the caller's text, which
    // need not outlive the task.
    std::string title(tags::link_target_name(wiki));
    return Task(library::create_note_for_title(std::move(*folder), std::move(title)).map([address](library::FileResult result) {
        return Message(msg::NoteCreated { address, std::move(result) });
    }));
}

Task on_note_created(App& app, PaneAddress address, FileResult<Path> const& result, std::string_view headline)
{
    if (result.has_error())
        return report_error(headline, result.error());
    // A journal entry or a linked note made from its template takes typing at its end,
    // as every new note does.
    app.pending_work.new_note = std::pair { address, result.value() };
    return Task::batch(app.open_path(address, result.value()), app.load_notebooks());
}

std::optional<Task> route_note_message(App& app, PaneAddress address, note::NoteMessage const& message)
{
    using Tag = note::NoteMessage::Tag;
    // An OpenLink without the "[[" falls through to the empty result, which leaves it to the
    // caller.
    if (message.tag == Tag::OpenLink && message.text.starts_with("[["))
        return open_link_target(app, address, message.text);
    // The rows of the documents that link to the note.
    if (message.tag == Tag::BacklinkPressed)
        return app.open_path(address, message.text);
    if (message.tag == Tag::BacklinkNodePressed)
        return document::reveal_node_by_key(app, address, message.text, mindmap::NodeKey { message.index }, RevealZoom::Keep);
    if (message.tag == Tag::LinkPickerOpened) {
        link_candidates(app, address);
        // An empty task rather than no value: the message counts as answered and goes no further.
        return Task::none();
    }
    return std::nullopt;
}

std::optional<Task> route_map_message(App& app, PaneAddress address, mindmap::editor::MapMessage const& message)
{
    auto const* canvas = std::get_if<mindmap::editor::MapMessage::Canvas>(&message.value);
    if (!canvas)
        return std::nullopt;
    // Tested ahead of the library check below, so a double click is passed on even with no library
    // open.
    if (auto const* open = std::get_if<mindmap::editor::MapCanvasEvent::OpenNote>(&canvas->event.value))
        return open_linked_note(app, address, open->node, open->in_split ? OpensIn::Split : OpensIn::Pane);
    auto const* hover = std::get_if<mindmap::editor::MapCanvasEvent::NotePreview>(&canvas->event.value);
    if (!hover || !hover->node || !app.library)
        return std::nullopt;
    auto const* pane = app.pane(address);
    // The node may have been deleted since the hover was sent, so it must be found live before
    // node() looks it up.
    if (!pane || !pane->map.map.is_live(*hover->node))
        return std::nullopt;
    auto const& link = pane->map.map.node(*hover->node).note;
    if (!link)
        return std::nullopt;
    std::vector<std::vector<library::TreeEntry> const*> trees;
    for (auto const& notebook : app.library->notebooks)
        trees.push_back(&notebook->tree);
    auto const* file = library::resolve_note_link(trees, pane->map.path, *link, library::LinkTargets::NotesOnly);
    if (!file)
        return std::nullopt;
    // The path is passed by value, since the tree that owns the file may be replaced during the
    // wait.
    return load_note_preview(address, *hover->node, file->path);
}

Task load_note_preview(PaneAddress address, mindmap::NodeId node, Path path)
{
    auto read = Task::perform([address, node, path = std::move(path)]() -> Message {
        auto text = library::read_text(path);
        // A failed read still answers, with a null preview, and shows no error: a hover is no
        // reason to interrupt.
        if (text.has_error())
            return preview_message(address, node, nullptr);
        auto model = note::markdown::parse(text.value().text);
        return preview_message(address, node, std::make_shared<mindmap::editor::NotePreview const>(mindmap::editor::NotePreview { path, std::move(model.blocks) }));
    });
    // The read is built first but chained behind the sleep, so the file is not touched until the
    // delay is over.
    return Task(ui::clock::sleep(PREVIEW_DELAY)).chain(std::move(read));
}

}
