#pragma once

#include "library/index.hpp"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace library {

// The one index of the files of all open notebooks: a summary per path, and the
// paths whose summaries are being loaded. Owned by the main thread.
class FileIndex {
public:
    using Summaries = std::unordered_map<std::string, SharedSummary>;

    // Takes the files of every open notebook's tree as listed now: forgets the paths
    // listed no more and gives the files that need loading (new, or listed with
    // another time or title than their summary), marking them as being loaded.
    std::vector<FileStamp> request_loads(std::vector<FileStamp> const& listed);
    // The same for these paths alone, as last listed: after a load of them, those
    // listed meanwhile with another time than their summary.
    std::vector<FileStamp> request_loads_of(std::vector<Path> const& paths);

    // Takes an index load in: every requested path leaves the loading marks, also
    // when the load failed and brought nothing (the next listing asks again), and
    // each summary of a path still listed replaces the older one.
    void merge(search::IndexLoad const& load);

    SharedSummary find(Path const& path) const;
    bool is_loading(Path const& path) const { return m_loading.contains(path.native()); }
    std::size_t size() const { return m_summaries.size(); }
    // Every summary by path, in the map's own order: the index's iteration order.
    Summaries const& summaries() const { return m_summaries; }

private:
    struct Listed {
        DocumentKind kind;
        Time modified;
    };
    // Marks the listed file as being loaded unless it is already, or its summary is current.
    bool wants_load(std::string const& key, Path const& path, Listed listed);

    Summaries m_summaries;
    std::unordered_set<std::string> m_loading;
    std::unordered_map<std::string, Listed> m_listed;
};

}
