#include "app/state/saving.hpp"

#include "base/paths.hpp"

#include <algorithm>

namespace app {

sidebar::UnsavedDocuments Saving::unsaved_documents() const
{
    sidebar::UnsavedDocuments documents;
    for (auto const& [path, kind] : unsaved)
        documents.push_back({ path, kind });
    std::ranges::sort(documents, [](auto const& a, auto const& b) { return base::paths::compare(a.path, b.path) < 0; });
    return documents;
}

}
