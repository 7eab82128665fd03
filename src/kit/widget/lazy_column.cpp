/*
 * Shows a long list of rows under a head while building only the blocks of rows near the scroll
 * window. Heights given up front tell where each block lies, and spacers stand in for the blocks
 * not built. A scroll container announces its window through ScrollWindowScope, and make_blocks
 * reads it to choose the blocks. Since that changes the list of children, the tree keeps the keys
 * of its present children, and each change must be followed by a keyed diff before the children
 * are used with the tree.
 */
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
#include <unordered_map>

namespace kit::widget {

namespace {

// Borrowed from the innermost live scope on this thread; null means no window.
thread_local ScrollWindow const* current_window = nullptr;

struct LazyState {
    // Where the rows start, as last laid out: the blocks to make before the layout.
    float head_height { 0 };
    // Of the tree's children.
    std::vector<std::uint64_t> keys;
};

// A made block's key is its number; a run of blocks not made has this bit and its first.
constexpr std::uint64_t RUN = std::uint64_t(1) << 63;
// Has the RUN bit too, but stays apart from real runs, whose first block number never gets that
// high.
constexpr std::uint64_t HEAD = ~std::uint64_t(0);

}

// The window is kept by address and has to outlive the scope. Scopes nest, and each puts back the
// one before it, so they must end in reverse order.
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

// Starts with the head and one spacer for all rows, building none yet. m_block_tops gets the top
// of each block and then the total height: 2 * BLOCK + 1 rows make three blocks and four entries.
// With no rows it holds a single 0 and there is no spacer.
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
    m_keys.push_back(HEAD);
    std::size_t const blocks = m_block_tops.size() - 1;
    if (blocks > 0) {
        m_children.push_back(space(Fill, Length(m_block_tops[blocks])));
        // The run starting at block 0, the same key make_blocks would give it.
        m_keys.push_back(RUN);
    }
    m_made.assign(blocks, false);
}

// Chooses the blocks to build and rebuilds m_children and m_keys to match. Returns true if they
// changed, and the caller must then bring the tree in line. Without a window or a head height
// every block is built.
bool LazyColumn::make_blocks(std::optional<float> head_height) const
{
    ScrollWindow const* window = scroll_window();
    if (window)
        window->lazy = true;
    std::vector<bool> make(m_made.size());
    for (std::size_t b = 0; b < make.size(); ++b) {
        bool near = true;
        if (window && head_height) {
            // One window's height of rows above and below are made too, so a scroll
            // step shows rows that are there already.
            float const top = *head_height + m_block_tops[b];
            float const bottom = *head_height + m_block_tops[b + 1];
            // With the window at 1000 and 400 high, blocks touching 600 to 1800 are made. Both
            // sides count from the top of the column, head included.
            near = bottom >= window->top - window->height && top <= window->top + 2 * window->height;
        }
        // The block holding the row in m_kept is made however far away it is.
        make[b] = near || (m_kept && *m_kept / BLOCK == b);
    }
    if (make == m_made)
        return false;
    // Blocks made before keep their elements.
    std::unordered_map<std::uint64_t, Element> made;
    // Skips the head, which is moved separately below, and the spacers, which are made anew.
    // Blocks no longer wanted go away with the map.
    for (std::size_t i = 1; i < m_children.size(); ++i)
        if (!(m_keys[i] & RUN))
            made.emplace(m_keys[i], std::move(m_children[i]));
    std::vector<Element> children;
    std::vector<std::uint64_t> keys;
    children.push_back(std::move(m_children[0]));
    keys.push_back(HEAD);
    for (std::size_t b = 0; b < make.size();) {
        if (!make[b]) {
            // Neighbouring blocks not made share one spacer. Of five blocks with 1 and 2 made, the
            // keys become HEAD, RUN | 0, 1, 2, RUN | 3. Spacers use the given heights, so built
            // rows must be as tall as those or the rows below shift.
            auto const first = b;
            while (b < make.size() && !make[b])
                ++b;
            children.push_back(space(Fill, Length(m_block_tops[b] - m_block_tops[first])));
            keys.push_back(RUN | first);
            continue;
        }
        if (auto found = made.find(b); found != made.end()) {
            children.push_back(std::move(found->second));
        } else {
            Column rows;
            // The last block may be short, so its end is held to the number of rows.
            for (std::size_t i = b * BLOCK; i < std::min(m_heights.size(), (b + 1) * BLOCK); ++i)
                rows.push_back(m_build(i));
            children.push_back(std::move(rows).width(Fill));
        }
        keys.push_back(b);
        ++b;
    }
    m_children = std::move(children);
    m_keys = std::move(keys);
    m_made = std::move(make);
    return true;
}

Tag LazyColumn::tag() const
{
    return tag_of<LazyState>();
}

State LazyColumn::state() const
{
    // A new tree's children are the blocks made for rows starting at the top.
    make_blocks(std::optional<float>(0));
    return State::make<LazyState>(LazyState { 0, m_keys });
}

std::vector<Tree> LazyColumn::children() const
{
    // The same choice as in state(), so under the same window the trees made here match the keys
    // stored there.
    make_blocks(std::optional<float>(0));
    return children::trees(m_children);
}

void LazyColumn::diff(Tree& tree) const
{
    auto& s = tree.state_as<LazyState>();
    // Uses the head height of the last layout, as the new head has not been measured yet; layout
    // corrects the choice.
    make_blocks(s.head_height);
    tree.diff_children_keyed(s.keys, m_keys, m_children);
    s.keys = m_keys;
}

layout::Node LazyColumn::layout(Tree& tree, Limits const& limits) const
{
    Limits const open = limits.width(Fill).height(Shrink);
    // The head is measured alone first, with no height limit, because its height decides which
    // blocks are near. It stays child 0 whatever blocks are made, so its tree is right even before
    // the diff.
    float const head_height = m_children[0].widget().layout(tree.children[0], Limits({}, { open.max().width, INFINITE })).size.height;
    auto& s = tree.state_as<LazyState>();
    s.head_height = head_height;
    // A changed head height or window can change the blocks since diff, and the tree must follow
    // before flex pairs it with the children.
    if (make_blocks(head_height)) {
        tree.diff_children_keyed(s.keys, m_keys, m_children);
        s.keys = m_keys;
    }
    return layout::flex(layout::Axis::Vertical, limits, Fill, Shrink, {}, 0, Alignment::Start, m_children, tree.children);
}

void LazyColumn::draw(Tree const& tree, Renderer& r, Theme const& theme, Style const& style, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    children::draw(m_children, tree, r, theme, style, layout, cursor, viewport);
}

void LazyColumn::operate(Tree& tree, Layout layout, Operation& op)
{
    // Reaches only the head and rows in built blocks; a row under a spacer has no element to
    // visit.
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
