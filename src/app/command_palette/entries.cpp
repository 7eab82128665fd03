/*
 * Turns the library's documents and folders into rows of the command palette. For documents, the
 * files in the notebooks' trees come first and recent ones from outside follow; the recent rows
 * are then given as positions in that finished list, so its order must not change afterwards. For
 * journals, folders become rows by a walk down the trees, and the folders in the settings are
 * narrowed to those the open notebooks still hold. Both kinds of row get their detail text from
 * the same helpers, which express a folder relative to its notebook. Nothing is kept between
 * calls.
 */
#include "app/command_palette/entries.hpp"

#include "app/sidebar/lookups.hpp"
#include "app/sidebar/model.hpp"
#include "base/paths.hpp"
#include "unicode/case.hpp"

#include <map>

namespace app {

namespace {

using library::DocumentKind;
using library::Path;


// The folder's path below the notebook's folder as text; empty for the notebook's folder.
std::optional<std::string> relative_folder(Path const& folder, Path const& notebook)
{
    if (!base::paths::starts_with(folder, notebook))
        return std::nullopt;
    // Compares the paths as text, without asking the disk. For the notebook "Notes", the folder
    // "Notes/Work" gives "Work" and "Notes" itself gives ".", which becomes the empty text below.
    auto relative = folder.lexically_relative(notebook);
    if (relative.empty() && !base::paths::same(folder, notebook))
        return std::nullopt;
    if (relative == ".")
        return std::string {};
    return relative.string();
}

// "Notes/" has an empty filename, so the name is taken from its parent path "Notes". A root has no
// name either way and gives an empty text, which callers must expect.
std::string folder_name(Path const& folder)
{
    auto name = folder.filename();
    if (name.empty())
        name = folder.parent_path().filename(); // a trailing separator
    return name.string();
}

// "{notebook} / {folder}" with several notebooks open, else the folder alone; none when
// the folder is not below the notebook.
std::optional<std::string> folder_label(std::size_t open_notebooks, Path const& notebook, Path const& folder)
{
    auto relative = relative_folder(folder, notebook);
    if (!relative)
        return std::nullopt;
    auto const name = folder_name(notebook);
    // For the folder "Work" in "Notes" the label is "Notes / Work" with two notebooks open and
    // "Work" with one. The notebook's own folder with one open gives an empty label, which is not
    // the same as none.
    if (open_notebooks > 1 && !name.empty())
        return relative->empty() ? name : name + " / " + *relative;
    return relative;
}

}

namespace sidebar {

command_palette::PaletteEntry document_entry(std::vector<SharedNotebook> const& notebooks, BoardLookup const& is_board, Path const& path,
    DocumentKind kind, std::string_view title)
{
    command_palette::PaletteEntry entry;
    entry.action = command_palette::OpenDocument { path };
    entry.title = std::string(title);
    entry.key = unicode::to_lower(title);
    // The lookup may be an empty function, so it is tested before the call, and it is asked about
    // notes only.
    bool const board = kind == DocumentKind::Note && is_board && is_board(path);

    auto const* notebook = notebook_for_path(notebooks, path);
    std::optional<std::string> label;
    if (notebook && path.has_parent_path())
        label = folder_label(notebooks.size(), notebook->folder, path.parent_path());
    if (label) {
        // An empty label means the document lies directly in the only open notebook; the row then
        // names its kind instead.
        entry.detail = label->empty() ? std::string(kind == DocumentKind::Map ? "Map" : board ? "Board" : "Note") : std::move(*label);
    } else if (!notebook) {
        // Outside the notebooks nothing shortens the path, so the whole parent folder is shown.
        entry.detail = path.parent_path().string();
    }
    entry.icon = board ? Icon::Board : kind == DocumentKind::Map ? Icon::MindMap : Icon::Note;
    return entry;
}

}

namespace command_palette {

CommandPalette from_library(LibraryModel const* library, sidebar::BoardLookup const& is_board, library::settings::Settings const& settings,
    PaletteMode mode)
{
    std::vector<PaletteEntry> entries;
    std::vector<std::size_t> recents;
    // Without a library both lists stay empty, but the palette is still made in the mode asked
    // for.
    if (library) {
        auto const& notebooks = library->notebooks;
        std::vector<library::TreeEntry::File const*> files;
        for (auto const& notebook : notebooks)
            sidebar::collect_files(notebook->tree, files);
        entries.reserve(files.size());
        for (auto const* file : files)
            entries.push_back(sidebar::document_entry(notebooks, is_board, file->path, file->kind, file->name.empty() ? "Untitled" : file->name));

        auto in_a_notebook = [&](Path const& path) {
            for (auto const& notebook : notebooks)
                if (base::paths::starts_with(path, notebook->folder))
                    return true;
            return false;
        };
        auto const model = sidebar::build_model(settings, *library);
        for (auto const& recent : model) {
            // Files in a notebook came in with its tree above; adding them again would show them
            // twice.
            if (in_a_notebook(*recent.path))
                continue;
            auto stem = sidebar::file_stem(*recent.path);
            entries.push_back(sidebar::document_entry(notebooks, is_board, *recent.path, recent.kind, stem.empty() ? "Untitled" : stem));
        }

        // The later of two entries of one path is the one a recent row points at.
        std::map<Path, std::size_t, base::paths::Less> by_path;
        for (std::size_t i = 0; i < entries.size(); ++i)
            by_path.insert_or_assign(std::get<OpenDocument>(entries[i].action).path, i);
        // Keeps the model's order. A recent document whose path has no row, such as one in a
        // notebook whose tree does not list it, is left out.
        for (auto const& recent : model)
            if (auto found = by_path.find(*recent.path); found != by_path.end())
                recents.push_back(found->second);
    }
    return make_palette(mode, std::move(entries), std::move(recents));
}

PaletteEntry folder_entry(std::vector<SharedNotebook> const& notebooks, Path const& folder)
{
    PaletteEntry entry;
    entry.action = JournalFolder { folder };
    auto name = folder_name(folder);
    entry.title = name.empty() ? folder.string() : std::move(name);
    entry.key = unicode::to_lower(entry.title);
    entry.detail = "Notebook";
    auto const* notebook = sidebar::notebook_for_path(notebooks, folder);
    // A notebook's own folder keeps the "Notebook" detail set above; a folder further down shows
    // where its parent lies instead.
    bool const own = notebook && base::paths::same(notebook->folder, folder);
    if (notebook && !own && folder.has_parent_path())
        if (auto label = folder_label(notebooks.size(), notebook->folder, folder.parent_path()))
            entry.detail = std::move(*label);
    entry.icon = own ? Icon::Notebook : Icon::Folder;
    return entry;
}

// Appends depth first, each folder ahead of those inside it. Files are passed over, and the
// notebook's own folder is not part of its tree's entries, so it gets no row here.
void folder_entries(std::vector<library::TreeEntry> const& entries, std::vector<SharedNotebook> const& notebooks, std::vector<PaletteEntry>& out)
{
    for (auto const& entry : entries) {
        if (auto const* folder = entry.folder()) {
            out.push_back(folder_entry(notebooks, folder->path));
            folder_entries(folder->children, notebooks, out);
        }
    }
}

namespace {

// Goes down only into folders that the path begins with, so the rest of the tree is not searched.
bool tree_has_folder(std::vector<library::TreeEntry> const& entries, Path const& path)
{
    for (auto const& entry : entries) {
        auto const* folder = entry.folder();
        if (!folder || !base::paths::starts_with(path, folder->path))
            continue;
        if (base::paths::same(folder->path, path) || tree_has_folder(folder->children, path))
            return true;
    }
    return false;
}

}

std::vector<Path> usable_journal_folders(std::vector<SharedNotebook> const& notebooks, library::settings::Settings const& settings)
{
    std::vector<Path> usable;
    for (auto const& folder : settings.journals) {
        auto const* notebook = sidebar::notebook_for_path(notebooks, folder);
        bool const in_tree = notebook && tree_has_folder(notebook->tree, folder);
        // The tree search finds only folders below a notebook, so a journal kept in the notebook's
        // own folder needs this second test.
        bool const is_notebook = std::any_of(notebooks.begin(), notebooks.end(), [&](auto const& n) { return base::paths::same(n->folder, folder); });
        // Unusable folders are merely left out of the result; the settings keep them, and the
        // order stays theirs.
        if (in_tree || is_notebook)
            usable.push_back(folder);
    }
    return usable;
}

}

}
