#pragma once

#include "kit/fwd.hpp"
#include "kit/frame.hpp"
#include "kit/widget.hpp"

#include <memory>
#include <vector>

namespace kit::widget {

namespace canvas {

// What a canvas runs: its own state in the tree, event handling, drawing into
// geometry (usually through a GeometryCache its owner clears) and a cursor shape.
class Program {
public:
    virtual ~Program() = default;

    virtual Tag state_tag() const { return nullptr; }
    virtual State state() const { return {}; }
    virtual void update(State&, Event const&, Rectangle /*bounds*/, Cursor, Shell&) { }
    // Geometry in coordinates relative to the canvas corner.
    virtual std::vector<Geometry> draw(State const&, Theme const&, Rectangle bounds, Cursor) const = 0;
    virtual Interaction mouse_interaction(State const&, Rectangle /*bounds*/, Cursor) const { return Interaction::None; }
};

}

class Canvas final : public Widget {
public:
    explicit Canvas(std::unique_ptr<canvas::Program> program)
        : m_program(std::move(program))
    {
    }
    Canvas width(Length l) && { return m_width = l, std::move(*this); }
    Canvas height(Length l) && { return m_height = l, std::move(*this); }

    Sizing size() const override { return { m_width, m_height }; }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, Style const&, Layout, Cursor, Rectangle const&) const override;
    Tag tag() const override;
    State state() const override;
    void diff(Tree&) const override;
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;

private:
    std::unique_ptr<canvas::Program> m_program;
    Length m_width { Fill };
    Length m_height { Fill };
};

}
