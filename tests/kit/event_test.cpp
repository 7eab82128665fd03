/*
 * Runs two tables of cases, one for mouse presses and one for keyboard presses, through the
 * classifying functions of the core library. A mouse case is a sequence: each press is turned into
 * a Click that is handed to the next call, so the kind depends on the chain and the order matters.
 * A keyboard case is a single press with its modifier bits, and the answer is compared with an
 * optional clipboard key. Both loops name the running case in the trace, so a failure can be tied
 * to its row.
 */
#include "kit/core/event.hpp"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using kit::core::mouse::Button;
using kit::core::mouse::Click;
using Kind = kit::core::mouse::Click::Kind;

TEST(KitClick, ClassifiesConsecutivePresses)
{
    // A fixed start instead of the current time: the times used are sums of the table's gaps, so
    // no result depends on how fast the test runs.
    kit::core::Instant const t0 {};
    struct Press {
        kit::core::Point at;
        Button button;
        // Since the press before.
        std::chrono::milliseconds after;
        Kind expected;
    };
    struct Case {
        char const* name;
        std::vector<Press> presses;
    };
    // The limits on both sides of each rule are covered: 300 ms still counts and 301 ms does not.
    // Distance is measured in a straight line, since (3, 5) is about 5.83 px away and counts,
    // while adding the two axes would give 8.
    std::vector<Case> const cases = {
        { "single", { { { 10, 10 }, Button::Left, 0ms, Kind::Single } } },
        { "double then triple then double again",
            { { { 10, 10 }, Button::Left, 0ms, Kind::Single }, { { 11, 10 }, Button::Left, 100ms, Kind::Double },
                { { 11, 11 }, Button::Left, 200ms, Kind::Triple }, { { 11, 11 }, Button::Left, 300ms, Kind::Double } } },
        { "300 ms apart still counts", { { { 0, 0 }, Button::Left, 0ms, Kind::Single }, { { 0, 0 }, Button::Left, 300ms, Kind::Double } } },
        { "301 ms apart starts over", { { { 0, 0 }, Button::Left, 0ms, Kind::Single }, { { 0, 0 }, Button::Left, 301ms, Kind::Single } } },
        { "6 px away starts over", { { { 0, 0 }, Button::Left, 0ms, Kind::Single }, { { 6, 0 }, Button::Left, 10ms, Kind::Single } } },
        { "just under 6 px counts", { { { 0, 0 }, Button::Left, 0ms, Kind::Single }, { { 3, 5 }, Button::Left, 10ms, Kind::Double } } },
        { "another button starts over", { { { 0, 0 }, Button::Left, 0ms, Kind::Single }, { { 0, 0 }, Button::Right, 10ms, Kind::Single } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the case loop, so every case starts with no earlier click and its first
        // press is Single.
        std::optional<Click> previous;
        kit::core::Instant time = t0;
        for (auto const& p : c.presses) {
            // The gaps add up. In the double, triple, double case the presses fall at 0, 100, 300
            // and 600 ms, so the last one is 600 ms after the first and still counts, because the
            // limit applies to the gap between neighbours.
            time += p.after;
            Click const click = Click::next(p.at, p.button, time, previous);
            EXPECT_EQ(click.kind, p.expected);
            // Without this step each press would look like the first one. The whole click is kept,
            // as the next call needs its place, button, time and kind.
            previous = click;
        }
    }
}

// Which presses are the clipboard's keys: Ctrl with X, C or V (not AltGr, which comes as
// Ctrl+Alt), and the desktop's Shift+Delete, Ctrl+Insert and Shift+Insert.
TEST(KitKeyboard, ClipboardKeys)
{
    namespace kb = kit::core::keyboard;
    using C = kb::ClipboardKey;
    auto press = [](kb::Key key, std::uint32_t modifiers) {
        kb::KeyPressed p;
        // Both keys get the same value, so the Ctrl+Shift+V row carries a capital "V" even as the
        // plain key and clipboard_key must accept it.
        p.key = p.modified_key = std::move(key);
        p.modifiers.bits = modifiers;
        return p;
    };
    struct Case {
        char const* name;
        kb::KeyPressed press;
        // Empty means the press is not a clipboard key.
        std::optional<C> key;
    };
    std::uint32_t const ctrl = kb::Modifiers::CTRL, shift = kb::Modifiers::SHIFT, alt = kb::Modifiers::ALT;
    Case const cases[] = {
        { "Ctrl+X", press(kb::Key::of(std::string("x")), ctrl), C::Cut },
        { "Ctrl+C", press(kb::Key::of(std::string("c")), ctrl), C::Copy },
        { "Ctrl+V", press(kb::Key::of(std::string("v")), ctrl), C::Paste },
        { "Ctrl+Shift+V", press(kb::Key::of(std::string("V")), ctrl | shift), C::Paste },
        { "AltGr+V", press(kb::Key::of(std::string("v")), ctrl | alt), std::nullopt },
        { "Shift+Delete", press(kb::Key::of(kb::Named::Delete), shift), C::Cut },
        { "Ctrl+Insert", press(kb::Key::of(kb::Named::Insert), ctrl), C::Copy },
        { "Shift+Insert", press(kb::Key::of(kb::Named::Insert), shift), C::Paste },
        { "Delete", press(kb::Key::of(kb::Named::Delete), 0), std::nullopt },
        { "Insert", press(kb::Key::of(kb::Named::Insert), 0), std::nullopt },
        { "Ctrl+Shift+Insert", press(kb::Key::of(kb::Named::Insert), ctrl | shift), std::nullopt },
        { "Ctrl+Shift+Delete", press(kb::Key::of(kb::Named::Delete), ctrl | shift), std::nullopt },
        { "Alt+Shift+Insert", press(kb::Key::of(kb::Named::Insert), alt | shift), std::nullopt },
        { "Ctrl+Z", press(kb::Key::of(std::string("z")), ctrl), std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // An exact match on modifiers matters for the named keys: Shift+Insert pastes, while
        // Ctrl+Shift+Insert and Alt+Shift+Insert give nothing.
        EXPECT_EQ(kb::clipboard_key(c.press.key, c.press.modifiers), c.key);
    }
}
