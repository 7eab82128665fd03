/*
 * Follows a key press from the toolkit's event to the action it runs. An event becomes an ordered
 * list of candidate chords, resolve_pending looks them up together with the keys typed so far, and
 * expire runs what is left when no further key comes in time. PendingKeys carries the state
 * between these calls, so the steps inside a test depend on those before them. Other tests cover
 * which text counts as typed and how arrow keys are read while a map node is renamed.
 */
#include "keymap/keys.hpp"
#include "keymap/kit_event.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace keymap;
using namespace keymap::keys;
using command::Command;
using command::Direction;
using command::Kind;
using kit::core::keyboard::Code;
using kit::core::keyboard::digit_code;
using kit::core::keyboard::function_key;
using kit::core::keyboard::Key;
using kit::core::keyboard::letter_code;
using kit::core::keyboard::Named;

namespace {

// The parse result is dereferenced unchecked, so the text has to be a valid single chord.
Chord chord(std::string_view text) { return *parse_chord(text); }

Action named(std::string_view name) { return *Action::from_name(name); }

file::Section global(std::vector<file::Entry> entries) { return { std::nullopt, std::move(entries) }; }

// A fixed time instead of the real clock, so that deadlines compare exactly and no test has to
// wait.
Clock::time_point const NOW = Clock::time_point {} + std::chrono::hours(1);

}

TEST(KeymapKeysResolvePending, SequenceAndItsPrefix)
{
    // g alone runs save; g g runs open.
    auto keymap = build({ global({ { "g", "save" }, { "g g", "open" } }) });
    ContextSet set {};
    PendingKeys pending;
    auto g = chord("g");

    // g has its own binding, but g g could still follow, so the press waits and neither action is
    // set yet.
    auto first = resolve_pending(pending, keymap, std::span(&g, 1), set, NOW);
    EXPECT_TRUE(first.pending);
    EXPECT_EQ(first.generation, 1u);
    EXPECT_EQ(first.deadline, NOW + SEQUENCE_TIMEOUT);
    EXPECT_TRUE(first.first.is_none());
    EXPECT_TRUE(first.second.is_none());
    EXPECT_EQ(pending.chords, Keystrokes { g });

    // The chords are now g g, which nothing longer continues. A completed match comes back in
    // `second`, while `first` holds the binding of a sequence that was broken off.
    auto second = resolve_pending(pending, keymap, std::span(&g, 1), set, NOW);
    EXPECT_FALSE(second.pending);
    EXPECT_TRUE(second.first.is_none());
    EXPECT_EQ(second.second, named("open"));
    EXPECT_TRUE(pending.chords.empty());

    // g then h: g runs its own binding first; h is left to go on as a press of its own
    // after it, where g's binding led.
    (void)resolve_pending(pending, keymap, std::span(&g, 1), set, NOW);
    // The defaults bind ctrl-s, so the empty `second` below shows that the breaking press is not
    // resolved in the same call. The caller learns from broke_off that the press is still to be
    // handled.
    auto h = chord("ctrl-s");
    auto other = resolve_pending(pending, keymap, std::span(&h, 1), set, NOW);
    EXPECT_FALSE(other.pending);
    EXPECT_TRUE(other.broke_off);
    EXPECT_EQ(other.first, named("save"));
    EXPECT_TRUE(other.second.is_none());
    EXPECT_TRUE(pending.chords.empty());
    // A press that continues or ends the sequence does not break it off.
    EXPECT_FALSE(first.broke_off);
    EXPECT_FALSE(second.broke_off);

    // g then a key bound to nothing: only g's own binding runs.
    (void)resolve_pending(pending, keymap, std::span(&g, 1), set, NOW);
    auto q = chord("q");
    auto unbound = resolve_pending(pending, keymap, std::span(&q, 1), set, NOW);
    EXPECT_EQ(unbound.first, named("save"));
    EXPECT_TRUE(unbound.second.is_none());
    EXPECT_FALSE(unbound.pending);

    // A press that gives no chord ends the sequence, which runs its own binding.
    (void)resolve_pending(pending, keymap, std::span(&g, 1), set, NOW);
    auto no_chords = resolve_pending(pending, keymap, {}, set, NOW);
    EXPECT_EQ(no_chords.first, named("save"));
    EXPECT_TRUE(pending.chords.empty());
}

TEST(KeymapKeysResolvePending, TimeoutRunsTheLastGenerationOnly)
{
    // Only `x y z` starts with x, so x and x y wait without having an action of their own.
    auto keymap = build({ global({ { "g", "save" }, { "g g", "open" }, { "x y z", "quit" } }) });
    ContextSet set {};
    PendingKeys pending;
    auto g = chord("g");
    auto started = resolve_pending(pending, keymap, std::span(&g, 1), set, NOW);
    // The generation ties a timeout to the press that started it. The first sequence gets 1, so
    // this passes 0, like a timer left from an earlier press: it runs nothing and leaves g
    // waiting.
    EXPECT_TRUE(expire(pending, started.generation - 1, keymap, set).is_none());
    EXPECT_FALSE(pending.chords.empty());
    EXPECT_EQ(expire(pending, started.generation, keymap, set), named("save"));
    EXPECT_TRUE(pending.chords.empty());
    // A timeout after the sequence ended does nothing.
    EXPECT_TRUE(expire(pending, started.generation, keymap, set).is_none());

    // A sequence that grows raises the generation each time; x y alone runs nothing.
    auto x = chord("x");
    auto y = chord("y");
    auto z = chord("z");
    auto one = resolve_pending(pending, keymap, std::span(&x, 1), set, NOW);
    auto two = resolve_pending(pending, keymap, std::span(&y, 1), set, NOW);
    EXPECT_TRUE(two.pending);
    EXPECT_EQ(two.generation, one.generation + 1);
    // The timer of x arrives after y has renewed the wait, so it must neither run anything nor
    // clear the two chords.
    EXPECT_TRUE(expire(pending, one.generation, keymap, set).is_none());
    EXPECT_EQ(pending.chords.size(), 2u);
    auto done = resolve_pending(pending, keymap, std::span(&z, 1), set, NOW);
    EXPECT_EQ(done.second, named("quit"));
    EXPECT_TRUE(expire(pending, two.generation, keymap, set).is_none());
}

TEST(KeymapKeysResolvePending, CandidateChordsInOrder)
{
    // Ctrl+Shift+= offers ctrl-shift-= first, then ctrl-+.
    auto keymap = build({});
    PendingKeys pending;
    // The order is the priority. By default ctrl-shift-= has no binding, so ctrl-+ gives zoom-in;
    // once a user binds ctrl-shift-=, it is found first and save runs.
    std::vector<Chord> chords = { chord("ctrl-shift-="), chord("ctrl-+") };
    auto result = resolve_pending(pending, keymap, chords, ContextSet {}, NOW);
    EXPECT_EQ(result.second, named("zoom-in"));

    auto own = build({ global({ { "ctrl-shift-=", "save" } }) });
    EXPECT_EQ(resolve_pending(pending, own, chords, ContextSet {}, NOW).second, named("save"));
}

// A match reports two separate things: whether a longer row could still follow, and the exact
// binding. With `ctrl-k ctrl-k` bound, ctrl-k gives pending together with link, the action that is
// left to run if no second key comes.
TEST(KeymapResolve, ContinuingBindings)
{
    struct Case {
        std::string_view name;
        std::vector<file::Section> sections;
        std::string_view typed;
        bool pending;
        std::string_view action;
    };
    // A continuation counts only while it would still run something. A later null on `ctrl-q q`
    // ends the wait for ctrl-q, unless another row such as `ctrl-q w` remains.
    Case const cases[] = {
        { "a sequence makes its first key pending", { global({ { "ctrl-q q", "open" } }) }, "ctrl-q", true, "" },
        { "a null continuation does not", { global({ { "ctrl-q q", std::nullopt } }) }, "ctrl-q", false, "" },
        { "a continuation hidden by a later null does not",
            { global({ { "ctrl-q q", "open" } }), global({ { "ctrl-q q", std::nullopt } }) }, "ctrl-q", false, "" },
        { "another continuation still does",
            { global({ { "ctrl-q w", "save" }, { "ctrl-q q", "open" } }), global({ { "ctrl-q q", std::nullopt } }) }, "ctrl-q",
            true, "" },
        { "pending wins over the exact binding, which is still found",
            { global({ { "ctrl-k ctrl-k", "open" } }) }, "ctrl-k", true, "link" },
        { "a later null exact binding takes the keys away", { global({ { "ctrl-k", std::nullopt } }) }, "ctrl-k", false, "" },
        { "rows whose context does not hold are passed over",
            { { "note", { { "ctrl-q q", "open" } } } }, "ctrl-q", false, "" },
        { "typed keys longer than every binding", {}, "ctrl-s ctrl-s", false, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        auto keymap = build(c.sections);
        auto match = keymap.resolve(*parse_keys(c.typed), ContextSet::of({ Context::Map }));
        EXPECT_EQ(match.pending, c.pending);
        if (c.action.empty()) {
            EXPECT_TRUE(match.action.is_none());
        } else {
            EXPECT_EQ(match.action, named(c.action));
        }
    }
}

// The order of the candidates is compared too. When Shift turns a symbol into another, the second
// chord uses the new symbol and drops Shift: ctrl-shift-= is followed by ctrl-+.
TEST(KeymapKeysChordFromEvent, CandidatesOfAKeyEvent)
{
    using M = std::uint8_t;
    struct Case {
        std::string_view name;
        KeyEvent event;
        std::vector<std::string_view> chords;
    };
    M ctrl = modifier::CTRL;
    M ctrl_shift = modifier::CTRL | modifier::SHIFT;
    // For a non-Latin letter the fallback comes from the key's place, given by its Code, so such a
    // layout still reaches ctrl-c. The two chords of that case look alike but hold different
    // letters. An unknown place adds nothing, and é, being Latin, gets no fallback.
    Case const cases[] = {
        { "a letter", { Key::of("s"), Key::of("s"), letter_code('s'), ctrl, {} }, { "ctrl-s" } },
        { "a capital folds", { Key::of("S"), Key::of("S"), letter_code('s'), ctrl_shift, {} }, { "ctrl-shift-s" } },
        { "a shifted symbol also without shift",
            { Key::of("="), Key::of("+"), Code::Equal, ctrl_shift, {} }, { "ctrl-shift-=", "ctrl-+" } },
        { "a shifted digit", { Key::of("1"), Key::of("!"), digit_code(1), modifier::SHIFT, {} }, { "shift-1", "!" } },
        { "a shifted letter has no second chord",
            { Key::of("é"), Key::of("É"), Code::Unknown, modifier::SHIFT, {} }, { "shift-é" } },
        { "a non-Latin letter and the US letter at its place",
            { Key::of("с"), Key::of("с"), letter_code('c'), ctrl, {} }, { "ctrl-с", "ctrl-c" } },
        { "a non-Latin letter at an unknown place", { Key::of("с"), Key::of("с"), Code::Unknown, ctrl, {} }, { "ctrl-с" } },
        { "a Latin letter gets no third chord", { Key::of("é"), Key::of("é"), letter_code('e'), ctrl, {} }, { "ctrl-é" } },
        { "punctuation at its place", { Key::of("ж"), Key::of("ж"), Code::Semicolon, modifier::ALT, {} }, { "alt-ж", "alt-;" } },
        { "named keys", { Key::of(Named::PageDown), Key::of(Named::PageDown), Code::Unknown, ctrl, {} }, { "ctrl-pagedown" } },
        { "function keys", { Key::of(function_key(3)), Key::of(function_key(3)), Code::Unknown, modifier::SHIFT, {} }, { "shift-f3" } },
        { "F25 gives none", { Key::of(function_key(25)), Key::of(function_key(25)), Code::Unknown, 0, {} }, {} },
        { "modifier keys give none", { Key::of(Named::Control), Key::of(Named::Control), Code::Unknown, ctrl, {} }, {} },
        { "unidentified keys give none", { Key {}, Key {}, Code::Unknown, 0, {} }, {} },
        { "text of two characters gives none", { Key::of("ab"), Key::of("ab"), Code::Unknown, 0, {} }, {} },
        { "the Windows key", { Key::of("k"), Key::of("k"), letter_code('k'), modifier::SUPER, {} }, { "super-k" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        std::vector<Chord> expected;
        for (auto text : c.chords)
            expected.push_back(chord(text));
        EXPECT_EQ(chord_from_event(c.event), expected);
    }
}

// The desktop's other clipboard keys run what Ctrl+X, Ctrl+C and Ctrl+V run, unless
// bound themselves: their Ctrl chord is their last candidate.
TEST(KeymapKeysChordFromEvent, TheOtherClipboardKeysStandForTheirCtrlChords)
{
    namespace kb = kit::core::keyboard;
    struct Case {
        std::string_view name;
        kb::Named key;
        std::uint32_t modifiers;
        std::vector<std::string_view> chords;
    };
    // The Ctrl chord is added only when Shift or Ctrl is held alone; with a second modifier the
    // key keeps just its own chord. Because ctrl-v comes last, a binding of shift-insert itself
    // wins over it.
    Case const cases[] = {
        { "Shift+Insert pastes", kb::Named::Insert, kb::Modifiers::SHIFT, { "shift-insert", "ctrl-v" } },
        { "Ctrl+Insert copies", kb::Named::Insert, kb::Modifiers::CTRL, { "ctrl-insert", "ctrl-c" } },
        { "Shift+Delete cuts", kb::Named::Delete, kb::Modifiers::SHIFT, { "shift-delete", "ctrl-x" } },
        { "Delete alone deletes", kb::Named::Delete, 0, { "delete" } },
        { "Ctrl+Shift+Insert is no clipboard key", kb::Named::Insert, kb::Modifiers::CTRL | kb::Modifiers::SHIFT, { "ctrl-shift-insert" } },
        { "nor Alt+Shift+Insert", kb::Named::Insert, kb::Modifiers::ALT | kb::Modifiers::SHIFT, { "alt-shift-insert" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        // Starts from the toolkit's own press and modifier bits, so key_event_of is covered as
        // well. Both keys are the same because Shift does not turn a named key into another.
        kb::KeyPressed press;
        press.key = press.modified_key = kb::Key::of(c.key);
        press.modifiers.bits = c.modifiers;
        std::vector<Chord> expected;
        for (auto text : c.chords)
            expected.push_back(chord(text));
        EXPECT_EQ(chord_from_event(keymap::keys::key_event_of(press)), expected);
    }
}

// Shift and Super leave the text as typed, while Ctrl and Alt give no text.
TEST(KeymapKeysTypedText, OnlyPlainText)
{
    EXPECT_EQ(typed_text(std::string("a"), 0), "a");
    EXPECT_EQ(typed_text(std::string("A"), modifier::SHIFT), "A");
    EXPECT_EQ(typed_text(std::string(""), 0), "");
    EXPECT_EQ(typed_text(std::string("ü"), modifier::SUPER), "ü");
    EXPECT_FALSE(typed_text(std::nullopt, 0));
    EXPECT_FALSE(typed_text(std::string("a"), modifier::CTRL));
    EXPECT_FALSE(typed_text(std::string("a"), modifier::ALT));
    // Control characters are refused, also beyond ASCII, as U+0085 shows. One of them rejects the
    // whole text, even after an ordinary letter.
    EXPECT_FALSE(typed_text(std::string("\t"), 0));
    EXPECT_FALSE(typed_text(std::string("\x7f"), 0));
    EXPECT_FALSE(typed_text(std::string("a\u0085"), 0));
}

// The default arrow rows need `map && !editing`, which does not hold during a rename.
// navigation_of takes no context set and still finds them.
TEST(KeymapKeysNavigation, ArrowsOfAMapWhileRenaming)
{
    auto keymap = build({});
    std::vector<Chord> up = { chord("up") };
    EXPECT_EQ(navigation_of(keymap, up), Direction::Up);
    // x is not bound, so the next candidate decides.
    std::vector<Chord> other = { chord("x"), chord("left") };
    EXPECT_EQ(navigation_of(keymap, other), Direction::Left);
    std::vector<Chord> enter = { chord("enter") };
    EXPECT_FALSE(navigation_of(keymap, enter));

    // The direction comes from the action and not from the key, so a user's k for navigate-up
    // counts like the arrow.
    auto vim = build({ { "map", { { "k", "navigate-up" } } } });
    std::vector<Chord> k = { chord("k") };
    EXPECT_EQ(navigation_of(vim, k), Direction::Up);
}
