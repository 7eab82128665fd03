/*
 * Drives the due-date menu of a note through messages and checks the text it leaves in the first
 * block. Each test opens a note, puts the caret in it, types there if asked, and opens the menu
 * with a fixed day as today, so the expected dates are constants. Messages then go to the open
 * menu one by one, and the results are read from the view's menu state and from the model.
 */
#include "note/commands.hpp"
#include "note/due_menu.hpp"

#include "pane_driver.hpp"

#include <gtest/gtest.h>

namespace {

using namespace pane;
using note::DueMenuMessage;
using dates::Date;
using namespace std::chrono;

// One month on from this day crosses into 2027, which the test of month stepping relies on.
Date const TODAY { year(2026), December, day(17) };

void due(note::doc::Doc& doc, note::doc::DocView& view, DueMenuMessage m)
{
    NoteMessage n { Tag::DueMenu };
    n.due_menu = std::move(m);
    send(doc, view, std::move(n));
}

// The menu opened at the caret, after `typed` went in there.
test::ShownNote opened(std::string text, std::uint64_t caret, std::string typed = {})
{
    test::ShownNote shown = open(std::move(text), { 0, caret });
    auto& [doc, view] = shown;
    // The text has to go in before the menu opens, since the menu takes the caret that typing
    // leaves behind.
    if (!typed.empty())
        type(doc, view, typed);
    (void)doc.open_due_menu(view, TODAY);
    // A non-fatal check, as gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(view.due_menu);
    return shown;
}

TEST(NoteDueMenu, TakingAnEntryWritesOrReplacesTheToken)
{
    struct Case {
        char const* name;
        std::string note;
        std::uint64_t caret;
        // The fields in order are kind, query text, entry index, date and month step. In the cases
        // below index 0 writes today, 1 tomorrow, and 4 takes the token out.
        std::vector<DueMenuMessage> messages;
        std::string after;
    } const cases[] = {
        { "typed today and a space", "- [ ] call\n", 4, { { DueMenuMessage::Kind::Query, "today " } }, "call @due(2026-12-17) " },
        // At the text's end only a typed space leaves a space after the date.
        { "chosen with Enter at the end", "- [ ] call\n", 4, { { DueMenuMessage::Kind::Query, "tom" }, { DueMenuMessage::Kind::Submit } },
            "call @due(2026-12-18)" },
        { "clicked at the end", "- [ ] call\n", 4, { { DueMenuMessage::Kind::Choose, {}, 1 } }, "call @due(2026-12-18)" },
        { "picked at the end", "- [ ] call\n", 4, { { DueMenuMessage::Kind::Pick, {}, 0, Date { year(2027), January, day(2) } } },
            "call @due(2027-01-02)" },
        { "chosen with Enter before a word", "- [ ] call Ada\n", 5, { { DueMenuMessage::Kind::Query, "tom" }, { DueMenuMessage::Kind::Submit } },
            "call @due(2026-12-18) Ada" },
        { "picked mid-text", "- [ ] call Ada\n", 5, { { DueMenuMessage::Kind::Pick, {}, 0, Date { year(2027), January, day(2) } } }, "call @due(2027-01-02) Ada" },
        { "replaces the one token", "- [ ] call @due(2026-01-01) Ada\n", 0, { { DueMenuMessage::Kind::Query, "tom" }, { DueMenuMessage::Kind::Submit } },
            "call @due(2026-12-18) Ada" },
        { "no date removes it", "- [ ] call @due(2026-01-01) Ada\n", 0, { { DueMenuMessage::Kind::Choose, {}, 4 } }, "call Ada" },
        { "no date takes a tab before it too", "- [ ] call\t@due(2026-01-01)\n", 0, { { DueMenuMessage::Kind::Choose, {}, 4 } }, "call" },
        { "a done token stays", "- [ ] call @done(2026-01-01)\n", 0, { { DueMenuMessage::Kind::Choose, {}, 0 } }, "@due(2026-12-17) call @done(2026-01-01)" },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Caret 4 stands right behind "call", so a space is typed first to set the token off from
        // the word.
        auto [doc, view] = opened(c.note, c.caret, c.caret == 4 ? " " : "");
        for (auto const& m : c.messages)
            due(doc, view, m);
        // A Query can close the menu too: the space after "today" takes the entry without a
        // Submit.
        EXPECT_FALSE(view.due_menu);
        EXPECT_EQ(doc.model.blocks[0]->text, c.after);
        EXPECT_TRUE(view.page_focused);
    }
}

TEST(NoteDueMenu, EntriesMonthsAndEscape)
{
    auto [doc, view] = opened("- [ ] call\n", 4, " ");
    due(doc, view, { DueMenuMessage::Kind::Query, "tom" });
    ASSERT_EQ(view.due_menu->menu.choices.size(), 1u);
    EXPECT_EQ(view.due_menu->menu.choices[0].kind, dates::DueChoiceKind::Tomorrow);
    EXPECT_EQ(view.due_menu->shown_month, (Date { year(2026), December, day(1) }));
    due(doc, view, { DueMenuMessage::Kind::Month, {}, 0, {}, 1 });
    EXPECT_EQ(view.due_menu->shown_month, (Date { year(2027), January, day(1) }));
    // Two months back from January 2027 is November 2026, so steps count from the month shown and
    // not from today.
    due(doc, view, { DueMenuMessage::Kind::Month, {}, 0, {}, -2 });
    EXPECT_EQ(view.due_menu->shown_month, (Date { year(2026), November, day(1) }));
    run(doc, view, note::MenuCode::Dismiss);
    EXPECT_FALSE(view.due_menu);
    // Dismissing writes no date but keeps the typed query in the text, behind its @.
    EXPECT_EQ(doc.model.blocks[0]->text, "call @tom");
}

TEST(NoteDueMenu, TokenText)
{
    EXPECT_EQ(note::due_menu::due_token(Date { year(2025), March, day(7) }), "@due(2025-03-07)");
}

}
