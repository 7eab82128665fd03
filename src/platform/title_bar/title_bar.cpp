/*
 * Gives a frameless window the resize edges and state reports a system frame would provide. An
 * event filter on the window sees pointer events before the toolkit does, asks edges_at which
 * edges the point touches, and either acts on the event or lets it through. State changes travel
 * through the title bar slot, which keeps the first report if no stream is running yet. The drag
 * strip is separate: it is built from widgets and only emits the messages it was given.
 */
#include "platform/title_bar/title_bar.hpp"

#include "kit/qt_window.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/stack.hpp"
#include "platform/request_slot.hpp"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

namespace platform::title_bar {

namespace {

bool is_maximized(QWindow const& window)
{
    // Full screen counts as maximized too, so it has no resize bands and is reported the same way.
    return window.windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

Qt::CursorShape cursor_for(std::uint8_t edges)
{
    bool const horizontal = edges & (std::uint8_t(Edges::Left) | std::uint8_t(Edges::Right));
    bool const vertical = edges & (std::uint8_t(Edges::Top) | std::uint8_t(Edges::Bottom));
    if (horizontal && vertical) {
        bool const left = edges & std::uint8_t(Edges::Left);
        bool const top = edges & std::uint8_t(Edges::Top);
        // Equal flags mean top left or bottom right, the "\" diagonal. Left|Top is 5, both true;
        // Right|Top is 6, left false and top true, so it gets the "/" cursor.
        return left == top ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    // Expects at least one edge: 0 would come out as the vertical cursor.
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

Qt::Edges qt_edges(std::uint8_t edges)
{
    Qt::Edges out;
    if (edges & std::uint8_t(Edges::Left))
        out |= Qt::LeftEdge;
    if (edges & std::uint8_t(Edges::Right))
        out |= Qt::RightEdge;
    if (edges & std::uint8_t(Edges::Top))
        out |= Qt::TopEdge;
    if (edges & std::uint8_t(Edges::Bottom))
        out |= Qt::BottomEdge;
    return out;
}

// Lives as the window's child, so it goes with the window. Pointer events in a band
// never reach the toolkit: the band belongs to the frame, as the system's would.
class Frame final : public QObject {
public:
    Frame(QWindow& window, kit::core::WindowId id)
        : QObject(&window)
        , m_window(window)
        , m_id(id)
    {
        window.installEventFilter(this);
        QObject::connect(&window, &QWindow::windowStateChanged, this, [this] { report(); });
        report();
    }

private:
    void report()
    {
        bool const maximized = is_maximized(m_window);
        // The signal also fires for changes that leave this value alone, such as from maximized to
        // full screen; those are not sent again.
        if (m_reported && *m_reported == maximized)
            return;
        m_reported = maximized;
        send_event({ m_id, EventKind::Maximized, maximized });
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        auto const type = event->type();
        if (type == QEvent::Leave) {
            leave_band();
            return false;
        }
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress)
            return false;
        auto const* mouse = static_cast<QMouseEvent*>(event);
        auto const at = mouse->position();
        kit::Point const point { float(at.x()), float(at.y()) };
        auto const edges = edges_at(point.x, point.y, float(m_window.width()), float(m_window.height()), is_maximized(m_window),
            [&] { return kit::interaction_at(m_window, point); });
        // The cursor is restored before the toolkit gets the event, so a cursor it sets in
        // response is not overwritten.
        if (edges == 0) {
            leave_band();
            return false;
        }
        if (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
            // Saved only on entering the band; a later move would save the resize cursor as if it
            // were the toolkit's.
            if (!m_saved_cursor)
                m_saved_cursor = m_window.cursor();
            m_window.setCursor(QCursor(cursor_for(edges)));
            return true;
        }
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            m_window.startSystemResize(qt_edges(edges));
            return true;
        }
        // Moves with a button held and presses of other buttons pass through, so a drag begun in
        // the content can cross the band.
        return false;
    }

    // The toolkit's cursor comes back as it was when the pointer entered the band.
    void leave_band()
    {
        if (m_saved_cursor)
            m_window.setCursor(*m_saved_cursor);
        // An empty value means the pointer is outside the band, so the next entry saves the cursor
        // afresh.
        m_saved_cursor.reset();
    }

    QWindow& m_window;
    kit::core::WindowId m_id;
    std::optional<bool> m_reported {};
    std::optional<QCursor> m_saved_cursor {};
};

}

void send_event(TitleBarEvent event)
{
    title_bar_events().send(kit::core::AnyMessage(event));
}

void install(kit::core::WindowId window, std::uintptr_t native_window)
{
    // handle() is checked first because winId() would create a native window for a QWindow that
    // has none yet.
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && w->winId() == WId(native_window)) {
            new Frame(*w, window);
            return;
        }
}

std::uint8_t edges_at(float x, float y, float width, float height, bool maximized, std::function<kit::Interaction()> const& content_at)
{
    if (maximized || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    std::uint8_t edges = 0;
    // In a window 800 wide, x from 0 up to 8 is left and from 792 up to 800 is right; a point at
    // (795, 3) gives Right|Top, 6. Where the window is so small that opposite bands overlap, left
    // and top win.
    if (x < RESIZE_BAND)
        edges |= std::uint8_t(Edges::Left);
    else if (x >= width - RESIZE_BAND)
        edges |= std::uint8_t(Edges::Right);
    if (y < RESIZE_BAND)
        edges |= std::uint8_t(Edges::Top);
    else if (y >= height - RESIZE_BAND)
        edges |= std::uint8_t(Edges::Bottom);
    // Clears both edges at a corner, not just the one the bar runs along.
    if (edges != 0 && content_at() == kit::Interaction::ScrollBar)
        return 0;
    return edges;
}

kit::Element wrap(kit::Element content, StripMessages messages)
{
    using namespace kit::widget;
    auto strip = mouse_area(space(kit::Fill, kit::Length(CAPTION_HEIGHT)))
                     .on_drag(std::move(messages.drag))
                     .on_double_click(std::move(messages.double_click))
                     .on_right_press(std::move(messages.right_press));
    // Stacked with the content rather than placed in a column with it, so the strip takes no
    // height from the content.
    return stack(std::move(content), column(std::move(strip), vertical_space()).width(kit::Fill).height(kit::Fill)).width(kit::Fill).height(kit::Fill);
}

}
