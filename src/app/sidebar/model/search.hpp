#pragma once

#include "app/indexes/todo_index.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "find/match.hpp"
#include "settings/settings.hpp"

#include <optional>
#include <string>
#include <vector>

// What the sidebar finds while its search field holds text: the notebook files whose
// title holds the text or whose note carries the tag, and the matching todos, by the
// finds' rule of matching. It runs
// over what is in memory on every view pass and reads no file.
namespace app::sidebar {

// The query trimmed at both ends and lower-cased.
std::string search_text(std::string_view query);
// "#" and then only letters, digits, "-", "/" and "_": the tag after the "#".
std::optional<std::string> tag_filter(std::string_view search_text);

// The files of every open notebook that match, ordered by the sort setting; files of
// one name by their folders. A file matches when its name holds the text, or a part
// of the text before a space while each word after it is in the file's folder (as the
// "[[" picker shows it).
std::vector<FileEntry const*> file_matches(indexes::LibraryModel const& library, indexes::TodoIndex const& todos, std::string const& text,
    std::optional<std::string> const& tag, settings::SortOrder sort);

struct TodoMatch {
    indexes::NoteTodos const* file { nullptr };
    library::todos::Todo const* todo { nullptr };
};

// Walks every open todo note by note and yields those that match, keeping its place.
class TodoMatcher {
public:
    TodoMatcher(indexes::TodoIndex const& index, std::string text, std::optional<std::string> tag);
    std::optional<TodoMatch> next();

private:
    bool matches(indexes::NoteTodos const& file, library::todos::Todo const& todo) const;

    indexes::TodoIndex const& m_index;
    std::optional<find::FindQuery> m_text;
    std::optional<find::FindQuery> m_tag; // as the finds match it
    std::size_t m_file { 0 };
    std::size_t m_todo { 0 };
};

// At most this many todos are listed in the results.
inline constexpr std::size_t TODO_MATCH_LIMIT = 50;

}
