/*
 * Runs one element tree against a state tree that outlives it. Creation matches the states to the
 * elements and lays them out; each event then goes to the overlay first and, if not captured, to
 * the content. After each event the overlay is built again, along with the layout if that was
 * invalidated, so the next event and the drawing meet current geometry.
 */
#include "kit/user_interface.hpp"

#include "kit/core/operation.hpp"
#include "kit/overlay.hpp"
#include "kit/qt_convert.hpp"
#include "kit/renderer.hpp"
#include "kit/shell.hpp"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace kit {

// The tree is borrowed and must outlive this object. It is matched before layout because widgets
// lay out their content with the child trees the diff leaves behind.
UserInterface::UserInterface(Element root, Tree& tree, Size bounds)
    : m_root(std::move(root))
    , m_tree(&tree)
    , m_bounds(bounds)
{
    m_tree->diff(m_root);
    relayout();
}

UserInterface::~UserInterface() = default;

void UserInterface::relayout()
{
    // The overlay was made from the layout about to be replaced, so it is dropped first and made
    // again afterwards.
    m_overlay.reset();
    m_layout = m_root.widget().layout(*m_tree, Limits({}, m_bounds));
    refresh_overlay();
}

void UserInterface::refresh_overlay()
{
    m_overlay = m_root.widget().overlay(*m_tree, Layout(m_layout), {});
    if (m_overlay) {
        m_overlay_layout = m_overlay->layout(m_bounds);
        keep_inside(m_overlay_layout, m_bounds);
    }
}

Cursor UserInterface::content_cursor(Cursor cursor) const
{
    // An overlay under the pointer takes it from the content below.
    if (m_overlay && m_overlay->mouse_interaction(Layout(m_overlay_layout), cursor) != Interaction::None)
        return Cursor::unavailable();
    return cursor;
}

std::vector<Status> UserInterface::update(std::span<Event const> events, Cursor cursor, Shell& shell)
{
    std::vector<Status> statuses;
    statuses.reserve(events.size());
    for (Event const& event : events) {
        // Capture counts per event: a mark left from the event before would keep this one from the
        // content and report it as captured.
        shell.take_captured();
        bool overlay_changed_layout = false;
        if (m_overlay) {
            m_overlay->update(event, Layout(m_overlay_layout), cursor, shell);
            overlay_changed_layout = shell.is_layout_invalid();
        }
        if (!shell.is_event_captured()) {
            Cursor const below = content_cursor(cursor);
            // The content still gets the event when the overlay covers the pointer, only without a
            // cursor, so a button can end its press on a release it is not under.
            m_root.widget().update(*m_tree, event, Layout(m_layout), below, shell, Rectangle::from({}, m_bounds));
        }
        statuses.push_back(shell.is_event_captured() ? Status::Captured : Status::Ignored);
        // Layout waits until overlay and content have both seen the event. Without a new layout
        // the overlay is still asked for again, since an event may change the state that decides
        // whether there is one.
        if (shell.is_layout_invalid() || overlay_changed_layout)
            relayout();
        else
            refresh_overlay();
    }
    shell.take_captured();
    return statuses;
}

void UserInterface::draw(Renderer& renderer, Theme const& theme, Style const& style, Cursor cursor)
{
    Rectangle const viewport = Rectangle::from({}, m_bounds);
    m_root.widget().draw(*m_tree, renderer, theme, style, Layout(m_layout), content_cursor(cursor), viewport);
    if (m_overlay) {
        renderer.with_layer(viewport, [&] { m_overlay->draw(renderer, theme, style, Layout(m_overlay_layout), cursor); });
    }
}

Interaction UserInterface::mouse_interaction(Cursor cursor)
{
    if (m_overlay) {
        Interaction const over = m_overlay->mouse_interaction(Layout(m_overlay_layout), cursor);
        if (over != Interaction::None)
            return over;
    }
    // The overlay has already answered None here, so the content can take the cursor unfiltered.
    return m_root.widget().mouse_interaction(*m_tree, Layout(m_layout), cursor, Rectangle::from({}, m_bounds));
}

void UserInterface::operate(Operation& op)
{
    if (m_overlay)
        m_overlay->operate(Layout(m_overlay_layout), op);
    m_root.widget().operate(*m_tree, Layout(m_layout), op);
    op.tree_finished();
}

QImage render_offscreen(Element root, Tree& tree, Size size, Theme const& theme, float scale, Cursor cursor)
{
    // Rounded up so that a partial pixel at the edge is kept: 100.5 wide at scale 1.5 is 150.75,
    // so 151. An empty size still gives one pixel, as an image without width or height would be
    // null.
    int const w = std::max(1, int(std::ceil(size.width * scale)));
    int const h = std::max(1, int(std::ceil(size.height * scale)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(to_qcolor(theme.palette().background));
    // Layout works in unscaled units; the scale enters only at the flush, so it changes sharpness
    // and not line breaks.
    UserInterface ui(std::move(root), tree, size);
    Renderer renderer;
    ui.draw(renderer, theme, Style { theme.palette().text }, cursor);
    QPainter painter(&image);
    renderer.flush(painter, scale);
    return image;
}

}
