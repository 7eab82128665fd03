/*
 * Connects a Qt window to the kit's widgets. Qt events arrive in Window::event or
 * InputMethodClient::event, are turned into kit events and go through dispatch, which updates the
 * widgets, gives the runtime the events with their statuses, applies what the shell asked for and
 * queues the messages. paint sends a redraw event the same way before it draws. The interface is
 * built on demand by ui() and dropped when the view or size changes, while m_tree and the
 * remembered focus carry over. A retired window must not reach ui() again, as that would build a
 * new interface.
 */
#include "kit/keyboard.hpp"
#include "kit/qt_window.hpp"
#include "kit/qt_convert.hpp"
#include "kit/renderer.hpp"
#include "kit/runtime.hpp"
#include "kit/core/operation.hpp"

#include <QCursor>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace kit {

namespace {

// A button without a counterpart gives nullopt, and handle_mouse then reports no press or release
// for it.
std::optional<mouse::Button> to_button(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return mouse::Button::Left;
    case Qt::RightButton:
        return mouse::Button::Right;
    case Qt::MiddleButton:
        return mouse::Button::Middle;
    case Qt::BackButton:
        return mouse::Button::Back;
    case Qt::ForwardButton:
        return mouse::Button::Forward;
    default:
        return std::nullopt;
    }
}

Qt::CursorShape to_shape(Interaction i)
{
    switch (i) {
    case Interaction::None:
    case Interaction::Idle:
    case Interaction::ScrollBar:
        return Qt::ArrowCursor;
    case Interaction::Pointer:
        return Qt::PointingHandCursor;
    case Interaction::Grab:
        return Qt::OpenHandCursor;
    case Interaction::Grabbing:
        return Qt::ClosedHandCursor;
    case Interaction::Crosshair:
        return Qt::CrossCursor;
    case Interaction::Text:
        return Qt::IBeamCursor;
    case Interaction::ResizeHorizontal:
        return Qt::SizeHorCursor;
    case Interaction::ResizeVertical:
        return Qt::SizeVerCursor;
    case Interaction::NotAllowed:
        return Qt::ForbiddenCursor;
    }
    return Qt::ArrowCursor;
}

// Events a person makes one at a time, each meant for what the one before it left on
// the screen. Pointer moves and wheel turns come in runs and are not waited for.
bool is_input(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The open dialog that keeps the window's input from it, if any.
QWindow* blocking_dialog(QWindow const* window)
{
    // An application-modal dialog blocks the other windows whatever its parent. Any other modal
    // one blocks only the windows it descends from, so the chain of transient parents is walked up
    // to see whether this window is on it.
    QWindow* modal = QGuiApplication::modalWindow();
    if (!modal || modal == window || !modal->isVisible())
        return nullptr;
    if (modal->modality() == Qt::ApplicationModal)
        return modal;
    for (QWindow const* w = modal->transientParent(); w; w = w->transientParent())
        if (w == window)
            return modal;
    return nullptr;
}

std::string utf8(QString const& s)
{
    // The byte array is held in a local because constData points into it. Passing the size keeps
    // text that has a zero character inside it whole.
    QByteArray const b = s.toUtf8();
    return std::string(b.constData(), std::size_t(b.size()));
}

// The local files among what a drag carries.
std::vector<std::string> local_files(QMimeData const& data)
{
    std::vector<std::string> files;
    for (QUrl const& url : data.urls())
        if (url.isLocalFile())
            files.push_back(utf8(url.toLocalFile()));
    return files;
}

// A UTF-16 position in `text` as a UTF-8 byte offset.
std::size_t byte_offset(QString const& text, int utf16)
{
    // Measured by converting the text before the position: in "aé" position 2 gives byte 3, as the
    // é takes two bytes. Positions outside the text are clamped to its ends.
    return std::size_t(text.left(std::clamp(utf16, 0, int(text.size()))).toUtf8().size());
}

}

// Answers Qt's questions from the input method the widgets last reported, and turns composed text
// into kit events.
bool InputMethodClient::event(QEvent* e)
{
    if (e->type() == QEvent::InputMethodQuery) {
        auto* query = static_cast<QInputMethodQueryEvent*>(e);
        auto const& method = m_window.input_method();
        bool const enabled = method && method->enabled;
        if (query->queries() & Qt::ImEnabled)
            query->setValue(Qt::ImEnabled, enabled);
        // Only what was asked for is answered; with no input method enabled the caret is an empty
        // rectangle.
        if (query->queries() & Qt::ImCursorRectangle)
            query->setValue(Qt::ImCursorRectangle, enabled ? to_qrect(method->caret).toRect() : QRect());
        if (query->queries() & Qt::ImHints)
            query->setValue(Qt::ImHints, int(Qt::ImhNone));
        query->accept();
        return true;
    }
    if (e->type() == QEvent::InputMethod) {
        auto* ime = static_cast<QInputMethodEvent*>(e);
        // The window may have been retired while the runtime caught up; the text then has nowhere
        // to go and is dropped.
        if (!m_window.catch_up())
            return true;
        std::vector<Event> events;
        // The commit goes ahead of the preedit, so finished text is in place before the new
        // composition is shown. The preedit is sent even when empty, which is how a widget learns
        // that the composition has ended.
        if (!ime->commitString().isEmpty())
            events.push_back(ime::Commit { utf8(ime->commitString()) });
        QString const preedit = ime->preeditString();
        ime::Preedit p { utf8(preedit), std::nullopt };
        // Qt counts in UTF-16 units and the kit in bytes: start 1 and length 1 in "aé" become the
        // range 1 to 3. A cursor of no length leaves the selection unset.
        for (auto const& a : ime->attributes())
            if (a.type == QInputMethodEvent::Cursor && a.length > 0)
                p.selection = std::make_pair(byte_offset(preedit, a.start), byte_offset(preedit, a.start + a.length));
        events.push_back(std::move(p));
        m_window.dispatch(std::move(events));
        ime->accept();
        return true;
    }
    return QObject::event(e);
}

Window::Window(Runtime& runtime, WindowId id, WindowSettings const& settings)
    : m_runtime(runtime)
    , m_id(id)
    , m_store(this)
{
    setSurfaceType(QSurface::RasterSurface);
    if (!settings.decorations)
        setFlags(flags() | Qt::FramelessWindowHint);
    if (settings.min_size)
        setMinimumSize(QSize(int(settings.min_size->width), int(settings.min_size->height)));
    resize(int(settings.size.width), int(settings.size.height));
    // A fixed size is made by setting both limits to the current size, so this must follow the
    // resize above.
    if (!settings.resizable) {
        setMinimumSize(size());
        setMaximumSize(size());
    }
    if (settings.position == WindowPosition::Centered) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect const area = screen->availableGeometry();
            // Uses the size set above: with the area's centre at 960, 540 a window of 800 by 600
            // goes to 560, 240. Without a primary screen the position is left alone.
            setPosition(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    m_size = { float(width()), float(height()) };
    m_scale = float(devicePixelRatio());
    m_redraw_timer.setSingleShot(true);
    m_redraw_timer.setTimerType(Qt::PreciseTimer);
    // The timer only asks Qt for an update; the drawing happens when the update event reaches
    // paint.
    QObject::connect(&m_redraw_timer, &QTimer::timeout, [this] { requestUpdate(); });
    // Moving to another screen may change the scale without a resize, and only a real change is
    // passed on.
    QObject::connect(this, &QWindow::screenChanged, [this] {
        std::vector<Event> events;
        check_scale(events);
        if (!events.empty())
            dispatch(std::move(events));
    });
}

Window::~Window()
{
    // The interface was built with m_tree, so it goes first, whatever order the members are
    // declared in.
    m_ui.reset();
}

// Qt sends input method events to the object returned here, so they reach m_ime rather than the
// window. The cast is needed because the method is const and the result is not.
QObject* Window::focusObject() const
{
    return const_cast<InputMethodClient*>(&m_ime);
}

// Only the interface is dropped; m_tree stays, so the next ui() matches a fresh view against the
// old widget state.
void Window::invalidate()
{
    m_ui.reset();
    requestUpdate();
}

namespace {

// Finds the widget that holds the keyboard, and whether one with a given id is there.
struct FindFocus final : core::Operation {
    std::optional<Id> wanted;
    // Separate from focused, since the widget that holds the keyboard may have no id and would
    // otherwise look like none at all.
    bool any_focused { false };
    std::optional<Id> focused;
    bool wanted_found { false };
    void focusable(std::optional<Id> const& id, Rectangle, core::Focusable& state) override
    {
        if (state.is_focused()) {
            any_focused = true;
            focused = id;
        }
        // An empty id does not count as a match, even when nothing is wanted and both are nullopt.
        if (id && id == wanted)
            wanted_found = true;
    }
};

}

// Builds the interface on first use after a reset. The focus is put back right after building, so
// a caller gets an interface that already has it.
UserInterface& Window::ui()
{
    if (!m_ui) {
        m_ui.emplace(m_runtime.program().view(m_id), m_tree, m_size);
        keep_focus();
    }
    return *m_ui;
}

void Window::keep_focus()
{
    if (!m_focused)
        return;
    // State is matched by position: a widget that moved in the tree (something before
    // it came or went) starts afresh and unfocused, and the keys typed next would reach
    // nothing. The keyboard stays with it unless input or an operation moved it.
    FindFocus find;
    find.wanted = m_focused;
    // Goes through m_ui and not ui(), as this runs while ui() is still at work.
    m_ui->operate(find);
    // Nothing is moved when some widget has the focus already, or when the remembered one is no
    // longer in the view.
    if (find.any_focused || !find.wanted_found)
        return;
    auto focus = core::operation::focus(*m_focused);
    // The focus operation is run over the interface by the callback, and any message it yields is
    // discarded.
    core::operation::run(*focus, [this](core::Operation& pass) { m_ui->operate(pass); }, [](AnyMessage) {});
}

// A focused widget without an id is remembered as nullopt, so keep_focus cannot bring the keyboard
// back to it.
void Window::remember_focus()
{
    FindFocus find;
    ui().operate(find);
    m_focused = find.focused;
}

// False means the window was retired, perhaps during this very call; the caller must then drop its
// event and not touch the interface.
bool Window::catch_up()
{
    m_runtime.catch_up();
    return !m_retired;
}

void Window::retire()
{
    // Set before hiding, because hide can bring further Qt events, and event() must already see
    // the window as retired.
    m_retired = true;
    m_redraw_timer.stop();
    m_ui.reset();
    hide();
}

// Runs a batch of events through the widgets and then settles the results. The order matters: the
// focus is read after the widgets have moved it, the runtime sees the events with the statuses the
// widgets gave them, and messages are only queued here, at the end.
void Window::dispatch(std::vector<Event> events)
{
    if (events.empty() || m_retired)
        return;
    std::vector<AnyMessage> messages;
    Shell shell(messages, m_runtime.clipboard());
    shell.set_now(std::chrono::steady_clock::now());
    auto const statuses = ui().update(events, m_cursor, shell);
    // Only presses and keys move the keyboard from one widget to another.
    bool const may_move_focus = std::any_of(events.begin(), events.end(), [](Event const& e) {
        return std::holds_alternative<mouse::ButtonPressed>(e) || std::holds_alternative<keyboard::KeyPressed>(e);
    });
    if (may_move_focus)
        remember_focus();
    // Statuses are matched to events by index, so update must return one for each event, in the
    // same order.
    for (std::size_t i = 0; i < events.size(); ++i)
        m_runtime.filter(events[i], statuses[i], m_id);
    // Widgets report the input method once a frame, when they see the redraw.
    bool const frame = std::any_of(events.begin(), events.end(), [](Event const& e) { return std::holds_alternative<window_event::RedrawRequested>(e); });
    apply_shell(shell, frame);
    for (auto& m : messages)
        m_runtime.enqueue(std::move(m));
    update_cursor();
}

void Window::apply_shell(Shell const& shell, bool frame)
{
    RedrawRequest const r = shell.redraw_request();
    if (r.kind == RedrawRequest::Kind::NextFrame) {
        requestUpdate();
    } else if (r.kind == RedrawRequest::Kind::At) {
        // Rounded up so that the timer does not aim before the requested time: 16.2 ms becomes 17.
        // A time already past becomes 0, and a far one is cut to a day.
        auto const wait = std::chrono::ceil<std::chrono::milliseconds>(r.at - std::chrono::steady_clock::now());
        auto const clamped = std::clamp(wait, std::chrono::milliseconds(0), std::chrono::milliseconds(std::chrono::hours(24)));
        // The earliest request wins over one already waiting.
        if (!m_redraw_timer.isActive() || m_redraw_timer.remainingTimeAsDuration() > clamped)
            m_redraw_timer.start(clamped);
    }
    // Outside a frame the widgets have not reported, so an empty input method in the shell does
    // not mean closed; taking it would drop the one in use.
    if (!frame)
        return;
    auto const& method = shell.input_method();
    bool const was = m_input_method && m_input_method->enabled;
    bool const now = method && method->enabled;
    // Copied before m_input_method is replaced below, to tell whether the caret moved.
    std::optional<Rectangle> const old_caret = m_input_method ? std::optional(m_input_method->caret) : std::nullopt;
    m_input_method = method;
    if (was != now) {
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImCursorRectangle);
        // Opened and closed are the kit's own: Qt says neither.
        std::vector<Event> flip;
        flip.push_back(now ? Event(ime::Opened {}) : Event(ime::Closed {}));
        // Queued because this runs inside dispatch, which should finish before another begins.
        // With the window as context, Qt drops the call if the window is destroyed first.
        QMetaObject::invokeMethod(this, [this, flip] { dispatch(flip); }, Qt::QueuedConnection);
    } else if (now && old_caret && !(*old_caret == method->caret)) {
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
}

// The retired check comes first because ui() would build the interface again.
Interaction Window::interaction_at(Point at)
{
    if (m_retired)
        return Interaction::None;
    return ui().mouse_interaction(Cursor(at));
}

// Run after a dispatch, since the widget under a still pointer may have changed; Qt is told only
// when the shape differs.
void Window::update_cursor()
{
    Interaction const shape = ui().mouse_interaction(m_cursor);
    if (shape == m_shape)
        return;
    m_shape = shape;
    setCursor(QCursor(to_shape(shape)));
}

// Callers run this before adding their own event, so widgets learn of a changed modifier ahead of
// the key, click or scroll made with it.
void Window::track_modifiers(Qt::KeyboardModifiers qt, std::vector<Event>& events)
{
    keyboard::Modifiers const now = keys::modifiers_from_qt(qt);
    if (now == m_modifiers)
        return;
    m_modifiers = now;
    events.push_back(keyboard::ModifiersChanged { now });
}

// Qt's ratio is compared with the last one seen, so one change of scale is reported once,
// whichever caller notices it first.
void Window::check_scale(std::vector<Event>& events)
{
    float const now = float(devicePixelRatio());
    if (now == m_scale)
        return;
    m_scale = now;
    events.push_back(window_event::Rescaled { now });
}

// Lets the widgets handle the redraw first and then draws what they have become. Both Expose and
// UpdateRequest end here, and a window that is not on screen draws nothing and sends no redraw
// event.
void Window::paint()
{
    if (!isExposed())
        return;
    Instant const now = std::chrono::steady_clock::now();
    std::vector<Event> events;
    check_scale(events);
    // A change of scale goes in front of the redraw, so widgets prepare the frame for the right
    // one.
    events.push_back(window_event::RedrawRequested { now });
    dispatch(std::move(events));

    QSize const pixels = size();
    m_store.resize(pixels);
    QRegion const area(QRect(QPoint(), pixels));
    m_store.beginPaint(area);
    QPaintDevice* device = m_store.paintDevice();
    if (!device) {
        // Closes the beginPaint above before giving up, since the two must pair.
        m_store.endPaint();
        m_runtime.fail(RunError::Graphics);
        return;
    }
    {
        // The painter lives in a block of its own so that it is finished before endPaint.
        QPainter painter(device);
        painter.fillRect(QRect(QPoint(), pixels), to_qcolor(m_runtime.theme().palette().background));
        Renderer renderer;
        // The draw call fills the renderer, and nothing reaches the painter until flush.
        ui().draw(renderer, m_runtime.theme(), kit::Style { m_runtime.theme().palette().text }, m_cursor);
        renderer.flush(painter, m_scale);
    }
    m_store.endPaint();
    m_store.flush(area);
    // Carries the same time as the redraw event that began the frame.
    m_runtime.frame_painted(now);
    if (m_runtime.wants_frames())
        requestUpdate();
}

bool Window::event(QEvent* e)
{
    if (m_retired)
        return QWindow::event(e);
    // Earlier work is finished before a key or click is looked at, so that it meets the view the
    // person was acting on. If that retires the window, the event is swallowed.
    if (is_input(e->type()) && !catch_up())
        return true;
    std::vector<Event> events;
    switch (e->type()) {
    case QEvent::UpdateRequest:
    case QEvent::Expose:
        paint();
        return true;
    case QEvent::Resize: {
        m_size = { float(width()), float(height()) };
        // The interface was built for the old size; dispatch builds it again from the new m_size,
        // so that must be set first.
        m_ui.reset();
        check_scale(events);
        events.push_back(window_event::Resized { m_size });
        dispatch(std::move(events));
        requestUpdate();
        return true;
    }
    case QEvent::Move:
        dispatch({ window_event::Moved { { float(x()), float(y()) } } });
        return true;
    case QEvent::FocusIn:
        // A click on a window that its dialog blocks gives the window the keyboard,
        // where no key can reach anything; the dialog takes it back, so that its keys
        // (Escape, Enter) answer it.
        if (auto* dialog = blocking_dialog(this)) {
            dialog->requestActivate();
            return true;
        }
        // Asked from the system, because modifiers may have been pressed or let go while another
        // window had the keyboard.
        track_modifiers(QGuiApplication::queryKeyboardModifiers(), events);
        events.push_back(window_event::Focused {});
        dispatch(std::move(events));
        return true;
    case QEvent::FocusOut:
        track_modifiers(QGuiApplication::queryKeyboardModifiers(), events);
        events.push_back(window_event::Unfocused {});
        dispatch(std::move(events));
        return true;
    case QEvent::Close:
        // A close request never closes: the application decides with a task.
        e->ignore();
        // Widgets and the event filter hear of the request before the runtime does.
        dispatch({ window_event::CloseRequested {} });
        m_runtime.close_requested(m_id);
        return true;
    case QEvent::Enter:
        dispatch({ mouse::CursorEntered {} });
        return true;
    case QEvent::Leave:
        // Cleared before the event goes out, so widgets that test the pointer while handling it
        // find it gone; a tooltip hides its tip this way.
        m_cursor = Cursor::unavailable();
        dispatch({ mouse::CursorLeft {} });
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        handle_mouse(e);
        return true;
    case QEvent::MouseButtonDblClick:
        // The press before it was already delivered; clicks are counted by the kit.
        return true;
    case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(e);
        track_modifiers(w->modifiers(), events);
        mouse::ScrollDelta delta;
        // Pixel steps are used when the device gives them and are scaled, so 10 at a scale of 2
        // becomes 20. Otherwise the angle is turned into lines, 120 to a line: 240 gives 2.
        if (!w->pixelDelta().isNull()) {
            delta = { mouse::ScrollUnit::Pixels, float(w->pixelDelta().x()) * m_scale, float(w->pixelDelta().y()) * m_scale };
        } else {
            delta = { mouse::ScrollUnit::Lines, float(w->angleDelta().x() / 120.0), float(w->angleDelta().y() / 120.0) };
        }
        events.push_back(mouse::WheelScrolled { delta });
        dispatch(std::move(events));
        return true;
    }
    case QEvent::NativeGesture: {
        auto* g = static_cast<QNativeGestureEvent*>(e);
        if (g->gestureType() != Qt::ZoomNativeGesture)
            return QWindow::event(e);
        // Qt gives the change as a fraction to add to one.
        QPointF const p = g->position();
        // A change of 0.1 is passed on as a factor of 1.1, and one of -0.1 as 0.9.
        dispatch({ mouse::Zoomed { float(1.0 + g->value()), { float(p.x()), float(p.y()) } } });
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        track_modifiers(k->modifiers(), events);
        // Releases are translated through the same call and then repacked, so both events name a
        // key alike.
        keyboard::KeyPressed press = keys::translate(k->key(), k->text(), k->nativeScanCode(), k->timestamp(), k->modifiers(), k->isAutoRepeat());
        // Only presses are held; a release still goes to the widgets. A changed modifier is
        // dispatched even when the press is held.
        if (e->type() == QEvent::KeyPress && m_runtime.holds_keys()) {
            // No widget may take it before the program knows where it goes.
            dispatch(std::move(events));
            m_runtime.filter(press, Status::Held, m_id);
            return true;
        }
        if (e->type() == QEvent::KeyPress)
            events.push_back(std::move(press));
        else
            events.push_back(keyboard::KeyReleased { press.key, press.modified_key, press.physical, press.modifiers });
        dispatch(std::move(events));
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* d = static_cast<QDropEvent*>(e);
        // Remembered at each step of the drag, for a drop that brings no files itself.
        m_dragged_files = local_files(*d->mimeData());
        if (!m_dragged_files.empty())
            d->acceptProposedAction();
        else
            d->ignore();
        return true;
    }
    case QEvent::DragLeave:
        m_dragged_files.clear();
        return true;
    case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        // The files the drop hands over, else those its drag offered, which the window
        // took: the other program was told so, and the user must see them arrive.
        auto files = local_files(*d->mimeData());
        if (files.empty())
            files = std::exchange(m_dragged_files, {});
        m_dragged_files.clear();
        for (auto& file : files)
            events.push_back(window_event::FileDropped { std::move(file) });
        d->acceptProposedAction();
        // Without any files the list is empty and dispatch returns at once.
        dispatch(std::move(events));
        return true;
    }
    default:
        return QWindow::event(e);
    }
}

// Builds one batch from a mouse event in the order modifiers, move, button, so a press is handled
// with the pointer already in its place.
void Window::handle_mouse(QEvent* e)
{
    auto* m = static_cast<QMouseEvent*>(e);
    std::vector<Event> events;
    track_modifiers(m->modifiers(), events);
    QPointF const p = m->position();
    Point const at { float(p.x()), float(p.y()) };
    // A press somewhere the pointer was not seen moving to moves it there first.
    if (!(m_cursor.position() && *m_cursor.position() == at) || e->type() == QEvent::MouseMove) {
        // A move is passed on even if the position is unchanged; a press or release adds one only
        // when it differs from the last seen or none is known.
        m_cursor = Cursor(at);
        events.push_back(mouse::CursorMoved { at });
    }
    // Changes only with the left button itself: a press sets it, a release clears it, and moves or
    // other buttons leave it as it was.
    if (m->button() == Qt::LeftButton && e->type() != QEvent::MouseMove)
        m_left_held = e->type() != QEvent::MouseButtonRelease;
    if (e->type() != QEvent::MouseMove) {
        if (auto const b = to_button(m->button())) {
            if (e->type() == QEvent::MouseButtonPress)
                events.push_back(mouse::ButtonPressed { *b });
            else
                events.push_back(mouse::ButtonReleased { *b });
        }
    }
    dispatch(std::move(events));
}

// Any QWindow may be passed; one that is not a kit window answers None.
Interaction interaction_at(QWindow& window, Point at)
{
    auto* own = dynamic_cast<Window*>(&window);
    return own ? own->interaction_at(at) : Interaction::None;
}

// Retired windows are skipped although Qt may still list them, so an id whose window has been
// retired gives null, as an unknown id does.
QWindow* qt_window(WindowId id)
{
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (auto* own = dynamic_cast<Window*>(w); own && own->id() == id && !own->retired())
            return own;
    return nullptr;
}

}
