#pragma once

#include "kit/fwd.hpp"
#include "kit/element.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kit::widget {

// The part of a scroll area's content that shows, in the content's coordinates, while
// the scroll area diffs and lays out its content.
struct ScrollWindow {
    float top { 0 };
    float height { 0 };
    // Set by lazy content: the scroll area lays it out again when its offset moves.
    mutable bool lazy { false };
    // Added to by content whose parts above what shows changed height in this
    // layout: the scroll area moves its offset by as much, so what shows stays put.
    mutable float shift { 0 };
};

// Makes `window` the one lazy content sees until it goes out of scope.
class ScrollWindowScope {
public:
    explicit ScrollWindowScope(ScrollWindow const& window);
    ~ScrollWindowScope();
    ScrollWindowScope(ScrollWindowScope const&) = delete;
    ScrollWindowScope& operator=(ScrollWindowScope const&) = delete;

private:
    ScrollWindow const* m_previous;
};

// The window of the scroll area whose content is being diffed or laid out; none
// outside one. Content that makes only its part near the window sets `lazy`.
ScrollWindow const* scroll_window();

// A column whose many rows are made only near the visible part of the scroll area
// whose content it is (it must sit at the content's top). The head is always there;
// then come rows of the given heights, which must be the heights they lay out to,
// made by `build` in blocks while they are near the visible part, each run of blocks
// between them standing in as one empty space. Outside a scroll area every row is made.
class LazyColumn final : public Widget {
public:
    using Build = std::function<Element(std::size_t)>;

    // Rows per block: a block is made or dropped whole, so the rows keep their places
    // in the tree while the view scrolls within it.
    static constexpr std::size_t BLOCK = 32;

    LazyColumn(Element head, std::vector<float> heights, Build build);

    // A row made wherever it lies, such as one whose field takes the focus.
    LazyColumn keep(std::optional<std::size_t> row) && { return m_kept = row, std::move(*this); }

    Sizing size() const override { return { Fill, Shrink }; }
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
    // Makes the blocks near the window (all of them without one), gives whether any changed.
    bool make_blocks(std::optional<float> head_height) const;

    std::vector<float> m_heights;
    Build m_build;
    std::optional<std::size_t> m_kept;
    std::vector<float> m_block_tops; // from the end of the head
    // The head, then each made block and each run of blocks not made, in order, with
    // their keys: the tree keeps a block's state while the runs around it change.
    mutable std::vector<Element> m_children;
    mutable std::vector<std::uint64_t> m_keys;
    mutable std::vector<bool> m_made;
};

}
