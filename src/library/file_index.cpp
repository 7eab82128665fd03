#include "library/file_index.hpp"

#include "library/file_names.hpp"

namespace library {

std::vector<FileStamp> FileIndex::request_loads(std::vector<FileStamp> const& listed)
{
    m_listed.clear();
    std::vector<FileStamp> to_load;
    for (auto const& file : listed) {
        auto const& key = file.path.native();
        m_listed.insert(key);
        if (m_loading.contains(key))
            continue;
        auto found = m_summaries.find(key);
        bool current = found != m_summaries.end() && found->second->modified == file.modified && found->second->title == shown_title(file.path);
        if (current)
            continue;
        m_loading.insert(key);
        to_load.push_back(file);
    }
    std::erase_if(m_summaries, [&](auto const& entry) { return !m_listed.contains(entry.first); });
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
