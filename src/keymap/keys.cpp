/*
 * Turns a key press into candidate chords and resolves them against a keymap. The chords of one
 * event go, most preferred first, to the resolver, which appends each to the keys waiting in
 * PendingKeys and takes the first that leads anywhere. The caller owns that state and passes the
 * same object for each press and for the timeout, which must carry the generation its press
 * returned. Typed text and map navigation are answered without touching the waiting keys.
 */
#include "keymap/keys.hpp"

#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

namespace keymap::keys {

namespace {

// The one character of a text, or nothing when it holds none or several.
std::optional<char32_t> single_character(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::size_t at = 0;
    char32_t c = unicode::decode_utf8(text, at);
    if (at != text.size())
        return std::nullopt;
    return c;
}

// Modifier keys, media keys and unidentified keys give none.
std::optional<Chord> chord_of_key(kit::core::keyboard::Key const& key, std::uint8_t modifiers)
{
    using Kind = kit::core::keyboard::Key::Kind;
    switch (key.kind) {
    case Kind::Named:
        if (names_key(key.named))
            return Chord::of_key(key.named, modifiers);
        return std::nullopt;
    case Kind::Character:
        if (auto c = single_character(key.character))
            return Chord::of_character(key_character(*c), modifiers);
        return std::nullopt;
    case Kind::Unidentified:
        break;
    }
    return std::nullopt;
}

// Start of the Greek block in Unicode: é (U+00E9) lies below it and gets no fallback, Cyrillic с
// (U+0441) lies above and does.
constexpr char32_t FIRST_NON_LATIN = 0x370;

}

std::vector<Chord> chord_from_event(KeyEvent const& event)
{
    std::vector<Chord> chords;
    auto first = chord_of_key(event.key, event.modifiers);
    if (first)
        chords.push_back(*first);

    // On a US layout Ctrl+Shift+= gives that chord first and then Ctrl with +, so a binding
    // written with the shifted sign matches too. Letters are left out and keep their Shift.
    if (event.modifiers & modifier::SHIFT && event.modified.kind == kit::core::keyboard::Key::Kind::Character) {
        auto c = single_character(event.modified.character);
        if (c && !unicode::is_alphabetic(*c))
            chords.push_back(Chord::of_character(key_character(*c), event.modifiers & ~modifier::SHIFT));
    }

    if (first && !first->named && first->character >= FIRST_NON_LATIN) {
        if (auto latin = kit::core::keyboard::us_character(event.position))
            chords.push_back(Chord::of_character(static_cast<char32_t>(*latin), event.modifiers));
    }
    if (event.clipboard)
        chords.push_back(*event.clipboard);
    return chords;
}

std::optional<std::string> typed_text(std::optional<std::string> const& text, std::uint8_t modifiers)
{
    if (!text || (modifiers & (modifier::CTRL | modifier::ALT)))
        return std::nullopt;
    // Decoding advances `at`; a single control character rejects the whole text.
    for (std::size_t at = 0; at < text->size();) {
        if (unicode::is_control(unicode::decode_utf8(*text, at)))
            return std::nullopt;
    }
    return text;
}

namespace {

std::optional<KeyResolution> continue_with(PendingKeys& pending, Keymap const& keymap, std::span<Chord const> chords,
    ContextSet set, Clock::time_point now)
{
    for (auto const& chord : chords) {
        // Works on a copy, so a candidate that matches nothing leaves the waiting keys unchanged
        // for the next one.
        auto keys = pending.chords;
        keys.push_back(chord);
        auto match = keymap.resolve(keys, set);
        // Tested before the action: keys that have a binding and also begin a longer one wait, and
        // their own action runs on timeout or when the next press breaks off.
        if (match.pending) {
            pending.chords = std::move(keys);
            ++pending.generation;
            KeyResolution result;
            result.pending = true;
            result.generation = pending.generation;
            result.deadline = now + SEQUENCE_TIMEOUT;
            return result;
        }
        if (!match.action.is_none()) {
            pending.chords.clear();
            KeyResolution result;
            result.generation = pending.generation;
            result.second = match.action;
            return result;
        }
    }
    return std::nullopt;
}

}

KeyResolution resolve_pending(PendingKeys& pending, Keymap const& keymap, std::span<Chord const> chords, ContextSet set,
    Clock::time_point now)
{
    if (auto result = continue_with(pending, keymap, chords, set, now))
        return *result;
    KeyResolution result;
    result.generation = pending.generation;
    if (pending.chords.empty())
        return result;

    // This press does not continue the sequence: the keys typed so far run their
    // own binding, and the press goes on afresh after it.
    result.first = keymap.resolve(pending.chords, set).action;
    // Set even when the waiting keys had no action of their own; with them cleared, the same press
    // can be resolved again as a first key.
    result.broke_off = true;
    pending.chords.clear();
    return result;
}

Action expire(PendingKeys& pending, std::uint64_t generation, Keymap const& keymap, ContextSet set)
{
    // The generation alone is not enough, since completing a sequence empties the keys without
    // raising it: the timeout of generation 1 can arrive while the count is still 1 and nothing
    // waits.
    if (generation != pending.generation || pending.chords.empty())
        return Action::none();
    auto action = keymap.resolve(pending.chords, set).action;
    pending.chords.clear();
    return action;
}

std::optional<Direction> navigation_of(Keymap const& keymap, std::span<Chord const> chords)
{
    // The map as it is outside a rename, its node focused.
    auto const map = pane_contexts({ .has_focused_node = true });
    for (auto const& chord : chords) {
        auto action = keymap.resolve(std::span(&chord, 1), map).action;
        if (action.is_navigate())
            return action.direction;
    }
    return std::nullopt;
}

}
