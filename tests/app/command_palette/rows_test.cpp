#include "app/command_palette/model/command_rows.hpp"
#include "keymap/keymap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace app::command_palette;
using ::command::Command;
using ::command::Kind;
using Context = PaletteContext;

namespace {

std::vector<PaletteEntry> rows_for(CommandState const& state)
{
    // Built once and shared by all calls, so the shortcuts in the details come from the same
    // bindings in each test.
    static auto const keymap = keymap::build({});
    std::vector<PaletteEntry> out;
    command_items(state, keymap, out);
    return out;
}

// Returns a pointer into the caller's vector, or null when no title is exactly equal, case
// included. The vector has to outlive the pointer, so a call on a temporary list may only test the
// result for null within the same expression.
PaletteEntry const* find_title(std::vector<PaletteEntry> const& rows, std::string_view title)
{
    auto it = std::find_if(rows.begin(), rows.end(), [&](auto const& e) { return e.title == title; });
    return it == rows.end() ? nullptr : &*it;
}

bool lists(std::vector<PaletteEntry> const& rows, Kind kind)
{
    return std::any_of(rows.begin(), rows.end(), [&](auto const& e) { return std::get<RunCommand>(e.action).command.kind == kind; });
}

CommandState in(Context context)
{
    CommandState state;
    state.context = context;
    return state;
}

}

TEST(PaletteCommandRows, NodeAndConnectionRowsFollowTheSelection)
{
    // The first three flags go into the state and the other five are the rows expected from it.
    // open_linked also stands for RemoveNoteLink and follow for Arrowheads, since those pairs come
    // and go together.
    struct Case {
        bool focused, linked, connections;
        bool link_to_note, connect, new_note, open_linked, follow;
    };
    for (auto c : std::vector<Case> {
             { false, false, false, false, false, false, false, false },
             { true, false, false, true, true, true, false, false },
             { true, true, true, true, true, false, true, true },
             { false, false, true, false, false, false, false, true },
         }) {
        auto state = in(Context::Map);
        state.focused_node = c.focused;
        state.linked_node = c.linked;
        state.connections_apply = c.connections;
        auto const rows = rows_for(state);
        // Message writes bools as words, so a failure in the second case is traced as
        // "truefalsefalse".
        SCOPED_TRACE(testing::Message() << c.focused << c.linked << c.connections);
        EXPECT_EQ(lists(rows, Kind::LinkToNote), c.link_to_note);
        EXPECT_EQ(lists(rows, Kind::Connect), c.connect);
        EXPECT_EQ(lists(rows, Kind::NewNoteFromNode), c.new_note);
        EXPECT_EQ(lists(rows, Kind::OpenLinkedNote), c.open_linked);
        EXPECT_EQ(lists(rows, Kind::RemoveNoteLink), c.open_linked);
        EXPECT_EQ(lists(rows, Kind::FollowConnection), c.follow);
        EXPECT_EQ(lists(rows, Kind::Arrowheads), c.follow);
    }
    auto state = in(Context::Map);
    state.focused_node = true;
    EXPECT_TRUE(find_title(rows_for(state), "Link Node to Note…"));
}

TEST(PaletteCommandRows, ContextRowsComeFirst)
{
    auto const source = rows_for(in(Context::Source));
    // The checks below index up to source[4] and operator[] does not check bounds, so a shorter
    // list has to end the test here.
    ASSERT_GE(source.size(), 5u);
    EXPECT_EQ(source[0].title, "Hide Markdown Source");
    EXPECT_EQ(std::get<RunCommand>(source[1].action).command.kind, Kind::Find);
    EXPECT_EQ(std::get<RunCommand>(source[2].action).command.kind, Kind::FindNext);
    EXPECT_EQ(std::get<RunCommand>(source[3].action).command.kind, Kind::FindPrevious);
    // Then the general commands in table order, "New…" first.
    EXPECT_EQ(std::get<RunCommand>(source[4].action).command.kind, Kind::NewFile);

    auto const map = rows_for(in(Context::Map));
    EXPECT_EQ(std::get<RunCommand>(map[0].action).command.kind, Kind::Export);
    auto const start = rows_for(in(Context::Start));
    EXPECT_EQ(std::get<RunCommand>(start[0].action).command.kind, Kind::NewFile);
    EXPECT_FALSE(lists(start, Kind::Save));
    EXPECT_TRUE(lists(start, Kind::ToggleGrid));
    EXPECT_FALSE(lists(start, Kind::ToggleReminders));
    EXPECT_FALSE(lists(start, Kind::CommandPalette));
    // Each of these two contexts leaves out the command that would show it.
    EXPECT_FALSE(lists(rows_for(in(Context::Todos)), Kind::ShowTodos));
    EXPECT_FALSE(lists(rows_for(in(Context::Graph)), Kind::ShowGraph));
}

TEST(PaletteCommandRows, FavoritesBoardsAndFamilies)
{
    auto untitled = rows_for(in(Context::Map));
    EXPECT_FALSE(lists(untitled, Kind::ToggleFavorite));
    EXPECT_TRUE(find_title(untitled, "Map Node Shape: Underline"));

    auto favorite = in(Context::Map);
    favorite.favorite = FavoriteState::Favorite;
    favorite.node_shape = ::command::NodeShape::Pill;
    favorite.line_style = ::command::LineStyle::Angled;
    // The theme is given by number, and 3 is the one titled "Ayu Mirage", whose row is expected to
    // read "Current" below.
    favorite.theme = 3;
    auto rows = rows_for(favorite);
    auto const* remove = find_title(rows, "Remove from Favorites");
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->icon, Icon::Unfavorite);
    EXPECT_EQ(find_title(rows, "Map Node Shape: Pill")->detail, "Current");
    EXPECT_EQ(find_title(rows, "Map Node Shape: Square")->detail, "");
    EXPECT_EQ(find_title(rows, "Map Lines: Angled")->detail, "Current");
    EXPECT_EQ(find_title(rows, "Theme: Ayu Mirage")->detail, "Current");
    EXPECT_EQ(find_title(rows, "Theme: Tokyo Night")->detail, "");
    // No font was set above, so this shows that a default value is marked as current too.
    EXPECT_EQ(find_title(rows, "Note Font: Sans")->detail, "Current");
    EXPECT_EQ(find_title(rows, "theme: ayu mirage"), nullptr);
    EXPECT_EQ(find_title(rows, "Theme: Ayu Mirage")->key, "theme: ayu mirage");

    auto note = rows_for(in(Context::Note));
    EXPECT_FALSE(find_title(note, "Map Node Shape: Pill"));
    EXPECT_FALSE(find_title(note, "Map Lines: Curved"));
    EXPECT_TRUE(find_title(note, "Theme: Nord"));

    auto board = rows_for(in(Context::Board));
    auto const* show = find_title(board, "Show as Note");
    ASSERT_TRUE(show);
    EXPECT_EQ(show->icon, Icon::Note);
    EXPECT_EQ(board[0].title, "Rename");
}

TEST(PaletteCommandRows, ShortcutsAreTheDetail)
{
    auto rows = rows_for(in(Context::Map));
    auto save = std::find_if(rows.begin(), rows.end(), [](auto const& e) { return std::get<RunCommand>(e.action).command.kind == Kind::Save; });
    ASSERT_NE(save, rows.end());
    EXPECT_EQ(save->detail, "Ctrl+S");
}

TEST(PaletteTodoAndTagRows, OpenTodosAndTags)
{
    app::indexes::TodoIndex index;
    auto todos = std::make_shared<std::vector<library::todos::Todo>>();
    library::todos::Todo open;
    open.text = "Buy Milk";
    open.text_lower = "buy milk";
    open.index = 2;
    library::todos::Todo done = open;
    done.text = "Done already";
    done.checked = true;
    todos->push_back(done);
    todos->push_back(open);
    index.notes_with_todos.push_back({ "/nb/shopping.md", "Shopping", todos, std::make_shared<std::vector<std::string> const>(), 1 });
    index.tags = std::make_shared<std::vector<std::string> const>(std::vector<std::string> { "work/urgent" });

    std::vector<PaletteEntry> out;
    todo_items(index, out);
    tag_items(index, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].title, "Buy Milk");
    EXPECT_EQ(out[0].key, "buy milk");
    EXPECT_EQ(out[0].detail, "Shopping");
    EXPECT_EQ(std::get<OpenTodo>(out[0].action).index, 2u);
    EXPECT_EQ(out[0].icon, Icon::Todos);
    // U+2068 and U+2069 are Unicode's first strong isolate and pop directional isolate, which keep
    // the tag's text direction from affecting the "#" before it. The key goes without them.
    EXPECT_EQ(out[1].title, "#\u2068work/urgent\u2069");
    EXPECT_EQ(out[1].key, "#work/urgent");
    EXPECT_EQ(out[1].detail, "Tag");
    EXPECT_EQ(std::get<ShowTag>(out[1].action).name, "work/urgent");
}
