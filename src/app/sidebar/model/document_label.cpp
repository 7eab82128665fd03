#include "app/sidebar/model/document_label.hpp"

#include "app/sidebar/model/rules.hpp"

#include <algorithm>

namespace app::sidebar {

bool is_unsaved(std::vector<Path> const& unsaved, Path const& path)
{
    return std::any_of(unsaved.begin(), unsaved.end(), [&](Path const& p) { return base::paths::same(p, path); });
}

DocumentLabel document_label(settings::Settings const& settings, std::vector<Path> const& unsaved, Path const& path, std::string name,
    std::string shared_folder)
{
    DocumentLabel label { std::move(name), std::move(shared_folder), true, is_unsaved(unsaved, path) };
    if (label.secondary.empty()) {
        auto where = display_path_text(settings, path);
        label.secondary = where.value_or(std::string());
        label.from_start = std::any_of(settings.notebooks.begin(), settings.notebooks.end(),
            [&](auto const& notebook) { return base::paths::starts_with(path, notebook.path); });
    }
    return label;
}

}
