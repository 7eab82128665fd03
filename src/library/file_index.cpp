/*
 * Keeps the summaries of listed files and decides which files need loading again. A listing runs
 * whole in `request_loads`, or in pieces through `start_listing` and repeated `list_step` calls;
 * either way `end_listing` makes it current and drops summaries of files no longer listed. Files
 * handed out for loading stay marked until `merge` receives their load, so each request must come
 * back through it.
 */
#include "library/file_index.hpp"

#include "library/file_names.hpp"

#include <algorithm>

namespace library {

bool FileIndex::wants_load(std::string const& key, Path const& path, Listed listed)
{
    // A file already being loaded is not asked for twice, even if its stamp has changed since.
    if (m_loading.contains(key))
        return false;
    auto found = m_summaries.find(key);
    // The title counts as well as the time, so a summary whose title no longer matches the path is
    // loaded again.
    bool current = found != m_summaries.end() && found->second->modified == listed.modified && found->second->title == shown_title(path);
    if (current)
        return false;
    m_loading.insert(key);
    return true;
}

bool FileIndex::list_file(Path const& path, Listed listed)
{
    auto& listing = *m_listing;
    auto const& key = path.native();
    // A file met twice in one listing keeps the later stamp but is counted and considered for
    // loading once.
    if (!listing.listed.insert_or_assign(key, listed).second)
        return false;
    // With ten summaries and nine of them counted here, `end_listing` sees the mismatch and
    // sweeps; with ten counted it skips the sweep.
    listing.summarised += m_summaries.contains(key) ? 1 : 0;
    return wants_load(key, path, listed);
}

void FileIndex::end_listing()
{
    auto listing = std::move(*m_listing);
    m_listing.reset();
    m_listed = std::move(listing.listed);
    // Unless a summary's file is listed no more, there is nothing to forget.
    if (listing.summarised != m_summaries.size())
        std::erase_if(m_summaries, [&](auto const& entry) { return !m_listed.contains(entry.first); });
}

std::vector<FileStamp> FileIndex::request_loads(std::vector<FileStamp> const& listed)
{
    m_listing.emplace();
    m_listing->number = ++m_listings;
    std::vector<FileStamp> to_load;
    for (auto const& file : listed)
        if (list_file(file.path, { file.kind, file.modified }))
            to_load.push_back(file);
    end_listing();
    return to_load;
}

std::uint64_t FileIndex::start_listing(Notebooks notebooks)
{
    // Replaces a listing still under way. Its finished steps never reach `m_listed`, but files it
    // asked for stay marked as loading.
    auto& listing = m_listing.emplace();
    listing.number = ++m_listings;
    // Moved in before the walk is collected, because the walk points to files in these trees and
    // is followed in later steps.
    listing.notebooks = std::move(notebooks);
    for (auto const& notebook : listing.notebooks)
        collect_files(notebook->tree, listing.walk);
    listing.listed.reserve(listing.walk.size());
    return listing.number;
}

FileIndex::ListingStep FileIndex::list_step(std::size_t files)
{
    ListingStep step;
    if (!m_listing)
        return step;
    auto& listing = *m_listing;
    // A walk of 250 files taken 100 at a time stops at 100, 200 and 250, and the third step also
    // ends the listing.
    auto const end = std::min(listing.walk.size(), listing.next + files);
    for (; listing.next < end; ++listing.next) {
        auto const& file = *listing.walk[listing.next];
        if (list_file(file.path, { file.kind, file.modified }))
            step.to_load.push_back({ file.path, file.kind, file.modified });
    }
    if (listing.next < listing.walk.size()) {
        step.done = false;
        return step;
    }
    end_listing();
    return step;
}

std::optional<FileIndex::Listed> FileIndex::find_listed(std::string const& key) const
{
    // The listing under way has the newer stamp; files it hasn't reached are looked up in the last
    // finished one.
    if (m_listing)
        if (auto found = m_listing->listed.find(key); found != m_listing->listed.end())
            return found->second;
    auto found = m_listed.find(key);
    return found == m_listed.end() ? std::nullopt : std::optional(found->second);
}

std::vector<FileStamp> FileIndex::request_loads_of(std::vector<Path> const& paths)
{
    std::vector<FileStamp> to_load;
    for (auto const& path : paths) {
        auto const& key = path.native();
        auto listed = find_listed(key);
        if (listed && wants_load(key, path, *listed))
            to_load.push_back({ path, listed->kind, listed->modified });
    }
    return to_load;
}

void FileIndex::merge(search::IndexLoad const& load)
{
    // Clears every requested path, including those that gave no summary, or such a file could not
    // be requested again.
    for (auto const& path : load.requested)
        m_loading.erase(path.native());
    for (auto const& summary : load.summaries) {
        auto const& key = summary->path.native();
        // A summary that arrives after its file left both listings is dropped.
        bool const in_listing = m_listing && m_listing->listed.contains(key);
        if (!in_listing && !m_listed.contains(key))
            continue;
        // A replaced summary was counted when its file was listed, so only a new one adds to the
        // count. A file not yet reached is counted by `list_file` later.
        auto [at, added] = m_summaries.insert_or_assign(key, summary);
        if (added && in_listing)
            ++m_listing->summarised;
    }
}

SharedSummary FileIndex::find(Path const& path) const
{
    auto found = m_summaries.find(path.native());
    return found == m_summaries.end() ? nullptr : found->second;
}

}
