#pragma once

// What saving and keeping unsaved work remember between updates.

#include "app/sidebar/model/lookups.hpp"
#include "app/state/window.hpp"
#include "storage/write_place.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace app {

struct PathHash {
    std::size_t operator()(Path const& path) const;
};

struct Saving {
    // Documents with unsaved changes that no pane shows: at most one per path, oldest first.
    std::vector<note::doc::Doc> kept_notes {};
    std::vector<Pane> kept_maps {};
    // The documents of windows closed during a quit, for the next start.
    std::vector<Path> window_documents {};
    // What the last store collected; none before any store.
    std::optional<std::uint64_t> saved_fingerprint {};
    // The last store, when it failed and none has worked since. While the unsaved work
    // stays the same, it is stored again only once what the write met on disk changed.
    std::optional<storage::FailedWrite> failed_store {};
    // The user chose to quit though the unsaved work could not be kept: the windows go
    // without it. Called off with the quit.
    bool quit_losing_work { false };
    std::optional<std::pair<std::uint64_t, std::chrono::steady_clock::time_point>> autosave_pending {};
    // Every document with unsaved changes, shown or kept, with what it is.
    std::unordered_map<Path, library::DocumentKind, PathHash> unsaved {};
    // Of those, the maps whose next save names them after their main topic, with that
    // name (`topic_name`), refreshed after every message as the topic is typed.
    std::vector<std::pair<Path, std::string>> topic_names {};
    // Notes and maps (by document id) saved again while their save ran: each gets one
    // save with its then current text once that save has ended.
    std::set<std::uint64_t> note_saves_waiting {}, map_saves_waiting {};

    // Shown or kept with unsaved changes: such a document stays within reach.
    bool is_unsaved(Path const& path) const { return unsaved.contains(path); }
    // The documents with unsaved changes, shown in a pane or kept, with their kinds, in
    // path order: what keeps a row in Recent, and what that row shows it as.
    sidebar::UnsavedDocuments unsaved_documents() const;
};

}
