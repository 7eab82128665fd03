/*
 * Block keeps nothing that changes in itself: its counters live in the widget tree, where a test
 * can read them after the view has been rebuilt. Drawing, presses and the hand each judge the
 * cursor they are passed, so a wrapper that withholds it also withholds the hover.
 */
#pragma once

// A child for the wrapper tests: a box of fixed size, drawn in its colour, or green
// while the cursor it is handed lies over it; it reports presses over it and asks
// for a pointing hand there.

#include "kit/renderer.hpp"
#include "kit/shell.hpp"
#include "kit/widget.hpp"

namespace test {

// Carries the block's own colour, so that a test with several can tell which was pressed.
struct BlockPressed {
    kit::Point at;
    kit::Color color;
};

struct BlockState {
    // Counts whatever reaches update(), frames included.
    int events { 0 };
    int presses { 0 };
};

inline kit::Color const RED { 1, 0, 0, 1 };
inline kit::Color const GREEN { 0, 1, 0, 1 };
inline kit::Color const BLUE { 0, 0, 1, 1 };

struct Block final : kit::Widget {
    kit::Size extent;
    kit::Color color { RED };

    explicit Block(kit::Size e, kit::Color c = RED)
        : extent(e)
        , color(c)
    {
    }

    kit::Sizing size() const override { return { kit::Length(extent.width), kit::Length(extent.height) }; }
    // Ignores the limits, so the box keeps its extent even where less room is offered.
    kit::layout::Node layout(kit::Tree&, kit::Limits const&) const override { return kit::layout::Node(extent); }
    void draw(kit::Tree const&, kit::Renderer& r, kit::Theme const&, kit::Style const&, kit::Layout l, kit::Cursor c,
        kit::Rectangle const&) const override
    {
        r.fill_quad({ l.bounds(), {}, {}, false }, c.is_over(l.bounds()) ? GREEN : color);
    }
    kit::Tag tag() const override { return kit::tag_of<BlockState>(); }
    kit::State state() const override { return kit::State::make<BlockState>(); }
    void update(kit::Tree& tree, kit::Event const& e, kit::Layout l, kit::Cursor c, kit::Shell& shell, kit::Rectangle const&) override
    {
        auto& s = tree.state_as<BlockState>();
        ++s.events;
        if (std::holds_alternative<kit::mouse::ButtonPressed>(e)) {
            // Counted for any button and wherever the cursor is; only a press over the box
            // publishes a message.
            ++s.presses;
            if (auto const at = c.position_over(l.bounds()))
                shell.publish(BlockPressed { *at, color });
        }
    }
    kit::Interaction mouse_interaction(kit::Tree const&, kit::Layout l, kit::Cursor c, kit::Rectangle const&) const override
    {
        return c.is_over(l.bounds()) ? kit::Interaction::Pointer : kit::Interaction::None;
    }
};

// Opaque black comes first, so a black pixel in a test means that no block was drawn there.
inline kit::Theme black_theme()
{
    return kit::Theme("Test", { kit::Color { 0, 0, 0, 1 }, kit::Color { 1, 1, 1, 1 } });
}

}
