#pragma once

#include "app/sidebar/model/model.hpp"
#include "app/sidebar/model/state.hpp"

#include <optional>
#include <string>
#include <vector>

namespace app::sidebar {

// A row of the Recent list as the application keeps it between builds.
struct RecentRow {
    Path path;
    std::string title;
    DocumentKind kind { DocumentKind::Map };

    bool operator==(RecentRow const&) const = default;
};

struct LeavingRow {
    RecentRow row;
    float position { 0 }; // its row index before it left
};

// The Recent list with the motion of its rows when it changes: rows that stay glide
// to their new places, new rows grow in, rows that left shrink away.
struct RecentList {
    float progress { 1 };
    float rest { 1 };
    std::vector<LeavingRow> leaving;
    float previous_count { 0 };
    std::vector<RecentRow> rows;
    // The rows were built once a notebook was read; the first build does not move.
    bool built { false };
    std::vector<std::pair<Path, float>> previous_positions;
    Instant started {};

    bool animating() const { return progress != rest; }
    std::optional<float> previous_position(Path const& path) const;

    // Takes the model's rows when their paths changed: rows that stay keep where they
    // stand on the screen, a running motion included, and the motion starts again at
    // `now`. True when the rows were first built or changed.
    bool refresh(SidebarModel const& model, Instant now);
    // No notebook is read: nothing is listed, nothing moves.
    void reset();
    void advance(Instant now);
};

// The folders of the Recent rows whose name another row shows (`shared_name_folders`):
// of the rows leaving the list while it moves, which are drawn beside the others, and of
// the model's rows, in their orders.
struct RecentFolders {
    std::vector<std::string> leaving;
    std::vector<std::string> shown;
};
RecentFolders recent_folders(std::vector<indexes::SharedNotebook> const& notebooks, SidebarModel const& model, RecentList const& list);

}
