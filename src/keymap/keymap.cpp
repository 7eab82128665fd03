/*
 * Builds a keymap from the default and user sections and finds the action that typed chords run.
 * Sections compile into one list of rows, defaults first, and a row's position is its rank: later
 * rows win. `index` then files the rows under their first chord, latest first, and derives the
 * shortcut texts; `resolve` and `is_shadowed` both depend on that descending order. Text that
 * can't be read still gives a keymap of the defaults, with the error kept in it.
 */
#include "keymap/keymap.hpp"

#include "keymap/defaults.hpp"
#include "keymap/shortcut_pool.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace keymap {

namespace {

bool starts_with(Keystrokes const& keys, std::span<Chord const> typed)
{
    return keys.size() >= typed.size() && std::equal(typed.begin(), typed.end(), keys.begin());
}

std::vector<file::Section> read_sections_or_nothing(std::string_view text)
{
    auto read = file::read_sections(text);
    if (!read)
        return {};
    return std::move(read).value();
}

std::vector<file::Section> const& default_sections()
{
    // The built-in text always reads; were it ever broken, no defaults would apply
    // rather than the program failing.
    static std::vector<file::Section> const sections = read_sections_or_nothing(DEFAULT_KEYMAP);
    return sections;
}

}

void compile_sections(std::vector<file::Section> const& sections, bool from_user, std::vector<Binding>& bindings,
    std::vector<std::string>& errors)
{
    for (auto const& section : sections) {
        std::optional<ContextExpr> context;
        if (section.context) {
            auto parsed = ContextExpr::parse(*section.context);
            if (!parsed) {
                errors.push_back(std::move(parsed).error());
                // An unreadable context costs the whole section, with one error for all its
                // entries: kept without it, they would count as bindings that have no context.
                continue;
            }
            context = std::move(parsed).value();
        }
        for (auto const& entry : section.bindings) {
            auto keys = parse_keys(entry.keys);
            if (!keys) {
                errors.push_back(fmt::format("can't read the keys “{}”", entry.keys));
                continue;
            }
            Action action;
            if (entry.action) {
                auto named = Action::from_name(*entry.action);
                if (!named) {
                    errors.push_back(fmt::format("unknown action “{}” for “{}”", *entry.action, entry.keys));
                    continue;
                }
                action = *named;
            }
            // A null entry becomes a row as well, with the action left as default-built, so that
            // it can hide earlier rows for the same keys.
            bindings.push_back({ section.context, context, action, std::move(*keys), from_user });
        }
    }
}

Keymap build(std::vector<file::Section> user_sections)
{
    Keymap keymap;
    std::vector<std::string> ignored;
    compile_sections(default_sections(), false, keymap.m_bindings, ignored);
    compile_sections(user_sections, true, keymap.m_bindings, keymap.m_errors);
    // The sections are kept whole, including entries that failed to compile, and are moved only
    // after compiling has read them.
    keymap.m_user_sections = std::move(user_sections);
    keymap.index();
    return keymap;
}

Keymap load(std::optional<std::string_view> text)
{
    if (!text)
        return build({});
    auto read = file::read_sections(*text);
    if (read)
        return build(std::move(read).value());
    auto keymap = build({});
    keymap.m_errors.push_back(std::move(read.error().message));
    keymap.m_unread_said = std::move(read.error().said);
    keymap.m_unreadable = true;
    return keymap;
}

Keymap load(file::Found const& found)
{
    switch (found.state) {
    case file::Found::State::Missing:
        return load(std::nullopt);
    case file::Found::State::Text:
        return load(std::string_view(found.text));
    case file::Found::State::Unreadable:
        break;
    }
    auto keymap = build({});
    keymap.m_errors.push_back(found.text);
    keymap.m_unread_said = found.text;
    keymap.m_unreadable = true;
    return keymap;
}

void Keymap::index()
{
    // The test runs before the decrement, so row 0 is visited and an empty table ends at once.
    // This loop must finish before the next, where `is_shadowed` reads the lists, and `front`
    // needs keys of at least one chord.
    for (std::size_t row = m_bindings.size(); row-- > 0;)
        m_first_key[m_bindings[row].keys.front()].push_back(row);

    for (std::size_t row = m_bindings.size(); row-- > 0;) {
        auto const& binding = m_bindings[row];
        if (binding.action.is_none())
            continue;
        auto name = binding.action.name();
        // The latest row still in effect gives the text. With rows 0 `h` open, 1 `j` open and 2
        // `j` null, all without context, row 2 is skipped, row 1 is shadowed, and open shows `h`.
        if (m_shortcuts.contains(name) || is_shadowed(row))
            continue;
        m_shortcuts.emplace(name, shortcut_pool::intern(display_keys(binding.keys)));
    }
}

std::span<std::size_t const> Keymap::rows_for_chord(Chord const& chord) const
{
    auto found = m_first_key.find(chord);
    if (found == m_first_key.end())
        return {};
    return found->second;
}

bool Keymap::is_shadowed(std::size_t row) const
{
    auto const& binding = m_bindings[row];
    for (auto later : rows_for_chord(binding.keys.front())) {
        // The list descends, so what remains is this row and earlier ones, which cannot shadow it.
        if (later <= row)
            break;
        auto const& other = m_bindings[later];
        if (other.keys != binding.keys)
            continue;
        if (!other.context_text)
            return true;
        // Contexts are compared as written. A later row under a different context doesn't count,
        // since this row may still apply where that one does not.
        if (binding.context_text && *binding.context_text == *other.context_text)
            return true;
    }
    return false;
}

BindingMatch Keymap::resolve(std::span<Chord const> typed, ContextSet set) const
{
    BindingMatch match;
    if (typed.empty())
        return match;
    bool exact_found = false;
    // Longer keystrokes met so far; a null binding among them hides the earlier
    // rows of the same keys.
    std::vector<Keystrokes const*> continuing;
    for (auto row : rows_for_chord(typed.front())) {
        auto const& binding = m_bindings[row];
        if (!binding.holds_in(set) || !starts_with(binding.keys, typed))
            continue;
        if (binding.keys.size() == typed.size()) {
            // The first exact row met is the latest and settles the action, even when it is null;
            // the loop goes on only to learn whether longer keys are pending.
            if (!exact_found)
                match.action = binding.action;
            exact_found = true;
            continue;
        }
        if (match.pending)
            continue;
        bool hidden = std::any_of(continuing.begin(), continuing.end(),
            [&](Keystrokes const* keys) { return *keys == binding.keys; });
        if (hidden)
            continue;
        // Say `cmd-k` is typed, an early row binds `cmd-k cmd-s` and a later one sets it to null.
        // The null row comes first, is noted and leaves `pending` false; the early row is then
        // hidden.
        continuing.push_back(&binding.keys);
        match.pending = !binding.action.is_none();
    }
    return match;
}

std::vector<DefaultBinding> Keymap::default_bindings_of(Action action) const
{
    std::vector<DefaultBinding> found;
    // Without this, null rows among the defaults would match and be returned as bindings.
    if (action.is_none())
        return found;
    for (auto const& binding : m_bindings)
        if (!binding.from_user && binding.action == action)
            found.push_back({ binding.context_text, format_keys(binding.keys) });
    return found;
}

std::string_view Keymap::shortcut_text(Action action) const
{
    if (action.is_none())
        return {};
    auto found = m_shortcuts.find(action.name());
    return found == m_shortcuts.end() ? std::string_view {} : found->second;
}

}
