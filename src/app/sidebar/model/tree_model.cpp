#include "app/sidebar/model/tree_model.hpp"

#include "app/sidebar/model/rules.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace app::sidebar {

namespace {

using library::todos::Todo;

bool same_key(indexes::TodoKey const& a, indexes::TodoKey const& b)
{
    return a.second == b.second && a.first.native() == b.first.native();
}

bool same_held_out(std::optional<indexes::TodoKey> const& a, std::optional<indexes::TodoKey> const& b)
{
    return a.has_value() == b.has_value() && (!a || same_key(*a, *b));
}

bool same_checked(std::vector<indexes::TodoKey> const& kept, indexes::TodoIndex const& index)
{
    return std::equal(kept.begin(), kept.end(), index.recently_checked.begin(), index.recently_checked.end(),
        [](indexes::TodoKey const& a, auto const& entry) { return same_key(a, entry.first); });
}

bool same_path(std::optional<Path> const& a, std::optional<Path> const& b)
{
    return a.has_value() == b.has_value() && (!a || a->native() == b->native());
}

// The folds that run for rows of the trees; the sections' own folds are the view's.
std::vector<FoldKey> tree_folds(SidebarState const& state)
{
    std::vector<FoldKey> keys;
    for (auto const& [key, fold] : state.folds)
        if (key.kind == FoldKind::Entry || key.kind == FoldKind::ShowAll)
            keys.push_back(key);
    return keys;
}

bool same_folds(std::vector<FoldKey> const& kept, std::vector<FoldKey> const& now)
{
    return std::equal(kept.begin(), kept.end(), now.begin(), now.end(),
        [](FoldKey const& a, FoldKey const& b) { return a.kind == b.kind && a.path.native() == b.path.native(); });
}

std::optional<Path> renaming(SidebarState const& state)
{
    return state.rename ? std::optional(state.rename->path) : std::nullopt;
}

// Whether all the model was made from but the todo index's revision is the same.
bool unchanged_but_index(TreeModel const& model, indexes::LibraryModel const& library, indexes::TodoIndex const& index, settings::Settings const& settings,
    SidebarState const& state)
{
    return model.notebooks == library.notebooks && same_held_out(model.held_out, index.todo_held_out) && same_checked(model.recently_checked, index)
        && model.folded == settings.folded && model.show_all == state.show_all && same_folds(model.folding, tree_folds(state))
        && same_path(model.renaming, renaming(state)) && model.search == search_text(state.query) && (model.search.empty() || model.sort == settings.sort);
}

// Whether the index changed since the model only by an update of named files over the
// model's trees, and no fold runs, so those files' blocks of rows can be made again alone.
bool files_alone_changed(TreeModel const& model, indexes::TodoIndex const& index)
{
    return index.last_files_update.revision == index.revision && model.index_revision + 1 == index.revision && model.search.empty()
        && model.folding.empty() && indexes::built_over(index, model.notebooks);
}

// Walks the trees into the model's rows.
class Rows {
public:
    // Walking every file, the notes with todos are first found by their entries; for a few
    // files each is looked up alone.
    enum class Walk : bool { Every, Few };

    Rows(TreeModel& model, indexes::TodoIndex const& index, settings::Settings const& settings, SidebarState const& state, Walk walk = Walk::Every)
        : m_model(model)
        , m_index(index)
        , m_settings(settings)
        , m_state(state)
    {
        find_notes_by_entry(walk);
    }

    void notebook(library::NotebookIndex const& notebook)
    {
        bool open = !m_settings.folded.contains(notebook.folder);
        push({ .kind = TreeRow::Kind::Notebook, .flag = open, .notebook = &notebook });
        folding({ .fold = FoldKind::Entry, .notebook = &notebook }, open, [&] { tree(notebook.tree); });
    }

    void gap() { push({ .kind = TreeRow::Kind::Gap }); }

    void file(FileEntry const& file, std::uint16_t depth) { file_block(file, depth); }

    // A row of an earlier model, with the todo list its rows point into when it has one.
    void keep(TreeRow const& row, indexes::TodoList const* list)
    {
        if (list)
            m_model.lists.push_back(*list);
        push(row);
    }

private:
    // The index's notes with todos by their tree entries, when it was built over the
    // same trees; a pointer is found without working out a path's hash.
    void find_notes_by_entry(Walk walk)
    {
        auto const& built = m_index.built;
        m_by_entry_ready = !built.walk.empty() && built.notebooks == m_model.notebooks && built.todo_orders.size() == m_index.notes_with_todos.size();
        m_few = walk == Walk::Few;
        if (!m_by_entry_ready || m_few)
            return;
        m_by_entry.reserve(m_index.notes_with_todos.size());
        for (std::size_t i = 0; i < m_index.notes_with_todos.size(); ++i)
            m_by_entry.emplace(built.walk[built.todo_orders[i]], &m_index.notes_with_todos[i].todos);
    }

    indexes::TodoList const* todos_of(FileEntry const& file) const
    {
        if (m_by_entry_ready && m_few)
            return todos_by_order(file);
        if (m_by_entry_ready) {
            auto found = m_by_entry.find(&file);
            return found == m_by_entry.end() ? nullptr : found->second;
        }
        auto const* scan = m_index.scan(file.path);
        return scan ? &scan->todos : nullptr;
    }

    // The todos of the file's place in the library's walk; the notes with todos keep
    // the walk's order.
    indexes::TodoList const* todos_by_order(FileEntry const& file) const
    {
        auto const& built = m_index.built;
        auto place = built.order.find(file.path);
        if (place == built.order.end())
            return nullptr;
        auto found = std::lower_bound(built.todo_orders.begin(), built.todo_orders.end(), place->second);
        if (found == built.todo_orders.end() || *found != place->second)
            return nullptr;
        return &m_index.notes_with_todos[static_cast<std::size_t>(found - built.todo_orders.begin())].todos;
    }

    bool is_open(FileEntry const& note, Todo const& todo) const
    {
        // Most todos are unchecked with none held out: no path to compare.
        if (!todo.checked && !m_index.todo_held_out)
            return true;
        return m_index.is_open(note.path, todo.mark, todo.checked);
    }

    void push(TreeRow row)
    {
        if (m_nesting == 0) {
            bool named = (row.kind == TreeRow::Kind::Folder || row.kind == TreeRow::Kind::File) && m_state.rename && !m_model.kept
                && m_state.is_renaming(row.path());
            if (named)
                m_model.kept = m_model.top.size();
            m_model.top.push_back(static_cast<std::uint32_t>(m_model.rows.size()));
        }
        m_model.rows.push_back(row);
    }

    // Rows that show when open; while their fold runs, behind one fold row that counts them.
    template<typename Build>
    void folding(TreeRow fold, bool open, Build build)
    {
        bool runs = !m_model.folding.empty() && m_state.fold_fraction(fold.fold_key());
        if (!runs) {
            if (open)
                build();
            return;
        }
        auto const at = m_model.rows.size();
        fold.kind = TreeRow::Kind::Fold;
        fold.flag = open;
        push(fold);
        ++m_nesting;
        build();
        --m_nesting;
        m_model.rows[at].count = static_cast<std::uint32_t>(m_model.rows.size() - at - 1);
    }

    void tree(std::vector<TreeEntry> const& entries)
    {
        if (entries.empty()) {
            push({ .kind = TreeRow::Kind::NoNotes });
            return;
        }
        // At the top of a notebook folders come first; inside a folder the stored order holds.
        for (auto const& entry : entries)
            if (auto const* folder = entry.folder())
                folder_block(*folder, 1);
        for (auto const& entry : entries)
            if (auto const* file = entry.file())
                file_block(*file, 1);
    }

    void folder_block(TreeEntry::Folder const& folder, std::uint16_t depth)
    {
        bool open = !m_settings.folded.contains(folder.path);
        push({ .kind = TreeRow::Kind::Folder, .flag = open, .depth = depth, .folder = &folder });
        folding({ .fold = FoldKind::Entry, .folder = &folder }, open, [&] {
            for (auto const& entry : folder.children) {
                if (auto const* inner = entry.folder())
                    folder_block(*inner, static_cast<std::uint16_t>(depth + 1));
                else
                    file_block(*entry.file(), static_cast<std::uint16_t>(depth + 1));
            }
        });
    }

    void file_block(FileEntry const& file, std::uint16_t depth)
    {
        std::vector<Todo const*> open;
        if (file.kind == DocumentKind::Note) {
            if (auto const* todos = todos_of(file); todos && *todos) {
                for (auto const& todo : **todos)
                    if (is_open(file, todo))
                        open.push_back(&todo);
                if (!open.empty())
                    m_model.lists.push_back(*todos);
            }
        }
        if (open.empty()) {
            push({ .kind = TreeRow::Kind::File, .depth = depth, .file = &file });
            return;
        }
        bool folded = m_settings.folded.contains(file.path);
        auto count = static_cast<std::uint32_t>(open.size());
        push({ .kind = TreeRow::Kind::File, .flag = folded, .depth = depth, .count = count, .file = &file });
        folding({ .fold = FoldKind::Entry, .file = &file }, !folded, [&] { todo_rows(file, open, depth); });
    }

    void todo_rows(FileEntry const& note, std::vector<Todo const*> const& open, std::uint16_t depth)
    {
        auto todo_row = [&](Todo const* todo) { push({ .kind = TreeRow::Kind::Todo, .depth = depth, .file = &note, .todo = todo }); };
        for (std::size_t i = 0; i < open.size() && i < TODOS_SHOWN; ++i)
            todo_row(open[i]);
        bool all = m_state.show_all.contains(note.path);
        folding({ .fold = FoldKind::ShowAll, .file = &note }, all, [&] {
            for (std::size_t i = TODOS_SHOWN; i < open.size(); ++i)
                todo_row(open[i]);
        });
        if (open.size() > TODOS_SHOWN)
            push({ .kind = TreeRow::Kind::ShowAll, .flag = all, .depth = depth, .count = static_cast<std::uint32_t>(open.size()), .file = &note });
    }

private:
    TreeModel& m_model;
    indexes::TodoIndex const& m_index;
    settings::Settings const& m_settings;
    SidebarState const& m_state;
    std::unordered_map<FileEntry const*, indexes::TodoList const*> m_by_entry;
    bool m_by_entry_ready { false };
    bool m_few { false };
    int m_nesting { 0 };
};

// Copies the earlier model's rows into the new one, making the blocks of the updated
// files again. With no fold running every row is in the column, and a file's block is
// its row and the todo and show-all rows under it; a file row with open todos owns the
// next of the model's todo lists.
void splice_files(TreeModel& made, TreeModel const& earlier, indexes::TodoIndex const& index, settings::Settings const& settings, SidebarState const& state)
{
    std::unordered_set<FileEntry const*> const updated(index.last_files_update.files.begin(), index.last_files_update.files.end());
    Rows rows(made, index, settings, state, Rows::Walk::Few);
    made.rows.reserve(earlier.rows.size());
    made.top.reserve(earlier.top.size());
    std::size_t list = 0;
    auto const& old = earlier.rows;
    for (std::size_t i = 0; i < old.size();) {
        auto const& row = old[i];
        if (row.kind != TreeRow::Kind::File) {
            rows.keep(row, nullptr);
            ++i;
            continue;
        }
        auto end = i + 1;
        while (end < old.size() && (old[end].kind == TreeRow::Kind::Todo || old[end].kind == TreeRow::Kind::ShowAll) && old[end].file == row.file)
            ++end;
        auto const* owned = row.count > 0 ? &earlier.lists[list++] : nullptr;
        if (updated.contains(row.file)) {
            rows.file(*row.file, row.depth);
        } else {
            rows.keep(row, owned);
            for (auto k = i + 1; k < end; ++k)
                rows.keep(old[k], nullptr);
        }
        i = end;
    }
}

// The files and todos that match the search.
void find_matches(TreeModel& model, indexes::LibraryModel const& library, indexes::TodoIndex const& index)
{
    auto tag = tag_filter(model.search);
    model.file_matches = file_matches(library, index, model.search, tag, model.sort);
    std::vector<DocumentRow> named;
    named.reserve(model.file_matches.size());
    for (auto const* file : model.file_matches)
        named.push_back({ file->name, &file->path });
    model.match_folders = shared_name_folders(library.notebooks, named);
    TodoMatcher matcher(index, model.search, tag);
    while (model.todo_matches.size() < TODO_MATCH_LIMIT) {
        auto match = matcher.next();
        if (!match)
            break;
        model.todo_matches.push_back({ match->file->path, match->file->name, match->todo });
        if (model.lists.empty() || model.lists.back() != match->file->todos)
            model.lists.push_back(match->file->todos);
    }
    // The todos of one note follow each other: each note counts once among the names.
    std::vector<DocumentRow> notes;
    std::vector<std::size_t> note_of;
    for (auto const& match : model.todo_matches) {
        if (notes.empty() || !base::paths::same(*notes.back().path, match.note))
            notes.push_back({ match.title, &match.note });
        note_of.push_back(notes.size() - 1);
    }
    auto const folders = shared_name_folders(library.notebooks, notes);
    for (std::size_t i = 0; i < model.todo_matches.size(); ++i)
        model.todo_matches[i].folder = folders[note_of[i]];
}

}

Path const& TreeRow::path() const
{
    if (notebook)
        return notebook->folder;
    return folder ? folder->path : file->path;
}

FoldKey TreeRow::fold_key() const
{
    return FoldKey { fold, path() };
}

float row_height(TreeRow::Kind kind)
{
    switch (kind) {
    case TreeRow::Kind::Gap:
        return NOTEBOOK_GAP;
    case TreeRow::Kind::NoNotes:
        return CAPTION_HEIGHT;
    case TreeRow::Kind::Notebook:
    case TreeRow::Kind::Folder:
    case TreeRow::Kind::File:
        return ROW_HEIGHT;
    case TreeRow::Kind::Todo:
    case TreeRow::Kind::ShowAll:
        return TREE_TODO_ROW_HEIGHT;
    case TreeRow::Kind::Fold:
        return 0;
    }
    return 0;
}

void refresh(std::shared_ptr<TreeModel const>& model, indexes::LibraryModel const& library, indexes::TodoIndex const& index,
    settings::Settings const& settings, SidebarState const& state)
{
    bool const same = model && unchanged_but_index(*model, library, index, settings, state);
    if (same && model->index_revision == index.revision)
        return;
    auto made = std::make_shared<TreeModel>();
    made->notebooks = library.notebooks;
    made->index_revision = index.revision;
    made->held_out = index.todo_held_out;
    for (auto const& entry : index.recently_checked)
        made->recently_checked.push_back(entry.first);
    made->folded = settings.folded;
    made->show_all = state.show_all;
    made->folding = tree_folds(state);
    made->renaming = renaming(state);
    made->search = search_text(state.query);
    made->sort = settings.sort;
    if (same && files_alone_changed(*model, index)) {
        splice_files(*made, *model, index, settings, state);
    } else if (!made->search.empty()) {
        find_matches(*made, library, index);
    } else {
        Rows rows(*made, index, settings, state);
        bool first = true;
        for (auto const& notebook : library.notebooks) {
            if (!std::exchange(first, false))
                rows.gap();
            rows.notebook(*notebook);
        }
    }
    model = std::move(made);
}

}
