#include "app/command_palette/model/entries.hpp"

#include "app/sidebar/model/lookups.hpp"
#include "app/sidebar/model/model.hpp"
#include "base/paths.hpp"
#include "base/shared_names.hpp"
#include "library/file_names.hpp"
#include "unicode/case.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace app {

namespace {

using library::DocumentKind;
using library::Path;

std::string folder_name(Path const& folder)
{
    auto name = folder.filename();
    if (name.empty())
        name = folder.parent_path().filename(); // a trailing separator
    return name.string();
}

}

namespace command_palette {

namespace {

// What a document's detail says of the folder it lies in: the folder below its notebook,
// empty at a notebook's top where the kind is said instead; the folder's full path
// outside every notebook. The same for every document of one folder.
struct FolderDetail {
    std::string text;
    bool says_kind { false };
    std::string key {}; // the text lower-cased, matched after the title
};

FolderDetail folder_detail(std::vector<SharedNotebook> const& notebooks, Path const& path)
{
    auto const* notebook = notebook_for_path(notebooks, path);
    if (!notebook) {
        auto text = path.parent_path().string();
        auto key = unicode::to_lower(text);
        return { std::move(text), false, std::move(key) };
    }
    auto label = sidebar::folder_label(notebooks, path, notebooks.size() > 1);
    bool const says_kind = label.empty();
    auto key = unicode::to_lower(label);
    return { std::move(label), says_kind, std::move(key) };
}

char const* kind_text(Icon icon)
{
    return icon == Icon::Board ? "Board" : icon == Icon::MindMap ? "Map" : "Note";
}

PaletteEntry entry_in_folder(FolderDetail const& folder, bool board, Path const& path, DocumentKind kind, std::string_view title)
{
    PaletteEntry entry;
    entry.action = OpenDocument { path };
    entry.title = std::string(title);
    entry.key = unicode::to_lower(title);
    entry.icon = ui::icons::document_icon(kind == DocumentKind::Map, board);
    entry.detail = folder.says_kind ? kind_text(entry.icon.value_or(Icon::Note)) : folder.text;
    entry.detail_key = folder.key;
    return entry;
}

// A row at a notebook's top says its kind, unless another row shows its name: then the
// sidebar's rule tells them apart, by the notebook's name. Rows below the top already
// name their folder as the sidebar does.
void tell_shared_names_apart(std::vector<SharedNotebook> const& notebooks, std::vector<PaletteEntry>& entries)
{
    std::vector<std::string_view> names;
    names.reserve(entries.size());
    for (auto const& entry : entries)
        names.push_back(entry.title);
    auto const shared = base::shared_names(names);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto& entry = entries[i];
        auto const& path = std::get<OpenDocument>(entry.action).path;
        bool const at_top = entry.detail_key.empty() && notebook_for_path(notebooks, path);
        if (at_top)
            entry.detail = shared[i] ? sidebar::shared_name_folder(notebooks, path) : kind_text(entry.icon.value_or(Icon::Note));
    }
}

bool is_board_note(sidebar::BoardLookup const& is_board, Path const& path, DocumentKind kind)
{
    return kind == DocumentKind::Note && is_board && is_board(path);
}

std::string_view file_title(library::TreeEntry::File const& file)
{
    return file.name.empty() ? std::string_view("Untitled") : std::string_view(file.name);
}

// What the details of a notebook's files are made from: its folder, its name and
// whether several notebooks are open.
std::vector<std::string> notebook_details(std::vector<SharedNotebook> const& notebooks)
{
    std::vector<std::string> details;
    for (auto const& notebook : notebooks)
        details.push_back(notebook->folder.native() + '\0' + sidebar::notebook_label(*notebook) + '\0' + (notebooks.size() > 1 ? '+' : '1'));
    return details;
}

// Whether a notebook lies in another's folder: its files' details then depend on the
// notebooks around it.
bool nested(std::vector<SharedNotebook> const& notebooks)
{
    for (auto const& inner : notebooks)
        for (auto const& outer : notebooks)
            if (inner != outer && base::paths::starts_with(inner->folder, outer->folder))
                return true;
    return false;
}

// The entries of the files, in their order, taking over the earlier entry of a file
// whose title, kind and board flag are unchanged; the details of one folder are worked
// out once.
// Of each file, whether its earlier entry may be kept.
std::vector<PaletteEntry> file_entries(std::vector<SharedNotebook> const& notebooks, sidebar::BoardLookup const& is_board,
    std::vector<library::TreeEntry::File const*> const& files, std::vector<bool> const& keep, std::vector<PaletteEntry> earlier)
{
    std::unordered_map<std::string_view, std::size_t> by_path(earlier.size());
    for (std::size_t i = 0; i < earlier.size(); ++i)
        if (auto const* open = std::get_if<OpenDocument>(&earlier[i].action))
            by_path.emplace(open->path.native(), i);
    std::vector<PaletteEntry> entries;
    entries.reserve(files.size());
    std::optional<Path> folder;
    FolderDetail detail;
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto const* file = files[i];
        bool const board = is_board_note(is_board, file->path, file->kind);
        auto const title = file_title(*file);
        if (auto found = keep[i] ? by_path.find(file->path.native()) : by_path.end(); found != by_path.end()) {
            auto& entry = earlier[found->second];
            by_path.erase(found); // a file listed twice, in nested notebooks, gets a second entry
            if (entry.icon == ui::icons::document_icon(file->kind == DocumentKind::Map, board) && entry.title == title) {
                entries.push_back(std::move(entry));
                continue;
            }
        }
        auto parent = file->path.parent_path();
        if (!folder || folder->native() != parent.native()) {
            detail = folder_detail(notebooks, file->path);
            folder = std::move(parent);
        }
        entries.push_back(entry_in_folder(detail, board, file->path, file->kind, title));
    }
    return entries;
}

}

}

namespace sidebar {

command_palette::PaletteEntry document_entry(std::vector<SharedNotebook> const& notebooks, BoardLookup const& is_board, Path const& path,
    DocumentKind kind, std::string_view title)
{
    return command_palette::entry_in_folder(command_palette::folder_detail(notebooks, path), command_palette::is_board_note(is_board, path, kind), path, kind, title);
}

}

namespace command_palette {

void update_library_entries(LibraryEntries& library_entries, LibraryModel const* library, sidebar::BoardLookup const& is_board,
    settings::Settings const& settings, sidebar::UnsavedDocuments const& unsaved)
{
    if (!library) {
        library_entries = {};
        return;
    }
    auto const& notebooks = library->notebooks;
    auto details = notebook_details(notebooks);
    bool const nesting = nested(notebooks);
    auto const same_set = details == library_entries.notebooks && nesting == library_entries.nested;
    std::vector<library::TreeEntry::File const*> files;
    std::vector<bool> keep;
    for (std::size_t i = 0; i < notebooks.size(); ++i) {
        auto const& before = library_entries.notebooks;
        bool const kept = same_set
            || (!nesting && !library_entries.nested && std::find(before.begin(), before.end(), details[i]) != before.end());
        sidebar::collect_files(notebooks[i]->tree, files);
        keep.resize(files.size(), kept);
    }
    auto entries = file_entries(notebooks, is_board, files, keep, std::move(library_entries.entries));

    // The notebooks' files have their entries above; a recent document no tree lists
    // (outside every notebook, or kept with unsaved changes where its file went) gets
    // one here.
    auto listed = [&](Path const& path) {
        auto const* notebook = notebook_for_path(notebooks, path);
        return notebook && sidebar::find_tree_entry(path, notebook->tree);
    };
    auto const model = sidebar::build_model(settings, *library, unsaved);
    for (auto const& recent : model) {
        if (listed(*recent.path))
            continue;
        auto stem = library::shown_title(*recent.path);
        entries.push_back(sidebar::document_entry(notebooks, is_board, *recent.path, recent.kind, stem.empty() ? "Untitled" : stem));
    }
    tell_shared_names_apart(notebooks, entries);

    // The later of two entries of one path is the one a recent row points at.
    std::unordered_map<Path, std::size_t, base::paths::Hash, base::paths::Equal> recent_entry;
    for (auto const& recent : model)
        recent_entry.emplace(*recent.path, entries.size());
    for (std::size_t i = 0; i < entries.size() && !recent_entry.empty(); ++i)
        if (auto found = recent_entry.find(std::get<OpenDocument>(entries[i].action).path); found != recent_entry.end())
            found->second = i;
    std::vector<std::size_t> recents;
    for (auto const& recent : model)
        if (auto index = recent_entry.at(*recent.path); index < entries.size())
            recents.push_back(index);
    library_entries = { std::move(entries), std::move(recents), std::move(details), nesting };
}

CommandPalette from_library(LibraryModel const* library, sidebar::BoardLookup const& is_board, settings::Settings const& settings,
    PaletteMode mode, sidebar::UnsavedDocuments const& unsaved)
{
    LibraryEntries built;
    update_library_entries(built, library, is_board, settings, unsaved);
    return make_palette(mode, std::move(built.entries), std::move(built.recents));
}

PaletteEntry folder_entry(std::vector<SharedNotebook> const& notebooks, Path const& folder)
{
    PaletteEntry entry;
    entry.action = JournalFolder { folder };
    auto name = folder_name(folder);
    entry.title = name.empty() ? folder.string() : std::move(name);
    entry.key = unicode::to_lower(entry.title);
    entry.detail = "Notebook";
    auto const* notebook = notebook_for_path(notebooks, folder);
    bool const own = notebook && base::paths::same(notebook->folder, folder);
    if (notebook && !own)
        entry.detail = sidebar::folder_label(notebooks, folder, notebooks.size() > 1);
    entry.icon = own ? Icon::Notebook : Icon::Folder;
    return entry;
}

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

std::vector<Path> usable_journal_folders(std::vector<SharedNotebook> const& notebooks, settings::Settings const& settings)
{
    std::vector<Path> usable;
    for (auto const& folder : settings.journals) {
        auto const* notebook = notebook_for_path(notebooks, folder);
        bool const in_tree = notebook && tree_has_folder(notebook->tree, folder);
        bool const is_notebook = std::any_of(notebooks.begin(), notebooks.end(), [&](auto const& n) { return base::paths::same(n->folder, folder); });
        if (in_tree || is_notebook)
            usable.push_back(folder);
    }
    return usable;
}

}

}
