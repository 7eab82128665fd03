// The keys of the sidebar's search field, typed into a window driven headless: Enter
// opens the first hit, Escape clears the query and brings the tree back.

#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"
#include "../split/window_loop.hpp"
#include "app/sidebar/model/tree_model.hpp"
#include "fixture.hpp"
#include "kit/core/operation.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace fixture;

// The search field's place on the screen.
struct SearchField final : kit::core::Operation {
    kit::core::Id field;
    std::optional<kit::core::Rectangle> bounds;
    explicit SearchField(kit::core::Id f) : field(f) { }
    void text_input(std::optional<kit::core::Id> const& id, kit::core::Rectangle at, kit::core::TextInputTarget&) override
    {
        if (id == field)
            bounds = at;
    }
};

struct FindKeys : test::WindowLoop {
    test::TempDir dir;
    Path alpha, beta, gamma, other;
    FindKeys()
    {
        alpha = dir / "Alpha.md";
        beta = dir / "Beta.md";
        gamma = dir / "Gamma.md";
        other = dir / "Other.md";
        for (auto const& path : { alpha, beta, other })
            test::write_file(path, "# " + path.stem().string() + "\n\nText.\n");
        test::write_file(gamma, "# Gamma\n\n- [ ] call the plumber\n");
        app.settings.notebooks = { { "Notes", dir.path() } };
        app.library = app::indexes::LibraryModel::of({ notebook(dir.path(), { file(alpha, at(3min)), file(beta, at(2min)), file(gamma, at(1min)), file(other, at(0min)) }) });
        set_file(app.todo_index, gamma, { todo("call the plumber", 12) });
    }
    app::sidebar::SidebarState const& sidebar() const { return app.windows.at(first.window).sidebar; }
    std::optional<Path> shown() const
    {
        auto const& pane = *app.pane(first);
        return pane.note ? std::optional(pane.note->path) : std::nullopt;
    }
    void type_query(std::string_view text)
    {
        SearchField find(sidebar().search_field);
        sim->frame();
        sim->operate(find);
        ASSERT_TRUE(find.bounds);
        click(find.bounds->center());
        type(text);
        ASSERT_EQ(sidebar().query, text);
    }
};

// A row per query: Enter opens the first file it lists, else the note of the first
// todo, else nothing; the query stays, so Enter again opens the same.
TEST_F(FindKeys, EnterOpensTheFirstHit)
{
    struct Case {
        char const* query;
        char const* opens; // the note shown then; Other, where it began, when nothing opens
    };
    Case const cases[] {
        { "beta", "Beta.md" },
        { "a", "Alpha.md" }, // the newest of three
        { "plumber", "Gamma.md" },
        { "zzz", "Other.md" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.query);
        run(app.open_path(first, other));
        ASSERT_EQ(shown(), other);
        type_query(c.query);
        keys({ "enter" });
        ASSERT_TRUE(shown());
        EXPECT_EQ(shown()->filename(), c.opens);
        EXPECT_EQ(sidebar().query, c.query);
        keys({ "escape" });
    }
}

// Escape in the field clears the query and shows the tree, the row last crossed in
// the results no longer lit; the page shown has the keys back.
TEST_F(FindKeys, EscapeClearsTheQueryAndShowsTheTree)
{
    type_query("beta");
    keys({ "enter" });
    ASSERT_EQ(shown(), beta);
    auto& state = app.windows.at(first.window).sidebar;
    state.hovered = app::sidebar::HoveredRow { gamma, app::sidebar::SidebarSection::Tree };
    SearchField find(sidebar().search_field);
    sim->frame();
    sim->operate(find);
    click(find.bounds->center());
    keys({ "escape" });
    EXPECT_EQ(sidebar().query, "");
    EXPECT_FALSE(sidebar().hovered);
    auto const& rows = app.windows.at(first.window).sidebar_rows;
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->search.empty());
    EXPECT_TRUE(rows->file_matches.empty());
    EXPECT_FALSE(rows->top.empty()) << "the tree's rows";
}

}
