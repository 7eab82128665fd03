#pragma once

#include "kit/renderer.hpp"

#include <cstdint>
#include <functional>

// The look of a single-line text input by its status, on its own so that style
// functions can be written against it without the input widget itself.
namespace kit::widget::text_input {

struct Status {
    enum class Kind : std::uint8_t {
        Active,
        Hovered,
        Focused,
        Disabled,
    };

    Kind kind { Kind::Active };
    // While focused: the pointer is over the input as well.
    bool hovered { false };

    bool operator==(Status const&) const = default;
};

struct Style {
    Color background { 0, 0, 0, 0 };
    Border border {};
    Color icon {};
    Color placeholder {};
    // The typed text.
    Color value {};
    Color selection {};
};

using StyleFn = std::function<Style(Theme const&, Status)>;

}
