#include "app/sidebar/model/tree_model.hpp"

#include "app/sidebar/model/rules.hpp"
#include "library/tree.hpp"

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

// Whether all the model was made from but the notebooks and the todo index is the same.
bool same_but_lists(TreeModel const& model, indexes::TodoIndex const& index, settings::Settings const& settings, SidebarState const& state)
{
    return same_held_out(model.held_out, index.todo_held_out) && same_checked(model.recently_checked, index) && model.folded == settings.folded
        && model.show_all == state.show_all && same_folds(model.folding, tree_folds(state)) && same_path(model.renaming, renaming(state))
        && model.search == search_text(state.query) && (model.search.empty() || model.sort == settings.sort);
}

// The todo lists of each notebook's notes, as the index has them: over the notebooks it
// was built over, its notes with todos, which keep the library's file order; else each
// file's scan.
class NotebookTodos {
public:
    NotebookTodos(indexes::TodoIndex const& index, std::vector<indexes::SharedNotebook> const& notebooks)
        : m_index(index)
    {
        auto const& built = index.built;
        m_by_order = !built.walk.empty() && built.notebooks == notebooks && built.todo_orders.size() == index.notes_with_todos.size();
    }

    // Of the next notebook, whose files (in `collect_files` order) are `files`: none when
    // they are those of `earlier`.
    std::optional<std::vector<NoteTodoList>> next(std::vector<FileEntry const*> const& files, std::vector<NoteTodoList> const* earlier)
    {
        auto const start = m_walked;
        m_walked += files.size();
        std::vector<NoteTodoList> lists;
        if (m_by_order) {
            auto const& orders = m_index.built.todo_orders;
            auto first = std::lower_bound(orders.begin(), orders.end(), start);
            auto last = std::lower_bound(first, orders.end(), m_walked);
            auto todos_at = [&](auto at) -> indexes::TodoList const& { return m_index.notes_with_todos[static_cast<std::size_t>(at - orders.begin())].todos; };
            auto listed = [&](auto at) { return todos_at(at) && !todos_at(at)->empty(); };
            // Compared where they lie: a kept block costs no list copied.
            if (earlier) {
                auto kept = earlier->begin();
                auto at = first;
                for (; at != last && kept != earlier->end(); ++at) {
                    if (!listed(at))
                        continue;
                    if (kept->order != *at - start || kept->todos != todos_at(at))
                        break;
                    ++kept;
                }
                while (at != last && !listed(at))
                    ++at;
                if (at == last && kept == earlier->end())
                    return std::nullopt;
            }
            lists.reserve(static_cast<std::size_t>(last - first));
            for (auto at = first; at != last; ++at)
                if (listed(at))
                    lists.push_back({ static_cast<std::uint32_t>(*at - start), todos_at(at) });
            return lists;
        }
        for (std::size_t i = 0; i < files.size(); ++i)
            if (auto const* scan = m_index.scan(files[i]->path); scan && scan->todos && !scan->todos->empty())
                lists.push_back({ static_cast<std::uint32_t>(i), scan->todos });
        if (earlier && *earlier == lists)
            return std::nullopt;
        return lists;
    }

private:
    indexes::TodoIndex const& m_index;
    bool m_by_order { false };
    std::size_t m_walked { 0 };
};

// A note's todo list by its tree entry.
using TodosByFile = std::unordered_map<FileEntry const*, indexes::TodoList const*>;

TodosByFile todos_by_file(std::vector<NoteTodoList> const& lists, std::vector<FileEntry const*> const& files)
{
    TodosByFile by_file;
    by_file.reserve(lists.size());
    for (auto const& list : lists)
        by_file.emplace(files[list.order], &list.todos);
    return by_file;
}

// Walks a notebook's tree into its block of rows.
class Rows {
public:
    Rows(NotebookRows& block, TodosByFile const& todos, TreeModel const& model, indexes::TodoIndex const& index, settings::Settings const& settings,
        SidebarState const& state)
        : m_block(block)
        , m_todos(todos)
        , m_model(model)
        , m_index(index)
        , m_settings(settings)
        , m_state(state)
    {
    }

    void notebook(library::NotebookIndex const& notebook)
    {
        bool open = !m_settings.folded.contains(notebook.folder);
        push({ .kind = TreeRow::Kind::Notebook, .flag = open, .notebook = &notebook });
        folding({ .fold = FoldKind::Entry, .notebook = &notebook }, open, [&] { tree(notebook.tree); });
    }

    void file(FileEntry const& file, std::uint16_t depth) { file_block(file, depth); }

    // A row of an earlier block.
    void keep(TreeRow const& row) { push(row); }

private:
    indexes::TodoList const* todos_of(FileEntry const& file) const
    {
        auto found = m_todos.find(&file);
        return found == m_todos.end() ? nullptr : found->second;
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
            bool named = (row.kind == TreeRow::Kind::Folder || row.kind == TreeRow::Kind::File) && m_state.rename && !m_block.kept
                && m_state.is_renaming(row.path());
            if (named)
                m_block.kept = m_block.top.size();
            m_block.top.push_back(static_cast<std::uint32_t>(m_block.rows.size()));
        }
        m_block.rows.push_back(row);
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
        auto const at = m_block.rows.size();
        fold.kind = TreeRow::Kind::Fold;
        fold.flag = open;
        push(fold);
        ++m_nesting;
        build();
        --m_nesting;
        m_block.rows[at].count = static_cast<std::uint32_t>(m_block.rows.size() - at - 1);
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
        m_open.clear();
        if (file.kind == DocumentKind::Note) {
            if (auto const* todos = todos_of(file)) {
                for (auto const& todo : **todos)
                    if (is_open(file, todo))
                        m_open.push_back(&todo);
            }
        }
        if (m_open.empty()) {
            push({ .kind = TreeRow::Kind::File, .depth = depth, .file = &file });
            return;
        }
        bool folded = m_settings.folded.contains(file.path);
        auto count = static_cast<std::uint32_t>(m_open.size());
        push({ .kind = TreeRow::Kind::File, .flag = folded, .depth = depth, .count = count, .file = &file });
        folding({ .fold = FoldKind::Entry, .file = &file }, !folded, [&] { todo_rows(file, m_open, depth); });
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
    NotebookRows& m_block;
    TodosByFile const& m_todos;
    TreeModel const& m_model;
    indexes::TodoIndex const& m_index;
    settings::Settings const& m_settings;
    SidebarState const& m_state;
    // The open todos of the note being walked; reused from note to note.
    std::vector<Todo const*> m_open;
    int m_nesting { 0 };
};

// The notes whose todo list is not the same in both, in file order.
std::vector<FileEntry const*> changed_notes(std::vector<NoteTodoList> const& before, std::vector<NoteTodoList> const& after, std::vector<FileEntry const*> const& files)
{
    std::vector<FileEntry const*> changed;
    auto a = before.begin();
    auto b = after.begin();
    while (a != before.end() || b != after.end()) {
        if (b == after.end() || (a != before.end() && a->order < b->order)) {
            changed.push_back(files[(a++)->order]);
        } else if (a == before.end() || b->order < a->order) {
            changed.push_back(files[(b++)->order]);
        } else {
            if (a->todos != b->todos)
                changed.push_back(files[a->order]);
            ++a;
            ++b;
        }
    }
    return changed;
}

// The earlier block's rows copied, the blocks of the notes whose todo list changed made
// again. With no fold running every row is in the column, and a file's block is its row
// and the todo and show-all rows under it.
void splice_notes(Rows& rows, NotebookRows const& earlier, std::vector<FileEntry const*> const& changed)
{
    std::unordered_set<FileEntry const*> const updated(changed.begin(), changed.end());
    auto const& old = earlier.rows;
    for (std::size_t i = 0; i < old.size();) {
        auto const& row = old[i];
        auto end = i + 1;
        if (row.kind == TreeRow::Kind::File)
            while (end < old.size() && (old[end].kind == TreeRow::Kind::Todo || old[end].kind == TreeRow::Kind::ShowAll) && old[end].file == row.file)
                ++end;
        if (row.kind == TreeRow::Kind::File && updated.contains(row.file)) {
            rows.file(*row.file, row.depth);
        } else {
            for (auto k = i; k < end; ++k)
                rows.keep(old[k]);
        }
        i = end;
    }
}

// The notebook's block. `prior` is the block the model made for the same notebook
// record, `prior_holds` whether all else the model was made from but the todo lists is
// the same: then the prior block is kept while the notebook's todo lists are the same,
// and with the lists of a few notes changed and no fold running its rows are copied with
// those notes' made again. Otherwise the block is made whole.
std::shared_ptr<NotebookRows const> notebook_rows(indexes::SharedNotebook const& notebook, NotebookTodos& lists, std::shared_ptr<NotebookRows const> const& prior,
    bool prior_holds, TreeModel const& model, indexes::TodoIndex const& index, settings::Settings const& settings, SidebarState const& state)
{
    auto files = prior ? prior->files : nullptr;
    if (!files) {
        auto collected = std::make_shared<std::vector<FileEntry const*>>();
        library::collect_files(notebook->tree, *collected);
        files = std::move(collected);
    }
    auto const earlier = prior_holds ? prior : nullptr;
    auto todos = lists.next(*files, earlier ? &earlier->todos : nullptr);
    if (!todos)
        return earlier;
    auto made = std::make_shared<NotebookRows>();
    made->notebook = notebook;
    made->files = files;
    made->todos = std::move(*todos);
    if (prior) {
        made->rows.reserve(prior->rows.size());
        made->top.reserve(prior->top.size());
    }
    auto const by_file = todos_by_file(made->todos, *files);
    Rows rows(*made, by_file, model, index, settings, state);
    auto const changed = earlier && model.folding.empty() ? changed_notes(earlier->todos, made->todos, *files) : std::vector<FileEntry const*> {};
    // Past a few notes a whole make costs less than looking up every row's file.
    if (earlier && model.folding.empty() && changed.size() <= files->size() / 8 + 1)
        splice_notes(rows, *earlier, changed);
    else
        rows.notebook(*notebook);
    return made;
}

// The block made earlier for the same notebook record, if any.
std::shared_ptr<NotebookRows const> block_of(TreeModel const& model, indexes::SharedNotebook const& notebook)
{
    for (auto const& block : model.blocks)
        if (block->notebook == notebook)
            return block;
    return nullptr;
}

// The column's rows: each block's, a gap between two.
void join_blocks(TreeModel& model)
{
    static TreeRow const gap { .kind = TreeRow::Kind::Gap };
    std::size_t count = 0;
    for (auto const& block : model.blocks)
        count += block->top.size() + 1;
    model.top.reserve(count);
    for (auto const& block : model.blocks) {
        if (!model.top.empty())
            model.top.push_back(&gap);
        if (block->kept && !model.kept)
            model.kept = model.top.size() + *block->kept;
        for (auto row : block->top)
            model.top.push_back(&block->rows[row]);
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
    bool const same = model && same_but_lists(*model, index, settings, state);
    if (same && model->notebooks == library.notebooks && model->index_revision == index.revision)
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
    if (!made->search.empty()) {
        find_matches(*made, library, index);
    } else {
        NotebookTodos lists(index, library.notebooks);
        for (auto const& notebook : library.notebooks) {
            auto prior = model ? block_of(*model, notebook) : nullptr;
            made->blocks.push_back(notebook_rows(notebook, lists, prior, same, *made, index, settings, state));
        }
        join_blocks(*made);
    }
    model = std::move(made);
}

}
