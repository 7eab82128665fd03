/*
 * Settles which of two redraw requests comes first, passes messages through the pushed maps, and
 * shifts a caret into window coordinates.
 */
#include "kit/shell.hpp"

namespace kit {

RedrawRequest RedrawRequest::earliest(RedrawRequest other) const
{
    if (kind == Kind::NextFrame || other.kind == Kind::Wait)
        return *this;
    if (other.kind == Kind::NextFrame || kind == Kind::Wait)
        return other;
    // Both are At here, so both instants count.
    return at <= other.at ? *this : other;
}

void Shell::publish(AnyMessage message)
{
    // The innermost map is pushed last and applies first.
    for (auto it = m_maps.rbegin(); it != m_maps.rend(); ++it)
        message = (**it)(std::move(message));
    m_messages->push_back(std::move(message));
}

void Shell::request_input_method(InputMethod method)
{
    if (m_input_method)
        return;
    // Nested offsets add up: pushes of 5 and -3 take a caret from x 10 to 12.
    for (Vector const v : m_translations)
        method.caret = method.caret.translated(v);
    m_input_method = std::move(method);
}

}
