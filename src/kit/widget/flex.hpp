/*
 * Declares the widgets that line up children along one axis, and the helpers that build them.
 * Setters work on temporaries and return the widget by value, so a whole row or column can be
 * written as one chained expression. Row and Column only fill in the fields that Flex lays out and
 * draws from. KeyedColumn stands apart from Flex because it also needs a key for each child and
 * state in the tree.
 */
#pragma once

#include "kit/fwd.hpp"
#include "kit/element.hpp"

#include <vector>

namespace kit::widget {

// What rows and columns share; they differ only in their axis and setters.
class Flex : public Widget {
public:
    Sizing size() const override { return { m_width, m_height }; }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, Style const&, Layout, Cursor, Rectangle const&) const override;
    std::vector<Tree> children() const override;
    void diff(Tree&) const override;
    void operate(Tree&, Layout, Operation&) override;
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;
    std::unique_ptr<Overlay> overlay(Tree&, Layout, Vector) override;

protected:
    // Protected, so a Flex is made only through a derived class, which fixes the axis.
    explicit Flex(layout::Axis axis, std::vector<Element> items)
        : m_axis(axis)
        , m_items(std::move(items))
    {
    }

    layout::Axis m_axis;
    std::vector<Element> m_items;
    // Along the axis, between children.
    float m_spacing { 0 };
    Padding m_padding;
    Length m_width { Shrink };
    Length m_height { Shrink };
    // Across the axis: vertical in a row, horizontal in a column.
    Alignment m_align { Alignment::Start };
};

class Row final : public Flex {
public:
    explicit Row(std::vector<Element> items = {})
        : Flex(layout::Axis::Horizontal, std::move(items))
    {
    }
    // The comma runs the change first and then moves the widget out, so the temporary it was
    // called on is left moved from; go on with the returned one.
    Row push(Element e) && { return m_items.push_back(std::move(e)), std::move(*this); }
    Row spacing(float s) && { return m_spacing = s, std::move(*this); }
    Row padding(Padding p) && { return m_padding = p, std::move(*this); }
    Row width(Length l) && { return m_width = l, std::move(*this); }
    Row height(Length l) && { return m_height = l, std::move(*this); }
    // A row runs horizontally, so its one alignment is the vertical one.
    Row align_y(Alignment a) && { return m_align = a, std::move(*this); }
    // For a named row filled in a loop, where the chained form would need a move at each step.
    void push_back(Element e) { m_items.push_back(std::move(e)); }
};

class Column final : public Flex {
public:
    explicit Column(std::vector<Element> items = {})
        : Flex(layout::Axis::Vertical, std::move(items))
    {
    }
    Column push(Element e) && { return m_items.push_back(std::move(e)), std::move(*this); }
    Column spacing(float s) && { return m_spacing = s, std::move(*this); }
    Column padding(Padding p) && { return m_padding = p, std::move(*this); }
    Column width(Length l) && { return m_width = l, std::move(*this); }
    Column height(Length l) && { return m_height = l, std::move(*this); }
    // The same field as a row's align_y, here read as horizontal.
    Column align_x(Alignment a) && { return m_align = a, std::move(*this); }
    void push_back(Element e) { m_items.push_back(std::move(e)); }
};

// Takes any mix of arguments an Element can be constructed from, and none at all gives an empty
// row.
template<typename... E>
Row row(E&&... items)
{
    // Filled in place because a braced list would copy its elements; the fold over the comma runs
    // left to right, so children keep the order of the arguments.
    std::vector<Element> v;
    v.reserve(sizeof...(E));
    (v.emplace_back(std::forward<E>(items)), ...);
    return Row(std::move(v));
}

// The vertical counterpart of row(), with the first argument at the top.
template<typename... E>
Column column(E&&... items)
{
    std::vector<Element> v;
    v.reserve(sizeof...(E));
    (v.emplace_back(std::forward<E>(items)), ...);
    return Column(std::move(v));
}

// A column whose children keep their state by key, wherever they move.
class KeyedColumn final : public Widget {
public:
    KeyedColumn() = default;
    // Goes through push_back, so both ways of adding a child keep keys and items in step.
    KeyedColumn push(std::uint64_t key, Element e) && { return push_back(key, std::move(e)), std::move(*this); }
    KeyedColumn spacing(float s) && { return m_spacing = s, std::move(*this); }
    KeyedColumn padding(Padding p) && { return m_padding = p, std::move(*this); }
    KeyedColumn width(Length l) && { return m_width = l, std::move(*this); }
    KeyedColumn height(Length l) && { return m_height = l, std::move(*this); }
    KeyedColumn align_x(Alignment a) && { return m_align = a, std::move(*this); }
    void push_back(std::uint64_t key, Element e)
    {
        // Key and item are added together: m_keys[i] must belong to m_items[i], since diff hands
        // both lists over side by side.
        m_keys.push_back(key);
        m_items.push_back(std::move(e));
    }

    Sizing size() const override { return { m_width, m_height }; }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, Style const&, Layout, Cursor, Rectangle const&) const override;
    Tag tag() const override;
    State state() const override;
    std::vector<Tree> children() const override;
    void diff(Tree&) const override;
    void operate(Tree&, Layout, Operation&) override;
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;
    std::unique_ptr<Overlay> overlay(Tree&, Layout, Vector) override;

private:
    // As long as m_items and in the same order; diff copies it into the tree for the next match.
    std::vector<std::uint64_t> m_keys;
    std::vector<Element> m_items;
    float m_spacing { 0 };
    Padding m_padding;
    Length m_width { Shrink };
    Length m_height { Shrink };
    Alignment m_align { Alignment::Start };
};

// Starts empty, as each child has to come with its key through push or push_back.
inline KeyedColumn keyed_column() { return {}; }

}
