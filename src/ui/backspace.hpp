#pragma once

#include "kit/widget/wrapper.hpp"

namespace ui {

// Around a text input: while enabled, Backspace pressed in the focused input becomes
// `message` instead of reaching the input. Every other event goes to the input.
class Backspace final : public kit::widget::Wrapper {
public:
    Backspace(kit::Element input, kit::AnyMessage message, bool enabled)
        : Wrapper(std::move(input))
        , m_message(std::move(message))
        , m_enabled(enabled)
    {
    }

    void update(kit::Tree&, kit::Event const&, kit::Layout, kit::Cursor, kit::Shell&, kit::Rectangle const&) override;

private:
    kit::AnyMessage m_message;
    bool m_enabled;
};

}
