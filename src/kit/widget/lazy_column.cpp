#include "kit/widget/lazy_column.hpp"

#include "kit/children.hpp"
#include "kit/core/operation.hpp"
#include "kit/layout.hpp"
#include "kit/overlay.hpp"
#include "kit/tree.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/space.hpp"

#include <algorithm>
#include <span>

namespace kit::widget {

namespace {

thread_local ScrollWindow const* current_window = nullptr;

struct LazyState {
    // Where the rows start, as last laid out: the blocks to make before the layout.
    float head_height { 0 };
};

}

ScrollWindowScope::ScrollWindowScope(ScrollWindow const& window)
    : m_previous(std::exchange(current_window, &window))
{
}

ScrollWindowScope::~ScrollWindowScope()
{
    current_window = m_previous;
}

ScrollWindow const* scroll_window()
{
    return current_window;
}

LazyColumn::LazyColumn(Element head, std::vector<float> heights, Build build)
    : m_heights(std::move(heights))
    , m_build(std::move(build))
{
    float top = 0;
    for (std::size_t i = 0; i < m_heights.size(); ++i) {
        if (i % BLOCK == 0)
            m_block_tops.push_back(top);
        top += m_heights[i];
    }
    m_block_tops.push_back(top);
    m_children.push_back(std::move(head));
    std::size_t const blocks = m_block_tops.size() - 1;
    for (std::size_t b = 0; b < blocks; ++b)
        m_children.push_back(space(Fill, Length(m_block_tops[b + 1] - m_block_tops[b])));
    m_made.assign(blocks, false);
}

bool LazyColumn::make_blocks(std::optional<float> head_height) const
{
    ScrollWindow const* window = scroll_window();
    if (window)
        window->lazy = true;
    bool changed = false;
    for (std::size_t b = 0; b < m_made.size(); ++b) {
        bool near = true;
        if (window && head_height) {
            // One window's height of rows above and below are made too, so a scroll
            // step shows rows that are there already.
            float const top = *head_height + m_block_tops[b];
            float const bottom = *head_height + m_block_tops[b + 1];
            near = bottom >= window->top - window->height && top <= window->top + 2 * window->height;
        }
        bool const kept = m_kept && *m_kept / BLOCK == b;
        bool const make = near || kept;
        if (make == m_made[b])
            continue;
        changed = true;
        m_made[b] = make;
        if (!make) {
            m_children[b + 1] = space(Fill, Length(m_block_tops[b + 1] - m_block_tops[b]));
            continue;
        }
        Column rows;
        for (std::size_t i = b * BLOCK; i < std::min(m_heights.size(), (b + 1) * BLOCK); ++i)
            rows.push_back(m_build(i));
        m_children[b + 1] = std::move(rows).width(Fill);
    }
    return changed;
}

Tag LazyColumn::tag() const
{
    return tag_of<LazyState>();
}

State LazyColumn::state() const
{
    return State::make<LazyState>();
}

std::vector<Tree> LazyColumn::children() const
{
    make_blocks(std::optional<float>(0));
    return children::trees(m_children);
}

void LazyColumn::diff(Tree& tree) const
{
    make_blocks(tree.state_as<LazyState>().head_height);
    tree.diff_children(m_children);
}

layout::Node LazyColumn::layout(Tree& tree, Limits const& limits) const
{
    Limits const open = limits.width(Fill).height(Shrink);
    float const head_height = m_children[0].widget().layout(tree.children[0], Limits({}, { open.max().width, INFINITE })).size.height;
    tree.state_as<LazyState>().head_height = head_height;
    if (make_blocks(head_height))
        tree.diff_children(m_children);
    return layout::flex(layout::Axis::Vertical, limits, Fill, Shrink, {}, 0, Alignment::Start, m_children, tree.children);
}

void LazyColumn::draw(Tree const& tree, Renderer& r, Theme const& theme, Style const& style, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    children::draw(m_children, tree, r, theme, style, layout, cursor, viewport);
}

void LazyColumn::operate(Tree& tree, Layout layout, Operation& op)
{
    children::operate(m_children, tree, layout, op);
}

void LazyColumn::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const& viewport)
{
    children::update(m_children, tree, event, layout, cursor, shell, viewport);
}

Interaction LazyColumn::mouse_interaction(Tree const& tree, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    return children::mouse_interaction(m_children, tree, layout, cursor, viewport);
}

std::unique_ptr<Overlay> LazyColumn::overlay(Tree& tree, Layout layout, Vector translation)
{
    return children::overlay(m_children, tree, layout, translation);
}

}
