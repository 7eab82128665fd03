#pragma once

#include "app/sidebar/model/lookups.hpp"
#include "settings/settings.hpp"

#include <chrono>
#include <functional>
#include <vector>

namespace app::sidebar {

using Clock = std::chrono::system_clock;

// One row of the Recent list. It borrows from the settings and the library it was
// built from and lives no longer than they do.
struct SidebarEntry {
    Path const* path { nullptr };
    // The tree entry's title when a notebook lists the document.
    std::string const* title { nullptr };
    Clock::time_point time {};
    DocumentKind kind { DocumentKind::Map };
};

// The title a Recent row shows: the tree entry's, else the file name without its extension.
std::string recent_title(SidebarEntry const& entry);

// At most this many documents besides those with unsaved changes, newest first, no
// path twice.
inline constexpr std::size_t MODEL_LIMIT = 8;
using SidebarModel = std::vector<SidebarEntry>;

// The recently opened documents and the notebooks' recently modified files, merged.
// The files fill only the rows the opened documents leave: a notebook whose files are
// all newer (a folder of generated notes just added) does not push the user's out.
// Every document with unsaved changes (`unsaved`, shown or kept, outside the Drafts
// folder) has its row (`row_kind`) above the cut, however many others came after it and
// whether or not the recent list still names it; those it does not name come last, in
// the order given. The model borrows from `unsaved` too.
SidebarModel build_model(settings::Settings const& settings, indexes::LibraryModel const& library,
    UnsavedDocuments const& unsaved = {});

}
