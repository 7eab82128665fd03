/*
 * Makes the labels of document rows: the name, the text beside it and the unsaved flag.
 * `document_label` does this for one row; the list functions first find the folders for rows that
 * share a name, then hand them over by index. Favorites are also filtered and given their kind
 * here, and their rows point into `settings.favorites`, which must outlive them.
 */
#include "app/sidebar/model/document_label.hpp"

#include "app/sidebar/model/rules.hpp"
#include "library/file_names.hpp"

#include <algorithm>

namespace app::sidebar {

DocumentLabel document_label(settings::Settings const& settings, UnsavedDocuments const& unsaved, Path const& path, std::string name,
    std::string shared_folder)
{
    DocumentLabel label { .name = listed_name(unsaved, path, name), .secondary = std::move(shared_folder), .from_start = true, .unsaved = is_unsaved(unsaved, path) };
    // Without a shared folder the secondary text is the display path, and `from_start` is settled
    // anew: true for a path under a notebook of the settings, false for one elsewhere.
    if (label.secondary.empty()) {
        auto where = display_path_text(settings, path);
        label.secondary = where.value_or(std::string());
        label.from_start = std::any_of(settings.notebooks.begin(), settings.notebooks.end(),
            [&](auto const& notebook) { return base::paths::starts_with(path, notebook.path); });
    }
    return label;
}

std::vector<DocumentLabel> document_labels(settings::Settings const& settings, std::vector<indexes::SharedNotebook> const& notebooks,
    UnsavedDocuments const& unsaved, std::span<DocumentRow const> rows)
{
    auto folders = shared_name_folders(notebooks, rows);
    std::vector<DocumentLabel> labels;
    labels.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        labels.push_back(document_label(settings, unsaved, *rows[i].path, std::string(rows[i].name), std::move(folders[i])));
    return labels;
}

std::vector<FavoriteRow> favorite_rows(settings::Settings const& settings, std::vector<indexes::SharedNotebook> const* notebooks,
    UnsavedDocuments const& unsaved)
{
    struct Shown {
        Path const* path;
        DocumentKind kind;
        std::string title;
    };
    std::vector<Shown> shown;
    for (auto const& path : settings.favorites) {
        DocumentKind kind = unsaved_kind(unsaved, path).value_or(library::kind_by_name(path));
        std::string const* title = nullptr;
        if (notebooks) {
            auto found = row_kind(*notebooks, path, unsaved_kind(unsaved, path));
            // A favorite inside a notebook whose tree does not list it is dropped, unless it has
            // unsaved changes; one outside the notebooks gets its kind from its name and stays.
            if (!found.kind)
                continue;
            kind = *found.kind;
            title = found.title;
        }
        shown.push_back({ &path, kind, title ? *title : library::shown_title(path) });
    }
    std::vector<DocumentRow> named;
    // Filled once `shown` is complete, as growing `shown` moves the titles these rows are built
    // from.
    for (auto const& row : shown)
        named.push_back({ row.title, row.path });
    // Stands in for a null `notebooks`. Being a named object, it lets the conditional below pass
    // `*notebooks` on by reference instead of copying the list.
    static std::vector<indexes::SharedNotebook> const none;
    auto labels = document_labels(settings, notebooks ? *notebooks : none, unsaved, named);
    std::vector<FavoriteRow> rows;
    for (std::size_t i = 0; i < shown.size(); ++i)
        rows.push_back({ shown[i].path, shown[i].kind, std::move(labels[i]) });
    return rows;
}

RecentLabels recent_labels(settings::Settings const& settings, std::vector<indexes::SharedNotebook> const& notebooks, UnsavedDocuments const& unsaved,
    SidebarModel const& model, RecentList const& list)
{
    // Leaving rows and model rows have separate folder lists, matched by index; a folder is moved
    // out once.
    auto folders = recent_folders(notebooks, model, list);
    RecentLabels labels;
    for (std::size_t i = 0; i < list.leaving.size(); ++i) {
        auto const& row = list.leaving[i].row;
        labels.leaving.push_back(document_label(settings, unsaved, row.path, row.title, std::move(folders.leaving[i])));
    }
    for (std::size_t i = 0; i < model.size(); ++i)
        labels.shown.push_back(document_label(settings, unsaved, *model[i].path, recent_title(model[i]), std::move(folders.shown[i])));
    return labels;
}

}
