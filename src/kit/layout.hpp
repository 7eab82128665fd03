#pragma once

#include "kit/fwd.hpp"
#include "kit/core/geometry.hpp"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace kit {

inline constexpr float INFINITE = std::numeric_limits<float>::infinity();

// How much of an axis a widget asks for.
struct Length {
    enum class Kind : std::uint8_t {
        Fill,
        FillPortion,
        Shrink,
        Fixed,
    };
    Kind kind { Kind::Shrink };
    float value { 0 };

    constexpr Length() = default;
    constexpr Length(float fixed)
        : kind(Kind::Fixed)
        , value(fixed)
    {
    }
    constexpr Length(Kind k, float v)
        : kind(k)
        , value(v)
    {
    }

    // 0 for Shrink and Fixed; the share of the free space otherwise.
    std::uint16_t fill_factor() const;
    bool operator==(Length const&) const = default;
};

inline constexpr Length Fill { Length::Kind::Fill, 1 };
inline constexpr Length Shrink { Length::Kind::Shrink, 0 };
constexpr Length fill_portion(std::uint16_t n) { return { Length::Kind::FillPortion, static_cast<float>(n) }; }

struct Sizing {
    Length width;
    Length height;
};

enum class Alignment : std::uint8_t {
    Start,
    Center,
    End,
};

// The sizes a parent allows a child. A compressed axis is one the parent shrinks on:
// there a Fill child takes only what its content needs.
class Limits {
public:
    Limits(Size min, Size max)
        : m_min(min)
        , m_max(max)
    {
    }
    static Limits none() { return { {}, { INFINITE, INFINITE } }; }

    Size min() const { return m_min; }
    Size max() const { return m_max; }
    bool compress_width() const { return m_compress_width; }
    bool compress_height() const { return m_compress_height; }

    Limits width(Length) const;
    Limits height(Length) const;
    Limits max_width(float) const;
    Limits min_height(float) const;
    Limits max_height(float) const;
    Limits shrink(Padding) const;
    // The limits children of a box get: no minimum, same maximum and compression.
    Limits loose() const;
    Limits with_compression(bool width, bool height) const;

    // The size a widget of these lengths and that content size takes.
    Size resolve(Length width, Length height, Size intrinsic) const;

private:
    Size m_min;
    Size m_max;
    bool m_compress_width { false };
    bool m_compress_height { false };
};

namespace layout {

// A laid-out widget: its position inside its parent, its size and its children.
struct Node {
    Point position;
    Size size;
    std::vector<Node> children;

    Node() = default;
    explicit Node(Size s)
        : size(s)
    {
    }
    Node(Size s, std::vector<Node> c)
        : size(s)
        , children(std::move(c))
    {
    }

    Node& move_to(Point p)
    {
        position = p;
        return *this;
    }
    // Places the node inside a space of `space` at the given alignment.
    Node& align(Alignment horizontal, Alignment vertical, Size space);
};

enum class Axis : std::uint8_t {
    Horizontal,
    Vertical,
};

// The shared layout of rows and columns: fixed and shrinking children first, then the
// rest of the main axis shared among Fill children by their factors.
Node flex(Axis axis, Limits const& limits, Length width, Length height, Padding padding, float spacing,
    Alignment align_items, std::span<Element const> items, std::span<Tree> trees);

// A box with one child: the child laid out inside the padding, aligned in the box.
Node padded(Limits const& limits, Length width, Length height, Padding padding, Alignment horizontal,
    Alignment vertical, Element const& child, Tree& tree, float max_width = INFINITE, float max_height = INFINITE);

}

// A node with its absolute position, handed to draw, update and the other slots.
class Layout {
public:
    Layout(layout::Node const& node, Vector offset = {})
        : m_node(&node)
        , m_offset(offset)
    {
    }

    Rectangle bounds() const { return { m_node->position.x + m_offset.x, m_node->position.y + m_offset.y, m_node->size.width, m_node->size.height }; }
    std::size_t child_count() const { return m_node->children.size(); }
    Layout child(std::size_t i) const;
    layout::Node const& node() const { return *m_node; }

private:
    layout::Node const* m_node;
    Vector m_offset;
};

}
