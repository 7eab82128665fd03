#include "note/commands.hpp"
#include "note/due_menu.hpp"

#include "pane_driver.hpp"

#include <gtest/gtest.h>

namespace {

using namespace pane;
using note::DueMenuMessage;
using dates::Date;
using namespace std::chrono;

Date const TODAY { year(2026), December, day(17) };

void due(note::doc::Doc& doc, DueMenuMessage m)
{
    NoteMessage n { Tag::DueMenu };
    n.due_menu = std::move(m);
    send(doc, std::move(n));
}

// The menu opened at the caret, after `typed` went in there.
note::doc::Doc opened(std::string text, std::uint64_t caret, std::string typed = {})
{
    auto doc = open(std::move(text), { 0, caret });
    if (!typed.empty())
        type(doc, typed);
    (void)doc.open_due_menu(TODAY);
    EXPECT_TRUE(doc.view.due_menu);
    return doc;
}

TEST(NoteDueMenu, TakingAnEntryWritesOrReplacesTheToken)
{
    struct Case {
        char const* name;
        std::string note;
        std::uint64_t caret;
        std::vector<DueMenuMessage> messages;
        std::string after;
    } const cases[] = {
        { "typed today and a space", "- [ ] call\n", 4, { { DueMenuMessage::Kind::Query, "today " } }, "call @due(2026-12-17) " },
        // The space the user would type next, so that the next word stays a word.
        { "chosen with Enter at the end", "- [ ] call\n", 4, { { DueMenuMessage::Kind::Query, "tom" }, { DueMenuMessage::Kind::Submit } },
            "call @due(2026-12-18) " },
        { "picked at the end", "- [ ] call\n", 4, { { DueMenuMessage::Kind::Pick, {}, 0, Date { year(2027), January, day(2) } } },
            "call @due(2027-01-02) " },
        { "picked mid-text", "- [ ] call Ada\n", 5, { { DueMenuMessage::Kind::Pick, {}, 0, Date { year(2027), January, day(2) } } }, "call @due(2027-01-02) Ada" },
        { "replaces the one token", "- [ ] call @due(2026-01-01) Ada\n", 0, { { DueMenuMessage::Kind::Query, "tom" }, { DueMenuMessage::Kind::Submit } },
            "call @due(2026-12-18) Ada" },
        { "no date removes it", "- [ ] call @due(2026-01-01) Ada\n", 0, { { DueMenuMessage::Kind::Choose, {}, 4 } }, "call Ada" },
        { "no date takes a tab before it too", "- [ ] call\t@due(2026-01-01)\n", 0, { { DueMenuMessage::Kind::Choose, {}, 4 } }, "call" },
        { "a done token stays", "- [ ] call @done(2026-01-01)\n", 0, { { DueMenuMessage::Kind::Choose, {}, 0 } }, "@due(2026-12-17) call @done(2026-01-01)" },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = opened(c.note, c.caret, c.caret == 4 ? " " : "");
        for (auto const& m : c.messages)
            due(doc, m);
        EXPECT_FALSE(doc.view.due_menu);
        EXPECT_EQ(doc.model.blocks[0]->text, c.after);
        EXPECT_TRUE(doc.view.page_focused);
    }
}

TEST(NoteDueMenu, EntriesMonthsAndEscape)
{
    auto doc = opened("- [ ] call\n", 4, " ");
    due(doc, { DueMenuMessage::Kind::Query, "tom" });
    ASSERT_EQ(doc.view.due_menu->menu.choices.size(), 1u);
    EXPECT_EQ(doc.view.due_menu->menu.choices[0].kind, dates::DueChoiceKind::Tomorrow);
    EXPECT_EQ(doc.view.due_menu->shown_month, (Date { year(2026), December, day(1) }));
    due(doc, { DueMenuMessage::Kind::Month, {}, 0, {}, 1 });
    EXPECT_EQ(doc.view.due_menu->shown_month, (Date { year(2027), January, day(1) }));
    due(doc, { DueMenuMessage::Kind::Month, {}, 0, {}, -2 });
    EXPECT_EQ(doc.view.due_menu->shown_month, (Date { year(2026), November, day(1) }));
    run(doc, note::MenuCode::Dismiss);
    EXPECT_FALSE(doc.view.due_menu);
    EXPECT_EQ(doc.model.blocks[0]->text, "call @tom");
}

TEST(NoteDueMenu, TokenText)
{
    EXPECT_EQ(note::due_menu::due_token(Date { year(2025), March, day(7) }), "@due(2025-03-07)");
}

}
