#pragma once

#include "kit/fwd.hpp"

#include "base/color.hpp"

#include <memory>
#include <string>

namespace kit {

using Color = base::Color;

// The six colours a theme is made from.
struct BasePalette {
    Color background {};
    Color text {};
    Color primary {};
    Color success {};
    Color warning {};
    Color danger {};
};

// A colour with the text colour readable on it.
struct Pair {
    Color color {};
    Color text {};
};

struct Shades {
    Pair base {};
    Pair weak {};
    Pair strong {};
};

struct BackgroundShades {
    Pair base {};
    Pair weak {};
    Pair strong {};
    Pair strongest {};
};

// Tones the kit derives from the base palette, for widgets that follow the theme.
struct ExtendedPalette {
    BackgroundShades background {};
    Shades primary {};
    Shades secondary {};
    Shades success {};
    Shades warning {};
    Shades danger {};
    bool is_dark { false };

    static ExtendedPalette generate(BasePalette const&);
};

// One theme value for every window: cheap to copy, replaced wholesale on a change.
class Theme {
public:
    Theme(std::string name, BasePalette palette);

    std::string const& name() const { return m_data->name; }
    BasePalette const& palette() const { return m_data->palette; }
    ExtendedPalette const& extended() const { return m_data->extended; }

    bool operator==(Theme const& o) const { return m_data == o.m_data; }

private:
    struct Data {
        std::string name {};
        BasePalette palette;
        ExtendedPalette extended;
    };
    std::shared_ptr<Data const> m_data {};
};

// The inherited style of a subtree: what text takes when it sets no colour.
struct Style {
    Color text_color {};
};

}
