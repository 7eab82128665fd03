#pragma once

#include "library/index.hpp"

#include <cstdint>
#include <memory>
#include <optional>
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
    using Notebooks = std::vector<std::shared_ptr<NotebookIndex const>>;

    // Takes the files of every open notebook's tree as listed now: forgets the paths
    // listed no more and gives the files that need loading (new, or listed with
    // another time or title than their summary), marking them as being loaded.
    std::vector<FileStamp> request_loads(std::vector<FileStamp> const& listed);
    // The same for these paths alone, as last listed: after a load of them, those
    // listed meanwhile with another time than their summary.
    std::vector<FileStamp> request_loads_of(std::vector<Path> const& paths);

    // The same listing as `request_loads`, of the notebooks' trees a few files at a
    // time: until its last step the listing before it stays, and a summary of a file
    // either lists is taken in. A listing started replaces the one under way; gives
    // its number.
    std::uint64_t start_listing(Notebooks notebooks);
    struct ListingStep {
        std::vector<FileStamp> to_load;
        bool done { true };
    };
    // The next files of the listing under way (none: nothing); the last step forgets
    // the paths it did not list.
    ListingStep list_step(std::size_t files);
    // The number of the listing under way; none: 0.
    std::uint64_t listing() const { return m_listing ? m_listing->number : 0; }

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
    using ListedFiles = std::unordered_map<std::string, Listed>;
    struct Listing {
        std::uint64_t number { 0 };
        Notebooks notebooks; // keeps `walk`'s files
        std::vector<TreeEntry::File const*> walk;
        std::size_t next { 0 };
        ListedFiles listed;
        // How many of `listed` have a summary.
        std::size_t summarised { 0 };
    };
    // Marks the listed file as being loaded unless it is already, or its summary is current.
    bool wants_load(std::string const& key, Path const& path, Listed listed);
    // Lists one file into the listing under way; gives whether it is to load.
    bool list_file(Path const& path, Listed listed);
    // The listing under way becomes the last one; the summaries of paths it did not
    // list go.
    void end_listing();
    // As the listing under way lists it, else as the last one did.
    std::optional<Listed> find_listed(std::string const& key) const;

    Summaries m_summaries;
    std::unordered_set<std::string> m_loading;
    ListedFiles m_listed;
    std::optional<Listing> m_listing;
    std::uint64_t m_listings { 0 };
};

}
