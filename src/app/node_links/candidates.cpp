// The candidates of the note-link pickers and the link texts a node stores.

#include "app/state/app.hpp"
#include "app/node_links/node_links.hpp"
#include "app/sidebar/model/document_label.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "base/paths.hpp"
#include "library/linked_note.hpp"
#include "fuzzy/fuzzy.hpp"
#include "unicode/case.hpp"
#include "unicode/utf8.hpp"
#include "library/file_names.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

namespace app::node_links {

namespace {

std::vector<library::TreeEntry::File const*> all_files(std::vector<indexes::SharedNotebook> const& notebooks)
{
    std::vector<library::TreeEntry::File const*> files;
    for (auto const& notebook : notebooks)
        library::collect_files(notebook->tree, files);
    return files;
}

// The texts links name the files by: each file's name, with its folders within its
// notebook in front where another of the files shares the name (the top level keeps
// the plain name).
std::vector<std::string> link_texts(std::vector<indexes::SharedNotebook> const& notebooks, std::vector<library::TreeEntry::File const*> const& files)
{
    std::unordered_map<std::string, std::size_t> per_name;
    for (auto const* file : files)
        ++per_name[file->name_lower];
    std::vector<std::string> links;
    for (auto const* file : files) {
        std::string link = library::link_title(file->path);
        if (per_name[file->name_lower] >= 2) {
            auto const* notebook = indexes::notebook_for_path(notebooks, file->path);
            auto parts = notebook ? sidebar::folders_below(file->path, notebook->folder) : std::nullopt;
            if (parts && !parts->empty())
                link = fmt::format("{}/{}", fmt::join(*parts, "/"), file->name);
        }
        links.push_back(std::move(link));
    }
    return links;
}

// The shortest text that opens the file from the note at `from` by the resolver's
// rule, nearest folder first: its name, with its folders put in front one at a time,
// the nearest first, up to the notebook's own folder (which alone names a note at the
// top of its notebook where a note of that name lies nearer); all of them where no
// shorter text does.
std::string shortest_link(library::LinkResolver const& resolver, std::vector<indexes::SharedNotebook> const& notebooks, std::optional<Path> const& from,
    library::TreeEntry::File const& file)
{
    std::string link = library::link_title(file.path);
    auto const* notebook = indexes::notebook_for_path(notebooks, file.path);
    auto const folders = notebook ? sidebar::folders_below(file.path, notebook->folder.parent_path()) : std::nullopt;
    std::size_t const count = folders ? folders->size() : 0;
    for (std::size_t k = 0; k < count && !resolver.opens_alone(from, link, file); ++k)
        link = (*folders)[count - 1 - k] + "/" + link;
    return link;
}

// A row of either link picker: its icon and its unsaved dot as every list shows them.
LinkCandidate candidate(std::vector<indexes::SharedNotebook> const& notebooks, library::TreeEntry::File const& file, sidebar::NotebookName notebook_name, bool board,
    sidebar::UnsavedDocuments const& unsaved)
{
    std::uint8_t const kind = file.kind == library::DocumentKind::Map ? 0 : board ? 2 : 1;
    return { file.name, note_label(notebooks, file.path, notebook_name), unicode::to_lower(file.name), kind, sidebar::is_unsaved(unsaved, file.path) };
}

}

std::string note_label(std::vector<indexes::SharedNotebook> const& notebooks, Path const& path, sidebar::NotebookName name)
{
    return sidebar::folder_label(notebooks, path, name);
}

NoteLinkChoices note_link_choices(std::vector<indexes::SharedNotebook> const& notebooks, std::function<bool(library::Path const&)> const& is_board,
    sidebar::UnsavedDocuments const& unsaved)
{
    std::vector<library::TreeEntry::File const*> notes;
    for (auto const* file : all_files(notebooks))
        if (file->kind == library::DocumentKind::Note)
            notes.push_back(file);
    NoteLinkChoices choices;
    for (auto const* note : notes)
        choices.candidates.push_back(candidate(notebooks, *note, sidebar::NotebookName::WhenSeveral, is_board && is_board(note->path), unsaved));
    choices.links = link_texts(notebooks, notes);
    return choices;
}

fuzzy::FilterEntry filter_entry(LinkCandidate candidate)
{
    auto label_key = unicode::to_lower(candidate.label);
    return { std::move(candidate.name), std::move(candidate.name_lower), std::move(candidate.label), std::move(label_key), candidate.kind, candidate.unsaved };
}

void link_candidates(App& app, PaneAddress address)
{
    if (!app.library)
        return;
    auto* pane = app.pane(address);
    if (!pane)
        return;
    auto const& notebooks = app.library->notebooks;
    auto const from = pane->note ? std::optional(pane->note->path) : std::nullopt;
    auto files = all_files(notebooks);
    library::LinkResolver const resolver(files);
    // The documents of the note's own folder come first, each group in tree order.
    if (from)
        std::stable_partition(files.begin(), files.end(), [&](auto const* file) { return base::paths::same(file->path.parent_path(), from->parent_path()); });
    // The note itself is listed too: without it a note of its name elsewhere would look
    // like the only one.
    auto const unsaved = app.saving.unsaved_documents();
    auto entries = std::make_shared<std::vector<fuzzy::FilterEntry>>();
    auto links = std::make_shared<std::vector<std::string>>();
    for (auto const* file : files) {
        entries->push_back(filter_entry(candidate(notebooks, *file, sidebar::NotebookName::WhenSeveral, app.todo_index.is_board(file->path), unsaved)));
        links->push_back(shortest_link(resolver, notebooks, from, *file));
    }
    if (!pane->note || !pane->note.view().link_picker)
        return;
    pane->note.view().link_picker->links = std::move(links);
    auto& list = pane->note.view().link_picker->list;
    list.entries = std::move(entries);
    auto query = std::move(list.query);
    fuzzy::rank_matches(list, query);
}

}
