#include "app/keys/recording.hpp"

#include "app/state/app.hpp"
#include "keymap/context.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace app::keys {

namespace {

// Whether a binding of the context can be in force where the binding holds: in some
// pane both hold. A context without text holds everywhere; one that does not parse
// holds nowhere.
bool overlaps(keymap::Binding const& binding, std::optional<std::string> const& context)
{
    std::optional<keymap::ContextExpr> expr;
    if (context) {
        auto parsed = keymap::ContextExpr::parse(*context);
        if (!parsed)
            return false;
        expr = std::move(*parsed);
    }
    auto const sets = keymap::pane_context_sets();
    return std::any_of(sets.begin(), sets.end(), [&](keymap::ContextSet set) { return binding.holds_in(set) && (!expr || expr->eval(set)); });
}

std::optional<std::string> context_of_new_binding(keymap::Keymap const& keymap, KeyRecording const& recording)
{
    if (recording.replacing)
        return recording.replacing->context;
    auto defaults = keymap.default_bindings_of(recording.action);
    if (defaults.empty())
        return std::nullopt;
    return defaults.front().context;
}

// The context that keeps a key that types or edits from the places where text is
// typed: the given one, when it never holds there, else joined with !typing.
std::string away_from_typing(std::optional<std::string> const& context)
{
    if (!context)
        return "!typing";
    auto const parsed = keymap::ContextExpr::parse(*context);
    if (parsed && !keymap::holds_where_typing(*parsed))
        return *context;
    if (context->find("||") != std::string::npos)
        return "(" + *context + ") && !typing";
    return *context + " && !typing";
}

}

bool focused_pane_is_shortcuts(App const& app, WindowId window)
{
    auto address = app.focused_pane(window);
    auto const* pane = address ? app.pane(*address) : nullptr;
    return pane && pane->view && pane->view->kind == PaneView::Kind::KeyboardShortcuts;
}

std::optional<std::string> conflict_text(keymap::Keymap const& keymap, keymap::Chord chord, keymap::Action action,
    std::optional<std::string> const& context)
{
    auto const& rows = keymap.bindings();
    for (auto row : keymap.rows_for_chord(chord)) {
        auto const& binding = rows[row];
        if (keymap.is_shadowed(row) || binding.keys.size() != 1 || binding.action.is_none() || binding.action == action)
            continue;
        if (!overlaps(binding, context))
            continue;
        return fmt::format("{} also runs {}.", keymap::display_chord(chord), ::command::action_title(binding.action));
    }
    return std::nullopt;
}

std::optional<Task> record_key(App& app, WindowId window, bool escape, std::span<keymap::Chord const> chords)
{
    auto& state = app.keys.shortcuts;
    if (!state.recording || !focused_pane_is_shortcuts(app, window))
        return std::nullopt;
    if (escape) {
        state.recording.reset();
        return Task::none();
    }
    if (chords.empty())
        return Task::none();
    auto recording = std::move(*state.recording);
    state.recording.reset();
    // Recorded bindings are one chord long.
    auto const chord = chords.front();
    auto const installed = keymap::current();
    auto context = context_of_new_binding(*installed, recording);
    // A bare typing or editing key bound everywhere would take its letter, its
    // Backspace or its arrow from every note and every name being typed; it is bound
    // where no text is typed instead, and says so.
    std::optional<std::string> typing_note;
    if (keymap::is_text_key(chord)) {
        auto kept = away_from_typing(context);
        if (kept != context)
            typing_note = fmt::format("{} runs {} where no text is being typed.", keymap::display_chord(chord), ::command::action_title(recording.action));
        context = std::move(kept);
    }
    auto conflict = conflict_text(*installed, chord, recording.action, context);
    if (typing_note && conflict)
        typing_note = *typing_note + " " + *conflict;
    state.notice = ShortcutNotice { recording.action, typing_note ? typing_note : conflict };

    auto const& replacing = recording.replacing;
    if (replacing && replacing->keys.size() == 1 && replacing->keys.front() == chord)
        return Task::none();
    // A keymap.json that could not be read is never written over.
    if (!installed->accepts_edits() || recording.action.is_none())
        return Task::none();
    auto sections = installed->user_sections();
    if (replacing)
        keymap::apply_edit(*replacing, sections);
    keymap::set_keys(sections, context, keymap::format_chord(chord), std::string(recording.action.name()));
    return install_and_save(app, std::move(sections));
}

}
