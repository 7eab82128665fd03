/*
 * Builds the list of documents with unsaved changes, giving each path its kind and, where
 * topic_names holds one, its next name.
 */
#include "app/state/saving.hpp"

#include "base/paths.hpp"

#include <algorithm>

namespace app {

sidebar::UnsavedDocuments Saving::unsaved_documents() const
{
    sidebar::UnsavedDocuments documents;
    for (auto const& [path, kind] : unsaved) {
        auto named = std::ranges::find_if(topic_names, [&](auto const& entry) { return base::paths::same(entry.first, path); });
        documents.push_back({ path, kind, named == topic_names.end() ? std::nullopt : std::optional(named->second) });
    }
    // The hash map yields no fixed order, so sorting keeps rows steady.
    std::ranges::sort(documents, [](auto const& a, auto const& b) { return base::paths::compare(a.path, b.path) < 0; });
    return documents;
}

}
