#include "library/file_index.hpp"

#include "library/file_names.hpp"

namespace library {

bool FileIndex::wants_load(std::string const& key, Path const& path, Listed listed)
{
    if (m_loading.contains(key))
        return false;
    auto found = m_summaries.find(key);
    bool current = found != m_summaries.end() && found->second->modified == listed.modified && found->second->title == shown_title(path);
    if (current)
        return false;
    m_loading.insert(key);
    return true;
}

std::vector<FileStamp> FileIndex::request_loads(std::vector<FileStamp> const& listed)
{
    m_listed.clear();
    std::vector<FileStamp> to_load;
    std::size_t summarised = 0;
    for (auto const& file : listed) {
        auto const& key = file.path.native();
        if (!m_listed.insert_or_assign(key, Listed { file.kind, file.modified }).second)
            continue;
        summarised += m_summaries.contains(key) ? 1 : 0;
        if (wants_load(key, file.path, { file.kind, file.modified }))
            to_load.push_back(file);
    }
    // Unless a summary's file is listed no more, there is nothing to forget.
    if (summarised != m_summaries.size())
        std::erase_if(m_summaries, [&](auto const& entry) { return !m_listed.contains(entry.first); });
    return to_load;
}

std::vector<FileStamp> FileIndex::request_loads_of(std::vector<Path> const& paths)
{
    std::vector<FileStamp> to_load;
    for (auto const& path : paths) {
        auto const& key = path.native();
        auto listed = m_listed.find(key);
        if (listed != m_listed.end() && wants_load(key, path, listed->second))
            to_load.push_back({ path, listed->second.kind, listed->second.modified });
    }
    return to_load;
}

void FileIndex::merge(search::IndexLoad const& load)
{
    for (auto const& path : load.requested)
        m_loading.erase(path.native());
    for (auto const& summary : load.summaries) {
        auto const& key = summary->path.native();
        if (m_listed.contains(key))
            m_summaries[key] = summary;
    }
}

SharedSummary FileIndex::find(Path const& path) const
{
    auto found = m_summaries.find(path.native());
    return found == m_summaries.end() ? nullptr : found->second;
}

}
