#pragma once

// Notebooks built in memory: folder trees of maps and notes, with the link targets a
// library would hold for them.

#include "app/graph/web/collect.hpp"
#include "../../../mindmap/layout/fake_measurer.hpp"
#include "unicode/case.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test::graph {

using library::TreeEntry;
using Path = std::filesystem::path;
using test::FakeMeasurer;

// "Plan.md" is a note, "Plan.tovra" a map; the title is the stem.
inline TreeEntry file(Path path)
{
    auto kind = path.extension() == ".tovra" ? library::DocumentKind::Map : library::DocumentKind::Note;
    std::string name = path.stem().string();
    return { TreeEntry::File { path, name, unicode::to_lower(name), {}, kind } };
}

inline TreeEntry folder(Path path, std::vector<TreeEntry> children)
{
    return { TreeEntry::Folder { path, path.filename().string(), std::move(children), 0 } };
}

struct Library {
    std::vector<std::shared_ptr<library::NotebookIndex const>> notebooks;
    std::map<Path, std::vector<std::string>> links;

    void add_notebook(Path folder, std::vector<TreeEntry> tree)
    {
        notebooks.push_back(std::make_shared<library::NotebookIndex const>(library::NotebookIndex { std::move(folder), std::move(tree) }));
    }
    app::graph::web::LinkTargets targets() const
    {
        return [this](Path const& path) -> std::span<std::string const> {
            auto found = links.find(path);
            return found == links.end() ? std::span<std::string const> {} : std::span<std::string const>(found->second);
        };
    }
    app::graph::web::Collected collect() const { return app::graph::web::collect_graph(notebooks, targets()); }
};

}
