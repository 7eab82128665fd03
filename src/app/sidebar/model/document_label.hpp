#pragma once

#include "app/sidebar/model/lookups.hpp"
#include "app/sidebar/model/recent_list.hpp"
#include "settings/settings.hpp"

#include <span>
#include <string>
#include <vector>

// What a list shows of a document: its name, where it lies, and whether it has unsaved
// changes. The sidebar's Favorites, Recent and Find rows take theirs here; the palette,
// the start page's chooser, the tabs and the title bar ask the same unsaved set.
namespace app::sidebar {

struct DocumentLabel {
    std::string name;
    // The folder or notebook the row names; empty: none.
    std::string secondary;
    // The secondary text names a notebook or a folder in one, read from its start (cut
    // at its end); else the whole folder of a document outside them, read from its end.
    bool from_start { false };
    bool unsaved { false };

    bool operator==(DocumentLabel const&) const = default;
};

// The label of a sidebar row of `name`: the notebook's name while two or more are set
// up, nothing in the only one, the parent folder outside every notebook; where another
// row of the list shows the same name, `shared_folder` (`shared_name_folders`) instead.
DocumentLabel document_label(settings::Settings const& settings, UnsavedDocuments const& unsaved, Path const& path, std::string name,
    std::string shared_folder = {});

// The labels of a list's rows: each row's folder shows where another row shows its name.
std::vector<DocumentLabel> document_labels(settings::Settings const& settings, std::vector<indexes::SharedNotebook> const& notebooks,
    UnsavedDocuments const& unsaved, std::span<DocumentRow const> rows);

// A row of the Favorites section: a favourite the notebooks list (all of them before any
// notebook is read), by its kind, with its label.
struct FavoriteRow {
    Path const* path { nullptr };
    DocumentKind kind { DocumentKind::Map };
    DocumentLabel label;
};
std::vector<FavoriteRow> favorite_rows(settings::Settings const& settings, std::vector<indexes::SharedNotebook> const* notebooks,
    UnsavedDocuments const& unsaved);

// The labels of the Recent rows leaving the list while it moves and of the model's rows.
struct RecentLabels {
    std::vector<DocumentLabel> leaving;
    std::vector<DocumentLabel> shown;
};
RecentLabels recent_labels(settings::Settings const& settings, std::vector<indexes::SharedNotebook> const& notebooks, UnsavedDocuments const& unsaved,
    SidebarModel const& model, RecentList const& list);

}
