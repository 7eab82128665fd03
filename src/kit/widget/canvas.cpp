/*
 * Hosts a drawing program as a widget, handing it its own state, the canvas bounds and the cursor
 * to draw, to take events and to choose a cursor shape. The program's state is wrapped in
 * CanvasState, so the tree sees one tag for all canvases whatever they run. For that reason diff
 * compares the program's own tag, and it has to run before a new program meets an old tree.
 */
#include "kit/widget/canvas.hpp"

#include "kit/renderer.hpp"

namespace kit::widget {

namespace {

// The program's own state, behind the canvas's tag; a program of another state type
// at the same place starts afresh.
struct CanvasState {
    Tag program_tag { nullptr };
    State inner;
};

}

layout::Node Canvas::layout(Tree&, Limits const& limits) const
{
    return layout::Node(limits.width(m_width).height(m_height).resolve(m_width, m_height, {}));
}

Tag Canvas::tag() const
{
    return tag_of<CanvasState>();
}

State Canvas::state() const
{
    return State::make<CanvasState>(CanvasState { m_program->state_tag(), m_program->state() });
}

void Canvas::diff(Tree& tree) const
{
    auto& state = tree.state_as<CanvasState>();
    // An equal tag leaves the state alone, so a rebuilt canvas goes on where the last one stopped.
    if (state.program_tag != m_program->state_tag())
        state = { m_program->state_tag(), m_program->state() };
}

void Canvas::draw(Tree const& tree, Renderer& renderer, Theme const& theme, Style const&, Layout layout, Cursor cursor, Rectangle const&) const
{
    Rectangle const bounds = layout.bounds();
    if (bounds.width < 1 || bounds.height < 1)
        return;
    auto const& state = tree.state_as<CanvasState>();
    auto const geometries = m_program->draw(state.inner, theme, bounds, cursor);
    renderer.with_layer(bounds, [&] {
        // Programs draw relative to the canvas corner, so each geometry is moved by the position
        // of the bounds.
        for (auto const& g : geometries)
            renderer.draw_geometry(g, bounds.position());
    });
}

void Canvas::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const&)
{
    m_program->update(tree.state_as<CanvasState>().inner, event, layout.bounds(), cursor, shell);
}

Interaction Canvas::mouse_interaction(Tree const& tree, Layout layout, Cursor cursor, Rectangle const&) const
{
    return m_program->mouse_interaction(tree.state_as<CanvasState>().inner, layout.bounds(), cursor);
}

}
