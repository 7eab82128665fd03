#pragma once

#include "kit/fwd.hpp"
#include "kit/clipboard.hpp"
#include "kit/core/event.hpp"
#include "kit/core/geometry.hpp"
#include "kit/core/message.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kit {

// What a focused text widget tells the input method for this frame.
struct InputMethod {
    bool enabled { false };
    Rectangle caret {};
    std::string preedit {};
};

// When the window wants its next frame.
struct RedrawRequest {
    enum class Kind : std::uint8_t {
        Wait,
        NextFrame,
        At,
    };
    Kind kind { Kind::Wait };
    Instant at {};

    // The earliest of two requests.
    RedrawRequest earliest(RedrawRequest other) const;
};

// Handed to `update`: messages go out through it, the event is captured on it, and
// redraws and re-layouts are asked for here.
class Shell {
public:
    explicit Shell(std::vector<AnyMessage>& messages, Clipboard& clipboard)
        : m_messages(&messages)
        , m_clipboard(&clipboard)
    {
    }

    // In order; any number per event.
    void publish(AnyMessage message);
    void capture_event() { m_captured = true; }
    bool is_event_captured() const { return m_captured; }
    // Clears the captured flag; a stack passes a fresh flag to every layer.
    bool take_captured() { return std::exchange(m_captured, false); }

    void request_redraw() { m_redraw = m_redraw.earliest({ RedrawRequest::Kind::NextFrame, {} }); }
    void request_redraw_at(Instant at) { m_redraw = m_redraw.earliest({ RedrawRequest::Kind::At, at }); }
    RedrawRequest redraw_request() const { return m_redraw; }

    void invalidate_layout() { m_layout_invalid = true; }
    bool is_layout_invalid() const { return m_layout_invalid; }

    // Reported while handling the frame's redraw event, the caret in the widget's own
    // coordinates. The first report of a frame wins; later widgets can ask whether
    // one came.
    void request_input_method(InputMethod method);
    // Where the widgets updated inside lie on the window, moved by a scrollable's
    // offset: the input method's caret is reported in window coordinates.
    void push_translation(Vector v) { m_translations.push_back(v); }
    void pop_translation() { m_translations.pop_back(); }
    bool has_input_method() const { return m_input_method.has_value(); }
    std::optional<InputMethod> const& input_method() const { return m_input_method; }

    Clipboard& clipboard() { return *m_clipboard; }

    // When the event being handled happened (a fake clock in tests).
    Instant now() const { return m_now; }
    void set_now(Instant now) { m_now = now; }

    // Messages published while a map is pushed go out through it (`Element::map`).
    void push_map(MessageMap const* map) { m_maps.push_back(map); }
    void pop_map() { m_maps.pop_back(); }

private:
    std::vector<AnyMessage>* m_messages;
    Clipboard* m_clipboard;
    std::vector<MessageMap const*> m_maps {};
    std::vector<Vector> m_translations {};
    bool m_captured { false };
    bool m_layout_invalid { false };
    RedrawRequest m_redraw;
    Instant m_now {};
    std::optional<InputMethod> m_input_method {};
};

}
