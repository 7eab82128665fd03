/*
 * Derives lower-cased keys from both sides of a wiki link, the written target and the file on
 * disk, so that comparing strings tells whether one names the other. A target gives one key, a
 * file gives several, and a match is equality with one of them.
 */
#include "library/link_keys.hpp"

#include "tags/tags.hpp"
#include "unicode/case.hpp"
#include "unicode/utf8.hpp"

#include <vector>

namespace library::link_keys {

namespace {

// The file's folders as lower-cased names, the nearest last.
std::vector<std::string> folders_of(std::filesystem::path const& file)
{
    std::vector<std::string> folders;
    for (auto const& part : file.parent_path())
        if (!part.empty() && part != "." && part != file.root_path())
            folders.push_back(unicode::to_lower(unicode::from_utf8_lossy(part.string())));
    return folders;
}

}

std::string of_target(std::string_view target)
{
    std::string const note = unicode::to_lower(tags::link_target_name(target));
    // Cut at "#" first, so a slash in a heading is not taken for a folder: "Work/Plan#A/B" gives
    // the folder "Work".
    std::string_view folder = target.substr(0, target.find('#'));
    auto const slash = folder.rfind('/');
    folder = slash == std::string_view::npos ? std::string_view() : folder.substr(0, slash);
    while (!folder.empty() && (folder.front() == '/' || folder.front() == ' '))
        folder.remove_prefix(1);
    while (!folder.empty() && (folder.back() == '/' || folder.back() == ' '))
        folder.remove_suffix(1);
    if (folder.empty() || note.empty())
        return note;
    return unicode::to_lower(folder) + "/" + note;
}

std::string_view name(std::string_view key)
{
    auto const slash = key.rfind('/');
    return slash == std::string_view::npos ? key : key.substr(slash + 1);
}

// Whole keys are compared, so "ork/plan" does not name a file in "work".
bool names(std::string_view key, std::filesystem::path const& file)
{
    for (auto const& candidate : of_file(file))
        if (candidate == key)
            return true;
    return false;
}

std::vector<std::string> of_file(std::filesystem::path const& file)
{
    // Only the last extension goes: "plan.v2.md" gives "plan.v2".
    std::vector<std::string> keys { unicode::to_lower(unicode::from_utf8_lossy(file.stem().string())) };
    auto const folders = folders_of(file);
    // Each key extends the previous one, which is why the folders are walked from the nearest
    // outwards.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        keys.push_back(*folder + "/" + keys.back());
    return keys;
}

}
