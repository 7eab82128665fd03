#include "app/sidebar/view.hpp"

#include "app/sidebar/rows.hpp"
#include "fixture.hpp"
#include "kit/gui.hpp"
#include "kit/simulator.hpp"
#include "kit/text_keys.hpp"
#include "kit/widget/scrollable.hpp"

#include <fmt/format.h>

#include <gtest/gtest.h>

namespace {

using namespace fixture;
using namespace app::sidebar;
using app::todos::TodosMessage;

// Tops of rows are multiples of this when nothing stands above the tree: the row with index 5
// starts at 124.5.
constexpr float ROW = 24.9f;
constexpr float TODO_ROW = 21.6f; // 12 px text at 1.3 and 3 px above and below

// A sidebar of one notebook over an in-memory tree, drawn headless.
struct Sidebar : test::Gui {
    settings::Settings settings;
    SidebarState state;
    RecentList recent;
    std::vector<TodoGroup> groups;
    app::indexes::TodoIndex todos;
    // a.md is given before the folder on purpose, so that the order of the drawn rows differs from
    // the order given.
    app::indexes::LibraryModel library = app::indexes::LibraryModel::of({ notebook("/n",
        { file("/n/a.md"), folder("/n/f", { file("/n/f/b.md"), folder("/n/f/g", { file("/n/f/g/c.md") }) }), file("/n/d.tovra") }) });
    bool loaded { true };

    Sidebar()
    {
        settings.notebooks = { { "Notes", "/n" } };
        library.recent_files.clear(); // no Recent section above the tree
    }

    // Declared after the members its function reads, so that they exist when it is made. The
    // constructor's body runs later still, and its changes show once the view is built again.
    kit::Simulator sim { [this] {
                            SidebarContext ctx { state, settings, recent, groups, todos };
                            // A null library stands for notebooks that are not read yet.
                            ctx.library = loaded ? &library : nullptr;
                            return view(ctx);
                        },
        { 248, 600 }, test::text_theme() };

    // The messages of a click at the middle of the row that starts at `top`.
    std::vector<kit::AnyMessage> click_at(float top, float height = ROW)
    {
        // Drops what earlier input left behind, so that the result holds this click's messages
        // alone.
        sim.take_messages();
        sim.click({ 120, top + height / 2 });
        return sim.take_messages();
    }

    template<typename M>
    std::vector<M> of(std::vector<kit::AnyMessage> messages)
    {
        // Picks the messages of one kind, in order, and skips the rest. The argument is a copy, so
        // a caller can ask the same list for several kinds.
        std::vector<M> out;
        for (auto& m : messages) {
            // The type is checked first because any_cast to a value throws when the type is
            // another.
            if (m.type() == typeid(SidebarMessage)) {
                auto s = std::any_cast<SidebarMessage>(m);
                if (auto* x = std::get_if<M>(&s.value))
                    out.push_back(*x);
            }
        }
        return out;
    }

    // The path a click on the row pressed: a file's press, a folder's press and
    // release (folded on the release), or a notebook's fold.
    std::string pressed_at(float top)
    {
        auto messages = click_at(top);
        // A folder's click gives a press as well as its release, so the release is what tells it
        // from a file.
        if (auto presses = of<SidebarMessage::Press>(messages); !presses.empty()) {
            auto on_folder = of<SidebarMessage::ReleaseOnFolder>(messages);
            return (on_folder.empty() ? "" : "folder ") + presses[0].path->string();
        }
        // A notebook's header gives a fold without a press. An empty result means the click gave
        // neither.
        if (auto folds = of<SidebarMessage::ToggleFold>(messages); !folds.empty())
            return "fold " + folds[0].path->string();
        return "";
    }
};

TEST_F(Sidebar, FoldersComeFirstAtTheTopAndKeepTheirOrderInside)
{
    std::vector<std::string> rows;
    // The clicks on the notebook and the folders change no settings, so all seven rows stay in
    // place during the loop.
    for (int i = 0; i < 7; ++i)
        rows.push_back(pressed_at(ROW * static_cast<float>(i)));
    EXPECT_EQ(rows, (std::vector<std::string> { "fold /n", "folder /n/f", "/n/f/b.md", "folder /n/f/g", "/n/f/g/c.md", "/n/a.md", "/n/d.tovra" }));
}

// F2 and the context menu rename; a double click is two presses and nothing more.
TEST_F(Sidebar, AFileRowPressesAndReleasesAndADoubleClickStartsNoRename)
{
    auto messages = click_at(ROW * 5);
    EXPECT_EQ(of<SidebarMessage::Press>(messages).size(), 1u);
    ASSERT_EQ(of<SidebarMessage::ReleaseOnFile>(messages).size(), 1u);
    EXPECT_EQ(*of<SidebarMessage::ReleaseOnFile>(messages)[0].path, "/n/a.md");
    // 12 below the row's top at 124.5 is inside the same row, so this is the second half of a
    // double click.
    sim.click({ 120, ROW * 5 + 12 });
    auto second = sim.take_messages();
    EXPECT_EQ(of<SidebarMessage::Press>(second).size(), 1u);
    EXPECT_TRUE(of<SidebarMessage::StartRename>(second).empty());
}

TEST_F(Sidebar, FoldedFoldersAndNotebooksShowTheirHeaderOnly)
{
    settings.folded.insert("/n/f");
    // Folding /n/f takes away the three rows inside it, and a.md moves up from place 5 to place 2.
    EXPECT_EQ(pressed_at(ROW * 2), "/n/a.md");
    settings.folded.insert("/n");
    EXPECT_EQ(pressed_at(ROW * 1), "");
}

TEST_F(Sidebar, TheRenameFieldEditsTheKeptText)
{
    state.rename = Rename { "/n/a.md", "a", kit::core::Id("rename") };
    sim.click({ 120, ROW * 5 + 12 }); // into the field: no press of the row
    EXPECT_TRUE(of<SidebarMessage::Press>(sim.take_messages()).empty());
    sim.key(test::typed("x"));
    // The message carries the field's text; only the presence of the x is checked, not where the
    // cursor put it.
    auto texts = of<SidebarMessage::RenameText>(sim.take_messages());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].text.find('x'), std::string::npos);
    sim.key(test::named(kit::core::keyboard::Named::Enter));
    EXPECT_EQ(of<SidebarMessage::RenameSubmit>(sim.take_messages()).size(), 1u);
}

TEST_F(Sidebar, ANoteShowsThreeOpenTodosUntilAllAreAsked)
{
    set_file(todos, "/n/a.md", { todo("one", 1), todo("two", 2), todo("three", 3), todo("four", 4) });
    settings.todos_folded = true; // the Todos section's header only
    // Todos header, divider (11), notebook, folder f and its three rows, then a.md.
    float const a = ROW + 11 + ROW * 5;
    EXPECT_EQ(pressed_at(a), "/n/a.md");
    float const show_all = a + ROW + TODO_ROW * 3;
    auto toggles = of<SidebarMessage::ToggleShowAll>(click_at(show_all, TODO_ROW));
    ASSERT_EQ(toggles.size(), 1u);
    EXPECT_EQ(*toggles[0].path, "/n/a.md");

    // The toggle above was only read, so the state is set here as if it had been applied.
    state.show_all.insert("/n/a.md");
    sim.take_messages();
    sim.click({ 120, a + ROW + TODO_ROW * 3 + TODO_ROW / 2 });
    std::vector<std::size_t> opened;
    for (auto& m : sim.take_messages()) {
        if (m.type() == typeid(TodosMessage))
            if (auto* open = std::get_if<TodosMessage::OpenNote>(&std::any_cast<TodosMessage&>(m).value))
                opened.push_back(*open->index);
    }
    EXPECT_EQ(opened, (std::vector<std::size_t> { 3 })); // the fourth todo's row
    EXPECT_EQ(of<SidebarMessage::ToggleShowAll>(click_at(a + ROW + TODO_ROW * 4, TODO_ROW)).size(), 1u);
}

TEST_F(Sidebar, LongNamesAndTodoTextsStayOneLineSoTheRowsBelowKeepTheirPlaces)
{
    std::string const long_name = "/n/A file name far too long to be shown whole in the sidebar of any width.md";
    library = app::indexes::LibraryModel::of({ notebook("/n", { file(long_name), file("/n/z.md") }) });
    // This is a new library object, so clearing the fixture's first one does not cover it.
    library.recent_files.clear();
    set_file(todos, long_name, { todo("a todo whose text runs on and on well past the edge of the sidebar", 1), todo("short", 2) });
    settings.todos_folded = true;
    // Todos header, divider (11), notebook, the long row and its two todo rows.
    float const first = ROW + 11 + ROW;
    EXPECT_EQ(pressed_at(first), long_name);
    EXPECT_EQ(pressed_at(first + ROW + TODO_ROW * 2), "/n/z.md");
}

namespace {

std::size_t tree_size(kit::Tree const& tree)
{
    // Counts the element itself and then everything below it, so an element without children gives
    // 1.
    std::size_t n = 1;
    for (auto const& child : tree.children)
        n += tree_size(child);
    return n;
}

}

TEST_F(Sidebar, InAScrollAreaALargeNotebookMakesOnlyTheRowsNearTheViewAndScrollsToAnyOther)
{
    constexpr int FILES = 3000;
    std::vector<TreeEntry> entries;
    for (int i = 0; i < FILES; ++i)
        entries.push_back(file(fmt::format("/n/{:04}.md", i)));
    library = app::indexes::LibraryModel::of({ notebook("/n", std::move(entries)) });
    library.recent_files.clear();
    // The fixture's own simulator draws the view without a scroll area, so this test needs
    // another.
    kit::Simulator scrolled { [this] {
                                 SidebarContext ctx { state, settings, recent, groups, todos };
                                 ctx.library = &library;
                                 return kit::Element(kit::widget::scrollable(view(ctx)).width(kit::Fill).height(kit::Fill));
                             },
        { 248, 600 }, test::text_theme() };
    // The pointer has to be over the area for the wheel event to reach it.
    scrolled.move_to({ 120, 10 });
    EXPECT_LT(tree_size(scrolled.tree()), 5000u) << "a few blocks of rows, not " << FILES;
    // The notebook's header, then the files: the top of file 2000 comes to the top.
    scrolled.event(kit::core::mouse::WheelScrolled { { kit::core::mouse::ScrollUnit::Pixels, 0, -ROW * 2001 } });
    scrolled.take_messages();
    // 2001 rows, the header and files 0000 to 1999, are scrolled away: 49824.9 pixels. The click
    // at 12.45 is then the middle of file 2000.
    scrolled.click({ 120, ROW / 2 });
    std::vector<std::string> pressed;
    for (auto& m : scrolled.take_messages())
        if (m.type() == typeid(SidebarMessage))
            if (auto* press = std::get_if<SidebarMessage::Press>(&std::any_cast<SidebarMessage&>(m).value))
                pressed.push_back(press->path->string());
    EXPECT_EQ(pressed, std::vector<std::string> { "/n/2000.md" });
    // The bound holds after the scroll too, so the rows passed on the way have not piled up.
    EXPECT_LT(tree_size(scrolled.tree()), 5000u);
}

TEST_F(Sidebar, SearchListsMatchingFilesAlone)
{
    state.query = "  B ";
    // The match takes the first place, without its notebook or folder above it, and the place
    // below is empty.
    EXPECT_EQ(pressed_at(0), "/n/f/b.md");
    EXPECT_EQ(pressed_at(ROW), "");
    // A query of spaces alone is no search, so the tree is back.
    state.query = "   ";
    EXPECT_EQ(pressed_at(0), "fold /n");
}

TEST_F(Sidebar, BeforeTheNotebooksAreReadFavoritesResolveByExtension)
{
    loaded = false;
    settings.favorites = { "/n/x.md" };
    // The section's header takes the first row, so the favourite starts at ROW. Its click gives
    // Open, not the Press of a row in the tree.
    auto opens = of<SidebarMessage::Open>(click_at(ROW));
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(*opens[0].path, "/n/x.md");
    // Once read, a favourite the notebook does not list is gone: the tree begins at the top.
    loaded = true;
    EXPECT_EQ(pressed_at(0), "fold /n");
}

// The tree, Favorites and Recent all take their icons from the scans of the notes.
TEST_F(Sidebar, ANoteShownAsABoardCarriesTheBoardIcon)
{
    auto board = app::indexes::FileScan::of({});
    board.board = true;
    todos.files.insert_or_assign(app::Path("/n/f/b.md"), std::move(board));
    // This note has a scan too, but without the board flag, so its plain icon shows that having a
    // scan is not enough.
    todos.files.insert_or_assign(app::Path("/n/a.md"), app::indexes::FileScan::of({}));
    SidebarContext ctx { state, settings, recent, groups, todos };
    using library::DocumentKind;
    // The doubled slash must still find the scan stored under /n/f/b.md.
    EXPECT_EQ(document_icon(ctx, "/n/f//b.md", DocumentKind::Note), Icon::Board);
    EXPECT_EQ(document_icon(ctx, "/n/a.md", DocumentKind::Note), Icon::Note);
    // The map has no scan at all; its icon follows from the kind passed in.
    EXPECT_EQ(document_icon(ctx, "/n/d.tovra", DocumentKind::Map), Icon::MindMap);
}

}
