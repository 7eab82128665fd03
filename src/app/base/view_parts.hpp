#pragma once

// Small pieces the window views share: palette colours, messages as the toolkit
// carries them, and the interface font at a weight.

#include "app/base/message.hpp"
#include "kit/element.hpp"
#include "kit/theme.hpp"
#include "text/font.hpp"
#include "theme/theme.hpp"

namespace app::view_parts {

using theme::ColorRole;

using theme::role;

inline kit::AnyMessage message(Message m)
{
    return kit::AnyMessage(std::move(m));
}

inline text::FontDescriptor inter(std::uint16_t weight)
{
    text::FontDescriptor font;
    font.weight = weight;
    return font;
}

}
