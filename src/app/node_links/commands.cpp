// The commands on a node's note link, and the answers of the notes they make.

#include "app/state/app.hpp"
#include "app/base/msg/linked_note_created.hpp"
#include "app/base/msg/node_note_created.hpp"
#include "app/node_links/node_links.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "app/split/split.hpp"
#include "app/document/open.hpp"
#include "app/base/report_error.hpp"
#include "base/paths.hpp"
#include "command/command.hpp"
#include "library/linked_note.hpp"
#include "library/new_files.hpp"
#include "unicode/chars.hpp"

namespace app::node_links {

namespace {

// Notebooks may be nested, so the deepest one containing the path wins: with n and n/work
// configured, n/work/a.md belongs to n/work. None when no configured notebook contains it.
std::optional<Path> settings_notebook_holding(settings::Settings const& settings, Path const& path)
{
    std::optional<Path> found;
    for (auto const& notebook : settings.notebooks) {
        if (!base::paths::starts_with(path, notebook.path))
            continue;
        // The strict comparison keeps the earlier entry in the settings when two have the same
        // depth.
        if (!found || base::paths::depth(notebook.path) > base::paths::depth(*found))
            found = notebook.path;
    }
    return found;
}

// A note in the pane takes precedence over the pane's map. The result is none for a map that has
// no path yet.
std::optional<Path> shown_document(Pane const& pane)
{
    if (pane.note)
        return pane.note->path;
    return pane.map.path;
}

// Opens the link picker on the focused node. While the library is not loaded the picker still
// opens, with empty lists.
Task link_to_note(App& app, PaneAddress address)
{
    NoteLinkChoices choices;
    if (app.library)
        choices = note_link_choices(app.library->notebooks, board_lookup(app.todo_index), app.saving.unsaved_documents());
    auto* pane = app.pane(address);
    if (!pane)
        return Task::none();
    // A rename in progress is committed first; the focus is checked only afterwards, so the
    // dereference of `focused` below rests on the state the commit leaves.
    pane->map.commit_rename();
    if (!focused_map_ready(app, address))
        return Task::none();
    auto entries = std::make_shared<std::vector<fuzzy::FilterEntry>>();
    for (auto& c : choices.candidates)
        entries->push_back(filter_entry(std::move(c)));
    // Entries and links run in parallel: the link at index i is the text for the candidate at
    // index i. Sorting or filtering one list alone would link the wrong note.
    auto links = std::make_shared<std::vector<std::string> const>(std::move(choices.links));
    return split::pane_stream_task(pane->map.open_link_picker(*pane->map.focused, std::move(entries), std::move(links)), address);
}

// Requires focused_map_ready, which run_command has checked: the pane and its focused node are
// dereferenced here without another test.
Task new_note_from_node(App& app, PaneAddress address)
{
    auto const* pane = app.pane(address);
    auto const& editor = pane->map;
    auto node = *editor.focused;
    std::string title(unicode::chars::trim(editor.map.node(node).text));
    // The note goes beside the map's file; a map without a path uses the pane's notebook instead.
    // With neither, nothing is created.
    std::optional<Path> folder = editor.path ? std::optional(editor.path->parent_path()) : pane_notebook(app, address);
    if (!folder)
        return Task::none();
    // The task outlives this call, so it takes the document id and node key by value;
    // on_node_note_created uses them to find the node again.
    auto document = editor.document_id;
    auto key = editor.map.node(node).key;
    return Task(library::create_note_for_title(std::move(*folder), std::move(title)).map([address, document, key](library::FileResult result) {
        return Message(msg::NodeNoteCreated { address, document, key.value, std::move(result) });
    }));
}

}

// Guards the commands on the focused node. The order matters: the pane must exist before it is
// read, and a focus must be set before is_live can test it.
bool focused_map_ready(App const& app, PaneAddress address)
{
    auto const* pane = app.pane(address);
    return pane && !pane->shows_something_over_map() && pane->map.focused && pane->map.map.is_live(*pane->map.focused);
}

// Falls back to the first notebook in the settings when the pane is gone, shows no saved document,
// or shows one outside the notebooks. None only when no notebook is configured.
std::optional<Path> pane_notebook(App const& app, PaneAddress address)
{
    if (auto const* pane = app.pane(address)) {
        if (auto path = shown_document(*pane))
            if (auto folder = settings_notebook_holding(app.settings, *path))
                return folder;
    }
    if (!app.settings.notebooks.empty())
        return app.settings.notebooks.front().path;
    return std::nullopt;
}

// None means the command was not taken: it is no link command, or the map is not ready. A task of
// none means it was taken but had nothing to do.
std::optional<Task> run_command(App& app, PaneAddress address, ::command::Command command)
{
    using ::command::LinkKind;
    auto const kind = ::command::link_kind(command.kind);
    if (!kind || !focused_map_ready(app, address))
        return std::nullopt;
    switch (*kind) {
    case LinkKind::LinkToNote:
        return link_to_note(app, address);
    case LinkKind::NewNoteFromNode:
        return new_note_from_node(app, address);
    case LinkKind::OpenLinkedNote:
        return open_linked_note(app, address, *app.pane(address)->map.focused, OpensIn::Pane);
    case LinkKind::OpenLinkedNoteInSplit:
        return open_linked_note(app, address, *app.pane(address)->map.focused, OpensIn::Split);
    }
    return std::nullopt;
}

// Follows the node's stored link text: an existing note is opened at once, a missing one is
// created first and opened by on_linked_note_created.
Task open_linked_note(App& app, PaneAddress address, mindmap::NodeId node, OpensIn where)
{
    auto const* pane = app.pane(address);
    if (!pane || !pane->map.map.is_live(node))
        return Task::none();
    auto const& link = pane->map.map.node(node).note;
    if (!link || link->empty())
        return Task::none();
    // Stays none until the library is loaded, which differs from an empty list, meaning no
    // notebooks are open. The pointers refer into the library's own trees and serve this call
    // only.
    std::optional<std::vector<std::vector<library::TreeEntry> const*>> trees;
    if (app.library) {
        trees.emplace();
        for (auto const& notebook : app.library->notebooks)
            trees->push_back(&notebook->tree);
    }
    auto const& map_path = pane->map.path;
    auto map_notebook = map_path ? settings_notebook_holding(app.settings, *map_path) : std::nullopt;
    auto target = library::linked_note(trees, map_path, map_notebook, pane_notebook(app, address), *link);
    if (auto const* open = std::get_if<library::OpenLinkedNote>(&target))
        return document::open_in_focused_pane(app, where, address, open->path);
    if (auto const* create = std::get_if<library::CreateLinkedNote>(&target)) {
        return Task(library::create_note_for_title(create->folder, create->name).map([address, where](library::FileResult result) {
            return Message(msg::LinkedNoteCreated { where, address, std::move(result) });
        }));
    }
    return Task::none();
}

Task on_node_note_created(App& app, PaneAddress address, std::uint64_t document, mindmap::NodeKey key, FileResult<Path> const& result)
{
    if (result.has_error())
        return report_error("Could not create the note", result.error());
    auto const& path = result.value();
    // The link goes only into the map it was made from; the note opens in any case.
    auto* pane = app.pane(address);
    // The pane may show another map by now, or the node may be deleted; either way the link is
    // skipped.
    if (pane && pane->map.document_id == document)
        if (auto node = pane->map.map.find_by_key(key))
            pane->map.set_note_links({ *node }, sidebar::file_stem(path));
    return Task::batch(app.open_path(address, path), app.load_notebooks());
}

Task on_linked_note_created(App& app, PaneAddress address, OpensIn where, FileResult<Path> const& result)
{
    if (result.has_error())
        return report_error("Could not create the note", result.error());
    // The notebooks are loaded again because the new note is not yet in the library's trees.
    return Task::batch(document::open_in_focused_pane(app, where, address, result.value()), app.load_notebooks());
}

Task on_links_updated(App& app, FileResult<std::vector<library::Rewritten>> const& result)
{
    if (result.has_error())
        return report_error("Could not update the links to the note", result.error());
    // The rewritten files are not what the user works on: Recent leaves them out.
    for (auto const& written : *result) {
        // Dropping the earlier record of the same path keeps one per file: after two rewrites of
        // a.md only the newer remains.
        std::erase_if(app.own_writes, [&](auto const& own) { return base::paths::same(own.path, written.path); });
        app.own_writes.push_back(written);
    }
    return app.load_notebooks();
}

}
