// A board read anew from its text (changed outside, reloaded, reverted, merged with
// another pane's save) keeps where it was scrolled; only a column that appeared by an
// edit of the board itself is brought into view.

#include "board_fixture.hpp"
#include "../doc/doc_driver.hpp"

#include <functional>

namespace board_test {

namespace {

// Only the card of column 20 takes the given text, so two results differ in one line and have the
// same columns. Forty columns make the board large enough to be scrolled far.
std::string forty_columns(std::string const& changed_card = "card")
{
    std::string text = FRONT;
    for (int i = 0; i < 40; ++i)
        text += "## Column " + std::to_string(i) + "\n\n- " + (i == 20 ? changed_card : std::string("card")) + "\n\n";
    return text;
}

}

TEST(BoardRebuild, ARebuildFromTheFilesTextKeepsTheScroll)
{
    std::string const changed = forty_columns("card changed outside");
    struct Road {
        char const* name;
        std::function<void(Doc&, DocView&)> rebuild;
    } const roads[] = {
        { "changed outside, read again", [&](Doc& doc, DocView& view) { drive::settle(doc, view, doc.set_text(drive::disk(changed))); } },
        { "reverted to the file", [&](Doc& doc, DocView& view) { drive::settle(doc, view, doc.revert_to(drive::disk(changed))); } },
        { "another pane's save merged", [&](Doc& doc, DocView& view) {
             // The note's present text serves as the one handed to the save, so nothing was typed
             // meanwhile and the merge has only the outside change to bring in.
             auto const base = markdown(doc);
             doc.saving = true;
             drive::settle(doc, view, doc.apply_save_result(doc.revision, SavedNote { doc.disk_stamp, std::nullopt, share(changed), share(base) }));
         } },
        { "its text replaced", [&](Doc& doc, DocView& view) { doc.replace_content(view, changed); } },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        FixedDay day;
        Doc doc = board_of(forty_columns());
        DocView view;
        doc.board->viewport = { 800, 300 };
        // The viewport is set first because the clamp works on the board it is given. The next
        // check makes sure that 4000 was not cut down; the other value may be, so the clamped pair
        // is what gets compared.
        doc.board->scroll = clamp_scroll(*doc.board, { 4000, 40 });
        ASSERT_EQ(doc.board->scroll.first, 4000);
        auto const before = doc.board->scroll;
        road.rebuild(doc, view);
        ASSERT_TRUE(doc.board);
        // Without this, a road that never took in the new text would pass, its scroll being
        // untouched.
        EXPECT_NE(markdown(doc).find("card changed outside"), std::string::npos);
        EXPECT_EQ(doc.board->scroll, before);
    }
}

}
