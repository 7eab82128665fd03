#include "app/sidebar/model/search.hpp"


#include "find/match.hpp"
#include "unicode/case.hpp"
#include "unicode/chars.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <unordered_map>

namespace app::sidebar {

namespace {

// The folder a file lies in, as the "[[" picker shows it.
std::string shown_folder(indexes::LibraryModel const& library, Path const& path)
{
    return folder_label(library.notebooks, path, NotebookName::WhenSeveral);
}

// The words of a text between white space.
std::vector<std::string_view> words_of(std::string_view text)
{
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < text.size();) {
        // Without a further space the end is the text's size, and the step past it ends the loop.
        // Only the space character separates, and a run of them gives no empty words.
        auto const end = std::min(text.find(' ', at), text.size());
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// The name holds the text; or a part of it before a space, and the folder each word
// after. Every part is matched by the finds' rule.
class NameQuery {
public:
    explicit NameQuery(std::string_view text)
        : m_whole(find::fold_query(text))
    {
        // Every space is tried as the border between name and folder: "plan work old" gives "plan"
        // with the words "work" and "old", and "plan work" with "old".
        for (auto space = text.find(' '); space != std::string::npos; space = text.find(' ', space + 1)) {
            auto head = find::fold_query(text.substr(0, space));
            if (!head)
                continue;
            std::vector<find::FindQuery> words;
            for (auto word : words_of(text.substr(space + 1)))
                words.push_back(*find::fold_query(word));
            m_splits.push_back({ std::move(*head), std::move(words) });
        }
    }

    bool matches(indexes::LibraryModel const& library, FileEntry const& file) const
    {
        // By the name as shown and by its own characters: the marks a row shows for
        // its bidi controls are no letters a query could type.
        if (!m_whole || find::holds(*m_whole, file.name) || find::holds(*m_whole, file.name_lower))
            return true;
        // Building the label takes work, so it waits until a head matches the name, and the
        // remaining splits reuse it.
        std::optional<std::string> folder;
        for (auto const& [head, words] : m_splits) {
            if (!find::holds(head, file.name) && !find::holds(head, file.name_lower))
                continue;
            if (!folder)
                folder = shown_folder(library, file.path);
            // With no words after the space this holds at once, so "plan " finds whatever name
            // holds "plan".
            if (std::all_of(words.begin(), words.end(), [&](find::FindQuery const& word) { return find::holds(word, *folder); }))
                return true;
        }
        return false;
    }

private:
    std::optional<find::FindQuery> m_whole;
    std::vector<std::pair<find::FindQuery, std::vector<find::FindQuery>>> m_splits;
};

}

std::string search_text(std::string_view query)
{
    return unicode::to_lower(unicode::chars::trim(query));
}

std::optional<std::string> tag_filter(std::string_view text)
{
    // A lone "#" names no tag.
    if (text.size() < 2 || text[0] != '#')
        return std::nullopt;
    auto rest = text.substr(1);
    // `decode_utf8` moves `at` past the character it reads; nothing else advances the loop.
    // "#work/2024" gives "work/2024", while "#to do" gives none because of its space.
    for (std::size_t at = 0; at < rest.size();) {
        auto c = unicode::decode_utf8(rest, at);
        bool allowed = unicode::is_alphabetic(c) || unicode::is_numeric(c) || c == '-' || c == '/' || c == '_';
        if (!allowed)
            return std::nullopt;
    }
    return std::string(rest);
}

std::vector<FileEntry const*> file_matches(indexes::LibraryModel const& library, indexes::TodoIndex const& todos, std::string const& text,
    std::optional<std::string> const& tag, settings::SortOrder sort)
{
    std::vector<FileEntry const*> files;
    for (auto const& notebook : library.notebooks)
        collect_files(notebook->tree, files);
    NameQuery const name(text);
    // Two cases leave this empty: no tag, where the name decides, and a tag that folds to no
    // query, where `carries` accepts every tag and so any tagged file stays.
    auto const tag_query = tag ? find::fold_query(*tag) : std::nullopt;
    std::erase_if(files, [&](FileEntry const* file) {
        if (!tag)
            return !name.matches(library, *file);
        // A file the index has no scan of has no known tags, so it drops out of a tag search.
        auto const* record = todos.scan(file->path);
        if (!record)
            return true;
        auto carries = [&](std::string const& t) { return !tag_query || find::begins_part(*tag_query, t, '/', true); };
        if (std::any_of(record->tags->begin(), record->tags->end(), carries))
            return false;
        return std::none_of(record->todos->begin(), record->todos->end(),
            [&](auto const& todo) { return std::any_of(todo.tags.begin(), todo.tags.end(), carries); });
    });
    if (files.size() >= 2) {
        if (sort == settings::SortOrder::Modified) {
            // Files of the same time stay in the order of the notebooks and their trees.
            std::stable_sort(files.begin(), files.end(), [](auto* a, auto* b) { return a->modified > b->modified; });
        } else {
            // Files of one name follow the order of their folders.
            std::unordered_map<FileEntry const*, std::string> folders;
            // Only a tie of names asks for a folder, and each label is built once however often
            // the sort compares the file. The comparison holds two returned references at a time,
            // which works because inserting into an `unordered_map` does not move its elements.
            auto folder_of = [&](FileEntry const* file) -> std::string const& {
                auto [at, added] = folders.try_emplace(file);
                if (added)
                    at->second = unicode::to_lower(shown_folder(library, file->path));
                return at->second;
            };
            std::stable_sort(files.begin(), files.end(), [&](auto* a, auto* b) {
                if (a->name_lower != b->name_lower)
                    return a->name_lower < b->name_lower;
                return folder_of(a) < folder_of(b);
            });
        }
    }
    return files;
}

TodoMatcher::TodoMatcher(indexes::TodoIndex const& index, std::string text, std::optional<std::string> tag)
    : m_index(index)
    , m_text(find::fold_query(text))
{
    // Without a tag, or with one that folds to no query, `m_tag` stays empty and `matches` goes by
    // the text.
    if (tag)
        m_tag = find::fold_query(*tag);
}

bool TodoMatcher::matches(indexes::NoteTodos const& file, library::todos::Todo const& todo) const
{
    if (!m_index.is_open(file.path, todo.mark, todo.checked))
        return false;
    if (!m_tag)
        return !m_text || find::holds(*m_text, todo.text);
    auto carries = [&](std::string const& t) { return find::begins_part(*m_tag, t, '/', true); };
    return std::any_of(todo.tags.begin(), todo.tags.end(), carries) || (file.tags && std::any_of(file.tags->begin(), file.tags->end(), carries));
}

std::optional<TodoMatch> TodoMatcher::next()
{
    auto const& files = m_index.notes_with_todos;
    // `m_todo` returns to 0 only when the loop moves on to the next file, so a call that returned
    // from the middle of a file resumes there. Both positions count into the index's lists and
    // hold only while those stay unchanged between calls.
    for (; m_file < files.size(); ++m_file, m_todo = 0) {
        auto const& file = files[m_file];
        if (!file.todos)
            continue;
        while (m_todo < file.todos->size()) {
            auto const& todo = (*file.todos)[m_todo++];
            if (matches(file, todo))
                return TodoMatch { &file, &todo };
        }
    }
    return std::nullopt;
}

}
