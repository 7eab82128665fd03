/*
 * Keeps whole states on two stacks: undo and redo each pop one and push the current state on the
 * other, while a new edit empties the redo stack.
 */
#include "kit/widget/field_history.hpp"

namespace kit::widget {

void FieldHistory::record(State before, std::size_t caret_after, bool typed)
{
    // Typing at caret 0 leaves it at 1; the next character starts from 1 and joins, so the older
    // state stays the one to return to.
    bool const joins = typed && m_typed_until && before.cursor == before.anchor && before.cursor == *m_typed_until;
    m_typed_until = typed ? std::optional(caret_after) : std::nullopt;
    m_redo.clear();
    if (joins)
        return;
    if (m_undo.size() >= LIMIT)
        m_undo.erase(m_undo.begin());
    m_undo.push_back(std::move(before));
}

std::optional<FieldHistory::State> FieldHistory::undo(State now)
{
    // Typing after an undo starts a step of its own.
    m_typed_until.reset();
    if (m_undo.empty())
        return std::nullopt;
    State back = std::move(m_undo.back());
    m_undo.pop_back();
    m_redo.push_back(std::move(now));
    return back;
}

std::optional<FieldHistory::State> FieldHistory::redo(State now)
{
    m_typed_until.reset();
    if (m_redo.empty())
        return std::nullopt;
    State again = std::move(m_redo.back());
    m_redo.pop_back();
    m_undo.push_back(std::move(now));
    return again;
}

void FieldHistory::forget()
{
    m_undo.clear();
    m_redo.clear();
    m_typed_until.reset();
}

}
