// Left and Right, by letter and by word, on every road that moves a caret through text:
// the page, the source view's editor and the one-line field (find bars, pickers, node
// names and card titles are that field). Held down, each arrow walks every line to the
// text's edge, also past lines that read right to left.

#include "kit/core/editor.hpp"
#include "kit/gui.hpp"
#include "kit/simulator.hpp"
#include "kit/text_keys.hpp"
#include "kit/widget/text_input.hpp"
#include "note/page/geometry.hpp"
#include "note/page/page_fixture.hpp"
#include "unicode/bidi.hpp"
#include "unicode/properties.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using kit::core::keyboard::Modifiers;
using kit::core::keyboard::Named;

struct Pos {
    std::size_t line;
    std::size_t column;
    auto operator<=>(Pos const&) const = default;
};

struct Press {
    bool rightward;
    bool by_word;
};

// From `start`, the caret's place after each press until it stops moving.
using Walk = std::function<std::vector<Pos>(std::vector<std::string> const& lines, Pos start, Press)>;

constexpr std::size_t MOST_PRESSES = 80;

std::string joined(std::vector<std::string> const& lines, std::string_view between)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? std::string(between) : "") + lines[i];
    return text;
}

template <typename Step>
std::vector<Pos> walk_by(Pos at, Step step)
{
    std::vector<Pos> seen;
    for (std::size_t i = 0; i < MOST_PRESSES; ++i) {
        Pos const next = step(at);
        if (next == at)
            break;
        seen.push_back(at = next);
    }
    return seen;
}

std::vector<Pos> on_the_page(std::vector<std::string> const& lines, Pos start, Press press)
{
    // Paragraphs, one a line.
    test::LaidPage p(joined(lines, "\n\n") + "\n", 600);
    EXPECT_EQ(p.model.blocks.size(), lines.size());
    using note::page::CaretMove;
    CaretMove const unit = press.by_word ? (press.rightward ? CaretMove::WordRight : CaretMove::WordLeft)
                                         : (press.rightward ? CaretMove::GraphemeRight : CaretMove::GraphemeLeft);
    return walk_by(start, [&](Pos at) {
        auto const to = note::page::move_caret(p.page, p.state, unit, { at.line, at.column }, 0, 400);
        return Pos { to.block, std::size_t(to.offset) };
    });
}

std::vector<Pos> in_the_source_view(std::vector<std::string> const& lines, Pos start, Press press)
{
    using kit::core::editor::Action;
    using kit::core::editor::Motion;
    kit::core::editor::Content content(joined(lines, "\n"));
    content.move_to({ start.line, start.column });
    Motion const motion = press.by_word ? (press.rightward ? Motion::WordRight : Motion::WordLeft) : (press.rightward ? Motion::Right : Motion::Left);
    return walk_by(start, [&](Pos) {
        content.perform(Action::move(motion));
        return Pos { content.cursor().line, content.cursor().column };
    });
}

// The field shows no caret to a test: a letter typed after each press tells where it
// stands, and Backspace takes it out again.
std::vector<Pos> in_a_field(std::vector<std::string> const& lines, Pos start, Press press)
{
    std::string value = lines.front();
    kit::Simulator sim([&] { return kit::widget::text_input("", value).on_input([](std::string s) { return kit::core::AnyMessage(std::move(s)); }); },
        { 300, 40 }, test::text_theme());
    auto key = [&](kit::core::keyboard::KeyPressed k) {
        sim.key(std::move(k));
        for (auto& m : sim.take_messages())
            value = std::any_cast<std::string>(m);
    };
    sim.click({ 150, 15 });
    key(test::named(start.column == 0 ? Named::Home : Named::End));
    return walk_by(start, [&](Pos) {
        key(test::named(press.rightward ? Named::ArrowRight : Named::ArrowLeft, press.by_word ? Modifiers::CTRL : 0));
        key(test::typed("|"));
        Pos const at { 0, value.find('|') };
        key(test::named(Named::Backspace));
        return at;
    });
}

struct Road {
    char const* name;
    Walk walk;
    bool takes_lines;
};

struct ArrowRoads : test::Gui {
    static void SetUpTestSuite()
    {
        test::Gui::SetUpTestSuite();
        theme::CURRENT = 0;
    }
};

}

TEST_F(ArrowRoads, HeldDownEachArrowWalksEveryLineToTheTextsEdge)
{
    // "مرحبا بالعالم abc 123 שלום" and "שלום עולם": lines that read right to left.
    std::string const mixed = "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 abc 123 \u05E9\u05DC\u05D5\u05DD";
    std::string const hebrew = "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD";
    std::vector<std::vector<std::string>> const texts {
        { "Head", mixed, "next line" },
        { mixed, "next line", hebrew },
        { mixed },
        { "abc " + hebrew },
    };
    Road const roads[] {
        { "page", on_the_page, true },
        { "source view", in_the_source_view, true },
        { "one-line field", in_a_field, false },
    };
    for (Road const& road : roads)
        for (auto const& lines : texts) {
            if (lines.size() > 1 && !road.takes_lines)
                continue;
            for (Press const press : { Press { false, false }, Press { false, true }, Press { true, false }, Press { true, true } }) {
                SCOPED_TRACE(::testing::Message() << road.name << ", " << (press.by_word ? "Ctrl+" : "") << (press.rightward ? "Right" : "Left")
                                                  << " over " << joined(lines, " / "));
                // From the edge where the arrow starts on the line at the far end, to the
                // edge it leaves from on the line at the near end.
                std::size_t const first = press.rightward ? 0 : lines.size() - 1;
                std::size_t const last = press.rightward ? lines.size() - 1 : 0;
                Pos const start { first, unicode::arrow_entry(lines[first], press.rightward) };
                Pos const edge { last, unicode::arrow_entry(lines[last], !press.rightward) };
                std::vector<Pos> const seen = road.walk(lines, start, press);
                ASSERT_FALSE(seen.empty());
                EXPECT_EQ(seen.back(), edge) << "stopped at line " << seen.back().line << " column " << seen.back().column;
                std::set<Pos> const distinct(seen.begin(), seen.end());
                EXPECT_EQ(distinct.size(), seen.size()) << "the caret came back to a place";
                std::set<std::size_t> lines_seen { start.line };
                for (Pos const p : seen)
                    lines_seen.insert(p.line);
                EXPECT_EQ(lines_seen.size(), lines.size());
            }
        }
}

// Arrows move in the text's order, the way the line reads: Right goes on to the next
// letter of a line that reads left to right, back to the one before in a line that
// reads right to left, also through a run of the other direction inside the line. One
// rule on every road: each press lands where it lands on the page.
TEST_F(ArrowRoads, EveryRoadStepsInTheLinesReadingOrder)
{
    std::string const mixed = "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 abc 123 \u05E9\u05DC\u05D5\u05DD";
    std::string const latin_first = "ab \u05E9\u05DC\u05D5\u05DD cd";
    Road const roads[] {
        { "page", on_the_page, true },
        { "source view", in_the_source_view, true },
        { "one-line field", in_a_field, false },
    };
    for (std::string const& line : { mixed, latin_first }) {
        bool const right_to_left = unicode::starts_right_to_left(line);
        for (Press const press : { Press { false, false }, Press { false, true }, Press { true, false }, Press { true, true } }) {
            Pos const start { 0, unicode::arrow_entry(line, press.rightward) };
            std::vector<Pos> const on_page = on_the_page({ line }, start, press);
            bool const forward = press.rightward != right_to_left;
            for (std::size_t i = 0; i < on_page.size(); ++i) {
                std::size_t const before = i == 0 ? start.column : on_page[i - 1].column;
                EXPECT_EQ(on_page[i].column > before, forward) << "press " << i + 1 << " over " << line;
            }
            for (Road const& road : roads) {
                SCOPED_TRACE(::testing::Message() << road.name << ", " << (press.by_word ? "Ctrl+" : "") << (press.rightward ? "Right" : "Left")
                                                  << " over " << line);
                EXPECT_EQ(road.walk({ line }, start, press), on_page);
            }
        }
    }
}
