// The sidebar rebuilt after one message, with a notebook of 10,000 files in 500
// folders, every folder open: the Recent model, the Todos groups and the element tree
// of the whole sidebar. The goal is under 4 ms, since it runs after every message.
// Beside it, in the same run: the same tree laid out, which the toolkit does next: in
// the sidebar's scroll area of a window's height, as the window lays it out (the rows
// near the view alone), and with nothing around it (every row).

#include "app/sidebar/model/model.hpp"
#include "app/sidebar/view.hpp"
#include "kit/user_interface.hpp"
#include "kit/widget/scrollable.hpp"
#include "text/font_system.hpp"
#include "gui_main.hpp"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using library::TreeEntry;

constexpr int FOLDERS = 500;
constexpr int FILES_PER_FOLDER = 20;

TreeEntry file_entry(library::Path path, int minute)
{
    auto name = path.stem().string();
    auto kind = path.extension() == ".md" ? library::DocumentKind::Note : library::DocumentKind::Map;
    return TreeEntry { TreeEntry::File { path, name, name, library::Time(std::chrono::minutes(minute)), kind } };
}

// 50 top folders of 10 folders each, every folder holding 20 files.
app::indexes::SharedNotebook generated_notebook()
{
    library::Path root = "/bench/Notes";
    std::vector<TreeEntry> tree;
    int minute = 0;
    for (int top = 0; top < FOLDERS / 10; ++top) {
        auto top_path = root / ("Area " + std::to_string(top));
        std::vector<TreeEntry> children;
        for (int sub = 0; sub < 10; ++sub) {
            auto sub_path = top_path / ("Topic " + std::to_string(sub));
            std::vector<TreeEntry> files;
            for (int f = 0; f < FILES_PER_FOLDER; ++f)
                files.push_back(file_entry(sub_path / ("Note " + std::to_string(f) + (f % 4 == 0 ? ".tovra" : ".md")), minute++));
            children.push_back(TreeEntry { TreeEntry::Folder { sub_path, sub_path.filename().string(), std::move(files), FILES_PER_FOLDER } });
        }
        tree.push_back(TreeEntry { TreeEntry::Folder { top_path, top_path.filename().string(), std::move(children), 10 * FILES_PER_FOLDER } });
    }
    return std::make_shared<library::NotebookIndex const>(library::NotebookIndex { root, std::move(tree) });
}

struct Fixture {
    settings::Settings settings;
    app::sidebar::SidebarState state;
    app::sidebar::RecentList recent;
    std::optional<std::vector<app::sidebar::TodoGroup>> groups;
    app::indexes::TodoIndex todos;
    app::indexes::LibraryModel library = app::indexes::LibraryModel::of({ generated_notebook() });

    Fixture()
    {
        settings.notebooks = { { "Notes", "/bench/Notes" } };
        for (int i = 0; i < 8; ++i)
            settings.recent.push_back({ "/bench/Notes/Area 1/Topic 2/Note " + std::to_string(i) + ".md", settings::now() });
        state.hovered = app::sidebar::HoveredRow { "/bench/Notes/Area 3/Topic 4", app::sidebar::SidebarSection::Tree };
    }

    // What the application does after a message, then the view pass.
    kit::Element rebuild()
    {
        auto const now = std::chrono::steady_clock::now();
        recent.refresh(app::sidebar::build_model(settings, library), now);
        app::sidebar::refresh_todo_groups(groups, todos, now);
        static std::vector<app::sidebar::TodoGroup> const none;
        app::sidebar::SidebarContext ctx { state, settings, recent, groups ? *groups : none, todos };
        ctx.library = &library;
        ctx.set_active(library::Path("/bench/Notes/Area 3/Topic 4/Note 5.md"));
        return app::sidebar::view(ctx);
    }
};

void BM_SidebarRebuild(benchmark::State& bench)
{
    Fixture fixture;
    for (auto _ : bench) {
        auto element = fixture.rebuild();
        benchmark::DoNotOptimize(element);
    }
    bench.SetLabel("goal < 4 ms");
}
BENCHMARK(BM_SidebarRebuild)->Unit(benchmark::kMillisecond);

void BM_SidebarRebuildAndLayout(benchmark::State& bench)
{
    Fixture fixture;
    kit::Tree tree;
    for (auto _ : bench) {
        kit::UserInterface ui(fixture.rebuild(), tree, { 248, 100000 });
        benchmark::DoNotOptimize(ui);
    }
    bench.SetLabel("what the toolkit does next");
}
BENCHMARK(BM_SidebarRebuildAndLayout)->Unit(benchmark::kMillisecond);

// As the window does it: the sidebar in its scroll area, 900 high, as the window's.
void BM_SidebarRebuildAndLayoutInView(benchmark::State& bench)
{
    Fixture fixture;
    kit::Tree tree;
    for (auto _ : bench) {
        auto area = kit::widget::scrollable(fixture.rebuild()).width(kit::Fill).height(kit::Fill);
        kit::UserInterface ui(std::move(area), tree, { 248, 900 });
        benchmark::DoNotOptimize(ui);
    }
    bench.SetLabel("goal < 4 ms");
}
BENCHMARK(BM_SidebarRebuildAndLayoutInView)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return bench::run_gui_benchmarks(argc, argv);
}
