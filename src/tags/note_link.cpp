/*
 * Splits a note link at its first "#" and at the last "/" before that, and joins the pieces again
 * around a new name. Renaming takes the folders from the folder lookup and the fragment from the
 * link itself; escaping stands apart from both.
 */
#include "tags/note_link.hpp"

#include "tags/tags.hpp"
#include "unicode/case.hpp"

#include <utility>
#include <vector>

namespace tags {

std::optional<std::string_view> link_folder(std::string_view link)
{
    // Without a "#", find gives npos and the whole link is kept. A "/" inside the fragment never
    // counts as a folder's.
    auto before_fragment = link.substr(0, link.find('#'));
    auto slash = before_fragment.rfind('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    auto folder = before_fragment.substr(0, slash);
    while (!folder.empty() && folder.front() == '/')
        folder.remove_prefix(1);
    while (!folder.empty() && folder.back() == '/')
        folder.remove_suffix(1);
    return folder;
}

std::optional<std::string> relink(std::string_view link, std::string_view old_name, std::string_view new_name)
{
    if (unicode::to_lower(tags::link_target_name(link)) != unicode::to_lower(old_name))
        return std::nullopt;
    std::string renamed;
    if (auto folder = link_folder(link); folder && !folder->empty()) {
        renamed += *folder;
        renamed += '/';
    }
    renamed += new_name;
    // The fragment is copied with its "#": "Work/Plan#Goals" renamed to "Ideas" gives
    // "Work/Ideas#Goals".
    if (auto hash = link.find('#'); hash != std::string_view::npos)
        renamed += link.substr(hash);
    return renamed;
}

std::string escape_markdown(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '*' || c == '[' || c == '\\' || c == ']' || c == '_' || c == '`')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}
