#pragma once

#include "kit/widget/wrapper.hpp"

#include <functional>

namespace ui {

// Reports a right-button press inside its child with the pointer's position; the
// press then goes on to the child.
class RightPress final : public kit::widget::Wrapper {
public:
    using OnPress = std::function<kit::AnyMessage(kit::Point)>;

    RightPress(kit::Element content, OnPress on_press)
        : Wrapper(std::move(content))
        , m_on_press(std::move(on_press))
    {
    }

    void update(kit::Tree&, kit::Event const&, kit::Layout, kit::Cursor, kit::Shell&, kit::Rectangle const&) override;

private:
    OnPress m_on_press;
};

}
