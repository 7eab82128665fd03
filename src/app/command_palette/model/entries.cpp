#include "app/command_palette/model/entries.hpp"

#include "app/sidebar/model/lookups.hpp"
#include "app/sidebar/model/model.hpp"
#include "base/paths.hpp"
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

FolderDetail folder_detail(std::vector<indexes::SharedNotebook> const& notebooks, Path const& path,
    sidebar::NotebookName notebook_name = sidebar::NotebookName::WhenSeveral)
{
    auto const* notebook = indexes::notebook_for_path(notebooks, path);
    if (!notebook) {
        auto text = path.parent_path().string();
        auto key = unicode::to_lower(text);
        return { .text = std::move(text), .says_kind = false, .key = std::move(key) };
    }
    auto label = sidebar::folder_label(notebooks, path, notebook_name);
    bool const says_kind = label.empty();
    auto key = unicode::to_lower(label);
    return { .text = std::move(label), .says_kind = says_kind, .key = std::move(key) };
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

bool is_board_note(BoardLookup const& is_board, Path const& path, DocumentKind kind)
{
    return kind == DocumentKind::Note && is_board && is_board(path);
}

std::string_view file_title(library::TreeEntry::File const& file)
{
    return file.name.empty() ? std::string_view("Untitled") : std::string_view(file.name);
}

// What the details of a notebook's files are made from: its folder, its name and
// whether several notebooks are open.
std::string notebook_details(library::NotebookIndex const& notebook, bool several)
{
    return notebook.folder.native() + '\0' + sidebar::notebook_label(notebook) + '\0' + (several ? '+' : '1');
}

std::vector<std::string> notebook_details(std::vector<indexes::SharedNotebook> const& notebooks)
{
    bool const several = sidebar::names_notebook(notebooks, sidebar::NotebookName::WhenSeveral);
    std::vector<std::string> details;
    for (auto const& notebook : notebooks)
        details.push_back(notebook_details(*notebook, several));
    return details;
}

// Whether a notebook lies in another's folder: its files' details then depend on the
// notebooks around it.
bool nested(std::vector<indexes::SharedNotebook> const& notebooks)
{
    for (auto const& inner : notebooks)
        for (auto const& outer : notebooks)
            if (inner != outer && base::paths::starts_with(inner->folder, outer->folder))
                return true;
    return false;
}

TitleCounts title_counts(std::vector<PaletteEntry> const& entries)
{
    TitleCounts counts(entries.size());
    for (auto const& entry : entries)
        ++counts[entry.title];
    return counts;
}

// The notebook's entries replaced, with their look-ups.
void set_entries(NotebookEntries& list, PaletteEntries::List entries)
{
    list.titles = title_counts(*entries);
    list.by_path.clear();
    list.tops.clear();
    list.by_path.reserve(entries->size());
    for (std::size_t i = 0; i < entries->size(); ++i) {
        auto const& entry = (*entries)[i];
        list.by_path.emplace(std::get<OpenDocument>(entry.action).path.native(), i);
        if (entry.detail_key.empty())
            list.tops.push_back(i);
    }
    list.entries = std::move(entries);
}

// The entries of a notebook's files, in their order, taking over the earlier entry of a
// file whose title, kind and board flag are unchanged; the details of one folder are
// worked out once, naming the notebook as `notebook_name` says.
std::vector<PaletteEntry> notebook_entries(std::vector<indexes::SharedNotebook> const& notebooks, std::size_t which, BoardLookup const& is_board,
    NotebookEntries const* earlier, sidebar::NotebookName notebook_name = sidebar::NotebookName::WhenSeveral)
{
    std::vector<library::TreeEntry::File const*> files;
    sidebar::collect_files(notebooks[which]->tree, files);
    std::vector<PaletteEntry> entries;
    entries.reserve(files.size());
    // The folder's text, compared without making each file's parent path.
    std::optional<std::string_view> folder;
    FolderDetail detail;
    for (auto const* file : files) {
        bool const board = is_board_note(is_board, file->path, file->kind);
        auto const title = file_title(*file);
        if (earlier) {
            if (auto found = earlier->by_path.find(file->path.native()); found != earlier->by_path.end()) {
                auto const& entry = (*earlier->entries)[found->second];
                if (entry.icon == ui::icons::document_icon(file->kind == DocumentKind::Map, board) && entry.title == title) {
                    entries.push_back(entry);
                    continue;
                }
            }
        }
        std::string_view const text = file->path.native();
        auto const parent = text.substr(0, std::min(text.size(), text.rfind('/')));
        if (!folder || *folder != parent) {
            detail = folder_detail(notebooks, file->path, notebook_name);
            folder = parent;
        }
        entries.push_back(entry_in_folder(detail, board, file->path, file->kind, title));
    }
    return entries;
}

// A notebook's list on its way: kept from before, or made (`made`, not yet shared).
struct Pending {
    NotebookEntries list {};
    std::optional<std::vector<PaletteEntry>> made {};

    std::vector<PaletteEntry> const& entries() const { return made ? *made : *list.entries; }
};

// What a row at a notebook's top says: its kind, unless another row shows its name; then
// the sidebar's rule tells them apart, by the notebook's name. Rows below the top already
// name their folder as the sidebar does.
std::string top_detail(std::vector<indexes::SharedNotebook> const& notebooks, PaletteEntry const& entry, bool shared)
{
    return shared ? sidebar::shared_name_folder(notebooks, std::get<OpenDocument>(entry.action).path) : kind_text(entry.icon.value_or(Icon::Note));
}

// Gives the rows at a notebook's top the detail the names of every list call for; a
// list shared with earlier palettes is copied only when one of its rows changes. The
// lists made are shared from here on.
void tell_shared_names_apart(std::vector<indexes::SharedNotebook> const& notebooks, std::vector<Pending>& lists, std::vector<PaletteEntry>& outside)
{
    // Only the rows at a notebook's top ask whether another row has their name: each
    // list's titles are counted once, when it is made.
    std::vector<TitleCounts> made;
    made.reserve(lists.size() + 1);
    std::vector<TitleCounts const*> counts;
    for (auto const& list : lists)
        counts.push_back(list.made ? &made.emplace_back(title_counts(*list.made)) : &list.list.titles);
    counts.push_back(&made.emplace_back(title_counts(outside)));
    auto const shared = [&](std::string_view title) {
        std::size_t count = 0;
        for (auto const* list : counts)
            if (auto found = list->find(title); found != list->end())
                count += found->second;
        return count >= 2;
    };
    auto const at_top = [&](PaletteEntry const& entry) {
        return entry.detail_key.empty() && indexes::notebook_for_path(notebooks, std::get<OpenDocument>(entry.action).path);
    };
    for (auto& pending : lists) {
        if (pending.made) {
            for (auto& entry : *pending.made)
                if (at_top(entry))
                    entry.detail = top_detail(notebooks, entry, shared(entry.title));
            set_entries(pending.list, std::make_shared<std::vector<PaletteEntry> const>(std::move(*pending.made)));
            pending.made.reset();
        } else {
            std::shared_ptr<std::vector<PaletteEntry>> changed;
            for (auto i : pending.list.tops) {
                auto const& entry = (*pending.list.entries)[i];
                if (!at_top(entry))
                    continue;
                auto detail = top_detail(notebooks, entry, shared(entry.title));
                if (detail == entry.detail)
                    continue;
                if (!changed)
                    changed = std::make_shared<std::vector<PaletteEntry>>(*pending.list.entries);
                (*changed)[i].detail = std::move(detail);
            }
            if (changed)
                set_entries(pending.list, std::move(changed));
        }
    }
    for (auto& entry : outside)
        if (at_top(entry))
            entry.detail = top_detail(notebooks, entry, shared(entry.title));
}

// The list made ahead for the notebook from the same details and boards, taken out.
std::optional<NotebookEntries> take_ahead(std::vector<NotebookEntries>& ahead, indexes::SharedNotebook const& notebook, std::string const& details,
    std::size_t board_changes)
{
    auto const found = std::find_if(ahead.begin(), ahead.end(), [&](NotebookEntries const& list) {
        return list.notebook == notebook && list.details == details && list.board_changes == board_changes;
    });
    if (found == ahead.end())
        return std::nullopt;
    auto list = std::move(*found);
    ahead.erase(found);
    return list;
}

// The notebook's list made before from the same details, if it may be kept.
NotebookEntries* earlier_list(LibraryEntries& before, std::string const& details, bool may_keep, std::vector<bool>& used)
{
    if (!may_keep)
        return nullptr;
    for (std::size_t j = 0; j < before.notebooks.size(); ++j) {
        if (!used[j] && before.notebooks[j].details == details) {
            used[j] = true;
            return &before.notebooks[j];
        }
    }
    return nullptr;
}

}


NotebookEntries entries_ahead(indexes::SharedNotebook const& notebook, bool several, BoardLookup const& is_board, std::size_t board_changes)
{
    // Alone in the library, a notebook's folder labels are those that the library gives
    // it beside others when no notebook lies in another's folder, the name said or not.
    std::vector<indexes::SharedNotebook> const alone { notebook };
    auto const name = several ? sidebar::NotebookName::Shown : sidebar::NotebookName::WhenSeveral;
    NotebookEntries list;
    set_entries(list, std::make_shared<std::vector<PaletteEntry> const>(notebook_entries(alone, 0, is_board, nullptr, name)));
    list.notebook = notebook;
    list.details = notebook_details(*notebook, several);
    list.board_changes = board_changes;
    return list;
}

PaletteEntry document_entry(std::vector<indexes::SharedNotebook> const& notebooks, BoardLookup const& is_board, Path const& path,
    DocumentKind kind, std::string_view title)
{
    return entry_in_folder(folder_detail(notebooks, path), is_board_note(is_board, path, kind), path, kind, title);
}

void update_library_entries(LibraryEntries& library_entries, indexes::LibraryModel const* library, BoardLookup const& is_board,
    settings::Settings const& settings, sidebar::UnsavedDocuments const& unsaved, std::size_t board_changes)
{
    if (!library) {
        library_entries = {};
        return;
    }
    auto const& notebooks = library->notebooks;
    auto details = notebook_details(notebooks);
    bool const nesting = nested(notebooks);
    auto& before = library_entries;
    std::vector<std::string> details_before;
    for (auto const& list : before.notebooks)
        details_before.push_back(list.details);
    bool const same_set = details == details_before && nesting == before.nested;
    bool const may_keep = same_set || (!nesting && !before.nested);
    auto ahead = std::move(before.ahead);
    std::vector<bool> used(before.notebooks.size(), false);
    std::vector<Pending> pending(notebooks.size());
    for (std::size_t i = 0; i < notebooks.size(); ++i) {
        auto* earlier = earlier_list(before, details[i], may_keep, used);
        auto made_ahead = nesting ? std::nullopt : take_ahead(ahead, notebooks[i], details[i], board_changes);
        if (made_ahead)
            pending[i].list = std::move(*made_ahead);
        else if (earlier && earlier->notebook == notebooks[i] && earlier->board_changes == board_changes)
            pending[i].list = std::move(*earlier);
        else
            pending[i].made = notebook_entries(notebooks, i, is_board, earlier);
        pending[i].list.notebook = notebooks[i];
        pending[i].list.details = std::move(details[i]);
        pending[i].list.board_changes = board_changes;
    }

    // The notebooks' files have their entries above; a recent document no tree lists
    // (outside every notebook, or kept with unsaved changes where its file went) gets
    // one here.
    auto listed = [&](Path const& path) {
        auto const* notebook = indexes::notebook_for_path(notebooks, path);
        return notebook && sidebar::find_tree_entry(path, notebook->tree);
    };
    auto const model = sidebar::build_model(settings, *library, unsaved);
    std::vector<PaletteEntry> outside;
    for (auto const& recent : model) {
        if (listed(*recent.path))
            continue;
        auto stem = library::shown_title(*recent.path);
        outside.push_back(document_entry(notebooks, is_board, *recent.path, recent.kind, stem.empty() ? "Untitled" : stem));
    }
    tell_shared_names_apart(notebooks, pending, outside);
    std::vector<NotebookEntries> lists;
    lists.reserve(pending.size());
    for (auto& made : pending)
        lists.push_back(std::move(made.list));

    // The later of two entries of one path is the one a recent row points at.
    std::vector<std::size_t> recents;
    for (auto const& recent : model) {
        std::optional<std::size_t> index;
        std::size_t start = 0;
        for (auto const& list : lists) {
            if (auto found = list.by_path.find(recent.path->native()); found != list.by_path.end())
                index = start + found->second;
            start += list.entries->size();
        }
        for (std::size_t i = 0; i < outside.size(); ++i)
            if (base::paths::same(std::get<OpenDocument>(outside[i].action).path, *recent.path))
                index = start + i;
        if (index)
            recents.push_back(*index);
    }
    std::vector<PaletteEntries::List> shared;
    for (auto const& list : lists)
        shared.push_back(list.entries);
    shared.push_back(std::make_shared<std::vector<PaletteEntry> const>(std::move(outside)));
    std::erase_if(ahead, [&](NotebookEntries const& list) { return std::find(notebooks.begin(), notebooks.end(), list.notebook) == notebooks.end(); });
    library_entries = { PaletteEntries(std::move(shared)), std::move(recents), std::move(lists), nesting, std::move(ahead) };
}

CommandPalette from_library(indexes::LibraryModel const* library, BoardLookup const& is_board, settings::Settings const& settings,
    PaletteMode mode, sidebar::UnsavedDocuments const& unsaved)
{
    LibraryEntries built;
    update_library_entries(built, library, is_board, settings, unsaved);
    return make_palette(mode, std::move(built.entries), std::move(built.recents));
}

PaletteEntry folder_entry(std::vector<indexes::SharedNotebook> const& notebooks, Path const& folder)
{
    PaletteEntry entry;
    entry.action = JournalFolder { folder };
    auto name = folder_name(folder);
    entry.title = name.empty() ? folder.string() : std::move(name);
    entry.key = unicode::to_lower(entry.title);
    entry.detail = "Notebook";
    auto const* notebook = indexes::notebook_for_path(notebooks, folder);
    bool const own = notebook && base::paths::same(notebook->folder, folder);
    if (notebook && !own)
        entry.detail = sidebar::folder_label(notebooks, folder, sidebar::NotebookName::WhenSeveral);
    entry.icon = own ? Icon::Notebook : Icon::Folder;
    return entry;
}

void folder_entries(std::vector<library::TreeEntry> const& entries, std::vector<indexes::SharedNotebook> const& notebooks, std::vector<PaletteEntry>& out)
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

std::vector<Path> usable_journal_folders(std::vector<indexes::SharedNotebook> const& notebooks, settings::Settings const& settings)
{
    std::vector<Path> usable;
    for (auto const& folder : settings.journals) {
        auto const* notebook = indexes::notebook_for_path(notebooks, folder);
        bool const in_tree = notebook && tree_has_folder(notebook->tree, folder);
        bool const is_notebook = std::any_of(notebooks.begin(), notebooks.end(), [&](auto const& n) { return base::paths::same(n->folder, folder); });
        if (in_tree || is_notebook)
            usable.push_back(folder);
    }
    return usable;
}

}

}
