/*
 * Runs a Program on Qt's event loop: messages are queued, fed one by one to update(), and the task
 * each update returns is started, its own messages coming back through enqueue(). Input and
 * background messages wait in separate queues that process() works off in slices, letting windows
 * draw in between. start() picks the perform() overload for an action, and work done on the thread
 * pools returns through m_queue, so its results reach the runtime on the queue's side. After a
 * batch, refresh() brings theme, titles and subscriptions up to date. run_program() prepares Qt
 * first, and exec() makes the pools before boot().
 */
#include "kit/runtime.hpp"

#include "text/font_system.hpp"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace kit {

namespace {

// The system clipboard, touched on the main thread only.
class QtClipboard final : public Clipboard {
public:
    std::optional<std::string> read() override
    {
        // The clipboard owns this object, so the text is copied out at once and the pointer is not
        // kept. A clipboard without text gives nullopt, which differs from text that is empty.
        QMimeData const* data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasText())
            return std::nullopt;
        QByteArray const bytes = data->text().toUtf8();
        return std::string(bytes.constData(), std::size_t(bytes.size()));
    }
    void write(std::string text) override
    {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    void write(std::string text, std::string uri_list) override
    {
        // Both formats go on one QMimeData because setMimeData() replaces the whole clipboard
        // content; two separate writes would leave just the second. The clipboard takes ownership
        // of the object.
        auto* data = new QMimeData();
        data->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
        data->setData("text/uri-list", QByteArray(uri_list.data(), qsizetype(uri_list.size())));
        QGuiApplication::clipboard()->setMimeData(data);
    }
};

QImage to_qimage(RgbaPixels const& pixels)
{
    // Four bytes per pixel, rows packed: a 2 by 3 image needs 24 bytes, 8 per row. Too few bytes
    // give a null image instead of a read past the end; the product is taken in size_t so that
    // large sizes do not wrap in 32 bits.
    if (pixels.bytes.size() < std::size_t(pixels.width) * pixels.height * 4)
        return {};
    // This QImage constructor only borrows the buffer. copy() gives the result its own pixels, so
    // it may outlive `pixels`.
    return QImage(pixels.bytes.data(), int(pixels.width), int(pixels.height), int(pixels.width * 4), QImage::Format_RGBA8888).copy();
}

Qt::Edges to_edges(ResizeEdge edge)
{
    switch (edge) {
    case ResizeEdge::North:
        return Qt::TopEdge;
    case ResizeEdge::South:
        return Qt::BottomEdge;
    case ResizeEdge::East:
        return Qt::RightEdge;
    case ResizeEdge::West:
        return Qt::LeftEdge;
    case ResizeEdge::NorthEast:
        return Qt::TopEdge | Qt::RightEdge;
    case ResizeEdge::NorthWest:
        return Qt::TopEdge | Qt::LeftEdge;
    case ResizeEdge::SouthEast:
        return Qt::BottomEdge | Qt::RightEdge;
    case ResizeEdge::SouthWest:
        return Qt::BottomEdge | Qt::LeftEdge;
    }
    // Reached only by a value that is none of the enumerators; it then resizes from the bottom
    // right corner.
    return Qt::BottomEdge | Qt::RightEdge;
}

// Gaining focus, and the last step of restoring a minimized window.
void bring_forward(Window& w)
{
    w.raise();
    w.requestActivate();
}

// QTimer takes milliseconds in an int; longer waits go in steps.
constexpr std::chrono::milliseconds LONGEST_TIMER { std::chrono::hours(24) };

}

// One live subscription. The timer is set for Every and the receiver for Run; the other kinds have
// neither and are looked up by their recipe when something happens. Destroying the object stops
// the timer and drops the receiver, which is how a subscription ends.
struct Runtime::Running {
    sub::Recipe recipe;
    std::unique_ptr<QTimer> timer;
    std::shared_ptr<Receiver> receiver;
};

Runtime::Runtime(Program& program)
    : m_program(program)
    , m_theme("", {})
    , m_clipboard(std::make_unique<QtClipboard>())
    , m_queue(MainQueue::make())
{
}

Runtime::~Runtime()
{
    // Timers and receivers have callbacks that enter this runtime, and windows hold a reference to
    // it, so both go while the rest of it still stands.
    m_subscriptions.clear();
    m_windows.clear();
    m_queue->close();
    // Pools join their threads before the queue they post to goes.
    m_workers.reset();
    m_blocking.reset();
}

base::Result<void, RunError> Runtime::exec()
{
    try {
        // The pools must exist before boot() is started, because its task may run a job on them at
        // once. Failing to create a thread throws std::system_error, which is reported as a
        // runtime error.
        m_workers = std::make_unique<ThreadPool>(ThreadPool::processor_count());
        // File writes run here: those started before the exit get a few seconds to land.
        m_blocking = std::make_unique<ThreadPool>(std::max(4u, ThreadPool::processor_count()), std::chrono::seconds(3));
    } catch (std::system_error const&) {
        return base::Err { RunError::Runtime };
    }
    task::Node boot = m_program.boot();
    m_theme = m_program.theme();
    start(std::move(boot), [this](AnyMessage m) { enqueue(std::move(m)); }, [] { });
    diff_subscriptions();
    QGuiApplication::exec();
    // The loop's exit code is not looked at; a failure is known by what fail() stored.
    if (m_failure)
        return base::Err { *m_failure };
    return base::Ok {};
}

void Runtime::fail(RunError error)
{
    // The first error is the one reported; later ones still ask the loop to end but do not replace
    // it.
    if (!m_failure)
        m_failure = error;
    QGuiApplication::exit(1);
}

void Runtime::enqueue(AnyMessage message)
{
    // The lane in force at the moment of the call decides the queue, which is why
    // perform(task::Background) sets m_lane again around each message it passes on.
    bool const input = m_lane == Lane::Input;
    (input ? m_pending : m_background).push_back(std::move(message));
    schedule(input);
}

void Runtime::schedule(bool input_arrived)
{
    // What input brings is handled at once; a run held back for a frame waits for it.
    if (m_scheduled || (m_waiting_for_frame && !input_arrived))
        return;
    // One posted process() serves all messages that gather before it runs, so a burst of enqueues
    // posts a single job.
    m_scheduled = true;
    m_queue->post([this] { process(); });
}

void Runtime::resume()
{
    // Both a painted frame and the FRAME_WAIT timer come here. Whichever is first ends the wait,
    // and the other finds the flag cleared and does nothing.
    if (!m_waiting_for_frame)
        return;
    m_waiting_for_frame = false;
    if (!m_pending.empty() || !m_background.empty())
        schedule();
}

void Runtime::process()
{
    // Cleared before any update runs, so a message enqueued from inside one can post the next run;
    // left set, schedule() would return early and that message would sit in its queue.
    m_scheduled = false;
    // While a frame is awaited, a run brought on by input handles input only, and the background
    // messages stay where they are until resume().
    bool const background = !m_waiting_for_frame && !m_background.empty();
    if (m_pending.empty() && !background)
        return;
    handle_pending(UPDATE_SLICE, background);
    if ((m_pending.empty() && m_background.empty()) || m_waiting_for_frame)
        return;
    // A long run of messages lets the windows draw before the rest; without a window
    // to draw, or one that does not draw soon, the rest follows anyway.
    bool const drawing = std::any_of(m_windows.begin(), m_windows.end(), [](auto const& w) { return w.second->isExposed(); });
    if (drawing) {
        m_waiting_for_frame = true;
        QTimer::singleShot(FRAME_WAIT, &m_context, [this] { resume(); });
    } else {
        schedule();
    }
}

// Feeds queued messages to update() and starts what each returns. With a slice it stops once that
// time has passed and messages remain; without one it goes on until the lanes it may take from are
// empty. The views are refreshed once at the end, not per message.
void Runtime::handle_pending(std::optional<std::chrono::milliseconds> slice, bool background)
{
    // No element tree may outlive the state it was built from.
    for (auto& [id, w] : m_windows)
        w->drop_ui();
    auto const next_lane = [&]() -> std::deque<AnyMessage>* {
        if (!m_pending.empty())
            return &m_pending;
        return background && !m_background.empty() ? &m_background : nullptr;
    };
    auto const started = m_program.now();
    // The lane is chosen anew for each message, so input that arrives during a background update
    // goes before the next background message.
    while (auto* lane = next_lane()) {
        AnyMessage message = std::move(lane->front());
        lane->pop_front();
        task::Node node = m_program.update(std::move(message));
        start(std::move(node), [this](AnyMessage m) { enqueue(std::move(m)); }, [] { });
        // The time is checked after an update, so at least one message is handled per run even
        // when a single update outlasts the slice.
        if (slice && next_lane() && m_program.now() - started >= *slice)
            break;
    }
    refresh();
}

void Runtime::catch_up()
{
    // Not from inside the work itself: a job that runs a loop of Qt's keeps its order.
    if (m_catching_up || m_queue->draining())
        return;
    m_catching_up = true;
    // The background's messages stay queued: input does not wait for them.
    for (int round = 0; round < CATCH_UP_ROUNDS && (!m_pending.empty() || m_queue->has_jobs()); ++round) {
        m_queue->drain();
        if (!m_pending.empty())
            handle_pending(std::nullopt, false);
    }
    m_catching_up = false;
}

void Runtime::refresh()
{
    m_theme = m_program.theme();
    for (auto& [id, w] : m_windows) {
        std::string const title = m_program.title(id);
        w->setTitle(QString::fromUtf8(title.data(), qsizetype(title.size())));
        w->invalidate();
    }
    diff_subscriptions();
}

void Runtime::filter(Event const& event, Status status, WindowId id)
{
    for (auto& [identity, running] : m_subscriptions) {
        auto const* events = std::get_if<sub::Events>(&running->recipe.kind);
        if (!events || !events->filter)
            continue;
        // A filter returning nothing swallows the event for that subscription only; the others
        // still see it. enqueue() stores the message and posts the work, so no update changes the
        // map during this loop.
        if (auto m = events->filter(event, status, id))
            enqueue(running->recipe.map ? running->recipe.map(std::move(*m)) : std::move(*m));
    }
}

// Closes nothing by itself: it only tells the CloseRequests subscribers. The window stays open
// until the program answers with a task::window::Close.
void Runtime::close_requested(WindowId id)
{
    for (auto& [identity, running] : m_subscriptions)
        if (std::holds_alternative<sub::CloseRequests>(running->recipe.kind))
            enqueue(running->recipe.map ? running->recipe.map(AnyMessage(id)) : AnyMessage(id));
}

bool Runtime::wants_frames() const
{
    for (auto const& [identity, running] : m_subscriptions)
        if (std::holds_alternative<sub::Frames>(running->recipe.kind))
            return true;
    return false;
}

void Runtime::frame_painted(Instant now)
{
    for (auto& [identity, running] : m_subscriptions)
        if (std::holds_alternative<sub::Frames>(running->recipe.kind))
            enqueue(running->recipe.map ? running->recipe.map(AnyMessage(now)) : AnyMessage(now));
    // Called after the frame messages are queued, so the next run can take them along with
    // whatever the wait had held back.
    resume();
}

// Matches the wanted recipes against the running ones by identity. With a and b running and b and
// c wanted, b is moved into `next`, c is started, and a is left in the old map and destroyed when
// it is overwritten.
void Runtime::diff_subscriptions()
{
    std::vector<sub::Recipe> recipes = m_program.subscription();
    number_duplicates(recipes);
    std::map<std::string, std::unique_ptr<Running>> next;
    for (auto& recipe : recipes) {
        auto found = m_subscriptions.find(recipe.identity);
        if (found != m_subscriptions.end()) {
            // Still wanted: keeps running, with the newest map and filter.
            auto running = std::move(found->second);
            m_subscriptions.erase(found);
            // Only the filter and the map are replaced. A running timer or stream keeps what it
            // was started with, so neither restarts because an update happened.
            if (auto* events = std::get_if<sub::Events>(&recipe.kind))
                running->recipe.kind = std::move(*events);
            running->recipe.map = std::move(recipe.map);
            next.emplace(recipe.identity, std::move(running));
            continue;
        }
        auto running = std::make_unique<Running>();
        running->recipe = std::move(recipe);
        // The Running lives on the heap, so this pointer stays good when the unique_ptr moves into
        // the map. The callbacks below read the map function through it and so use the newest one.
        Running* raw = running.get();
        if (auto const* every = std::get_if<sub::Every>(&raw->recipe.kind)) {
            raw->timer = std::make_unique<QTimer>();
            raw->timer->setTimerType(Qt::PreciseTimer);
            auto const ms = std::chrono::duration_cast<std::chrono::milliseconds>(every->period);
            // A period under one millisecond becomes one; an interval of zero would make the timer
            // fire on every pass of the event loop.
            raw->timer->setInterval(std::clamp(ms, std::chrono::milliseconds(1), LONGEST_TIMER));
            QObject::connect(raw->timer.get(), &QTimer::timeout, [this, raw] {
                AnyMessage m(std::chrono::steady_clock::now());
                enqueue(raw->recipe.map ? raw->recipe.map(std::move(m)) : std::move(m));
            });
            raw->timer->start();
        } else if (auto const* run = std::get_if<sub::Run>(&raw->recipe.kind)) {
            raw->receiver = std::make_shared<Receiver>(run->start());
            std::weak_ptr<Receiver> weak = raw->receiver;
            auto queue = m_queue;
            // The wake only posts; draining happens in the queued job. `raw` is used there only
            // after the weak pointer locks: the Running owns the receiver, so once the
            // subscription is gone the lock fails and the job returns.
            raw->receiver->set_wake([this, queue, weak, raw] {
                queue->post([this, weak, raw] {
                    auto receiver = weak.lock();
                    if (!receiver)
                        return;
                    for (auto& m : receiver->drain())
                        enqueue(raw->recipe.map ? raw->recipe.map(std::move(m)) : std::move(m));
                });
            });
        }
        next.emplace(raw->recipe.identity, std::move(running));
    }
    // What is left was not asked for again: it stops here.
    m_subscriptions = std::move(next);
    // Frame messages come from painting, so a new Frames subscription needs a first paint to get
    // going.
    for (auto& [id, w] : m_windows)
        if (wants_frames())
            w->requestUpdate();
}

Window* Runtime::window(WindowId id)
{
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second.get();
}

void Runtime::open_window(WindowId id, WindowSettings const& settings)
{
    auto w = std::make_unique<Window>(*this, id, settings);
    w->create();
    // create() makes the platform window; without a handle there is nothing to show, and the
    // program ends with a window error.
    if (!w->handle()) {
        fail(RunError::Window);
        return;
    }
    std::string const title = m_program.title(id);
    w->setTitle(QString::fromUtf8(title.data(), qsizetype(title.size())));
    Window* raw = w.get();
    // Registered before it is shown and told it opened, so code reached from those calls can
    // already find the window by its id.
    m_windows.emplace(id, std::move(w));
    raw->show();
    raw->dispatch({ window_event::Opened { { float(raw->width()), float(raw->height()) } } });
}

void Runtime::close_window(WindowId id)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    // The window hears that it closed while it is still in the map; WindowClosed subscribers are
    // told after it has been removed.
    it->second->dispatch({ window_event::Closed {} });
    it->second->retire();
    // The close may run while an event on that window catches up.
    it->second.release()->deleteLater();
    m_windows.erase(it);
    for (auto& [identity, running] : m_subscriptions)
        if (std::holds_alternative<sub::WindowClosed>(running->recipe.kind))
            enqueue(running->recipe.map ? running->recipe.map(AnyMessage(id)) : AnyMessage(id));
}

void Runtime::sleep_until(Instant deadline, Done done)
{
    // Rounded up so the sleep never ends early: 0.4 ms left waits 1 ms. The rest is measured again
    // on each step, so a 60 hour wait runs as 24, 24 and 12 hours.
    auto const left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds(0)) {
        done();
        return;
    }
    QTimer::singleShot(std::min(left, LONGEST_TIMER), Qt::PreciseTimer, &m_context, [this, deadline, done = std::move(done)] { sleep_until(deadline, done); });
}

// An empty `only` visits every window. Focus and drawing are dealt with after the last pass, since
// the passes work on the same trees.
void Runtime::run_operation(std::shared_ptr<Operation> op, std::optional<WindowId> only, Output out)
{
    auto const visited = [&](WindowId id) { return !only || *only == id; };
    // Each pass may ask for another over the same trees (collect, then act).
    operation::run(
        *op,
        [&](Operation& pass) {
            for (auto& [id, w] : m_windows)
                if (visited(id))
                    w->ui().operate(pass);
        },
        out);
    for (auto& [id, w] : m_windows) {
        if (!visited(id))
            continue;
        w->remember_focus();
        w->invalidate();
    }
}

// `out` takes the messages a task produces and `done` marks its end. The combining tasks below
// work by wrapping these two before starting their inner tasks.
void Runtime::start(task::Node node, Output out, Done done)
{
    std::visit([&](auto& action) { perform(std::move(action), std::move(out), std::move(done)); }, node.action);
}

// Called from pool threads, so it only posts. The message goes out before done(), so a chained
// task starts after the first one's result has been passed on.
void Runtime::post_result(std::shared_ptr<MainQueue> const& queue, std::optional<AnyMessage> result, Output out, Done done)
{
    queue->post([result = std::move(result), out = std::move(out), done = std::move(done)]() mutable {
        if (result)
            out(std::move(*result));
        done();
    });
}

void Runtime::on_window(WindowId id, Done done, std::function<void(Window&)> act)
{
    // The window is looked up when the job runs, as it may have closed since the task was started.
    // done() follows either way, so a chain does not stall on a missing window.
    m_queue->post([this, id, act = std::move(act), done = std::move(done)] {
        if (Window* w = window(id))
            act(*w);
        done();
    });
}

void Runtime::perform(task::None, Output, Done done)
{
    done();
}

void Runtime::perform(task::Done action, Output out, Done done)
{
    m_queue->post([m = std::move(action.message), out, done]() mutable {
        out(std::move(m));
        done();
    });
}

void Runtime::perform(task::Perform action, Output out, Done done)
{
    m_workers->run([job = std::move(action.job), queue = m_queue, out, done]() mutable {
        std::optional<AnyMessage> result;
        try {
            result = job();
        } catch (...) {
            // A future that throws ends without a message, as one that gives none.
            std::fputs("tovra: a background task failed\n", stderr);
        }
        post_result(queue, std::move(result), std::move(out), std::move(done));
    }, m_lane);
}

void Runtime::perform(task::Blocking action, Output out, Done done)
{
    m_blocking->run([job = std::move(action.job), fallback = std::move(action.if_incomplete), queue = m_queue, out, done]() mutable {
        std::optional<AnyMessage> result;
        try {
            result = job();
        } catch (...) {
            // Unlike task::Perform, a job that throws here still gives a result, the fallback that
            // came with the action.
            result = std::move(fallback);
        }
        post_result(queue, std::move(result), std::move(out), std::move(done));
    }, m_lane);
}

void Runtime::perform(task::Sleep action, Output, Done done)
{
    // The deadline saturates rather than overflow the clock.
    auto const now = std::chrono::steady_clock::now();
    auto const room = Instant::max() - now;
    auto const wait = std::chrono::duration_cast<Instant::duration>(action.duration);
    sleep_until(wait < room ? now + wait : Instant::max(), done);
}

void Runtime::perform(task::Stream action, Output out, Done done)
{
    auto receiver = action.receiver;
    std::weak_ptr<Receiver> weak = receiver;
    // The stream keeps its receiver until the last sender is gone.
    auto keep = std::make_shared<std::shared_ptr<Receiver>>(receiver);
    receiver->set_wake([queue = m_queue, weak, keep, out, done] {
        queue->post([weak, keep, out, done] {
            auto r = weak.lock();
            if (!r)
                return;
            for (auto& m : r->drain())
                out(std::move(m));
            // The receiver holds this callback and the callback holds `keep`, a cycle that keeps
            // the stream alive until it is reset here. Several wakes may find the stream finished;
            // testing *keep lets only the first of them call done().
            if (r->is_finished() && *keep) {
                keep->reset();
                done();
            }
        });
    });
}

void Runtime::perform(task::Batch action, Output out, Done done)
{
    // Set to the full number before any task starts, so tasks that end at once cannot bring it to
    // zero early: with three, two immediate ends leave 1. The count is not atomic, so ends must
    // arrive on one thread.
    auto left = std::make_shared<std::size_t>(action.tasks.size());
    for (auto& t : action.tasks)
        start(std::move(t), out, [left, done] {
            if (--*left == 0)
                done();
        });
}

void Runtime::perform(task::Chain action, Output out, Done done)
{
    // Shared so that copies of the callback refer to one node. The node is moved out when the
    // first task ends, so that task must call its done just once.
    std::shared_ptr<task::Node> second(std::move(action.second));
    start(std::move(*action.first), out, [this, second, out, done] { start(std::move(*second), out, done); });
}

void Runtime::perform(task::Map action, Output out, Done done)
{
    auto map = std::make_shared<MessageMap>(std::move(action.map));
    // The inner task's messages are mapped before they reach `out`, so with nested maps the
    // innermost function is applied first.
    start(std::move(*action.inner), [map, out](AnyMessage m) { out((*map)(std::move(m))); }, done);
}

void Runtime::perform(task::Then action, Output out, Done done)
{
    // Ends once the first task and every task made from its messages have.
    auto pending = std::make_shared<std::size_t>(1);
    Done finish = [pending, done] {
        if (--*pending == 0)
            done();
    };
    auto next = std::make_shared<std::function<task::Node(AnyMessage)>>(std::move(action.next));
    start(std::move(*action.first), [this, next, pending, out, finish](AnyMessage m) {
        // Counted before the new task starts, since that task may end at once. If the first task
        // sends two messages the count goes 1, 2, 3; its own end makes it 2, and the two new tasks
        // bring it to 0 and done().
        ++*pending;
        start((*next)(std::move(m)), out, finish);
    }, finish);
}

void Runtime::perform(task::Background action, Output out, Done done)
{
    // start() passes m_lane to the pools, so it is set while the inner task starts. Its messages
    // arrive later, when another lane may be in force, so the wrapper sets it again for each. The
    // previous value is put back both times, which lets these tasks nest.
    Lane const was = std::exchange(m_lane, Lane::Background);
    start(std::move(*action.inner), [this, out](AnyMessage m) {
        Lane const outer = std::exchange(m_lane, Lane::Background);
        out(std::move(m));
        m_lane = outer;
    }, done);
    m_lane = was;
}

// done() is not called, so nothing chained after an exit is started.
void Runtime::perform(task::Exit, Output, Done)
{
    m_queue->post([] { QGuiApplication::exit(0); });
}

void Runtime::perform(task::Operate action, Output out, Done done)
{
    // After the update that asked, once the views show its state.
    m_queue->post([this, op = action.operation, window = action.window, out, done] {
        run_operation(op, window, out);
        done();
    });
}

void Runtime::perform(task::MainThread action, Output out, Done done)
{
    m_queue->post([start = std::move(action.start), out, done] {
        auto replied = std::make_shared<bool>(false);
        start([replied, out, done](std::optional<AnyMessage> m) {
            // The callback may be called more than once; the shared flag lets only the first reply
            // through, so done() runs once. An empty reply ends the task without a message.
            if (std::exchange(*replied, true))
                return;
            if (m)
                out(std::move(*m));
            done();
        });
    });
}

void Runtime::perform(task::window::Open action, Output out, Done done)
{
    m_queue->post([this, id = action.id, settings = action.settings, out, done] {
        open_window(id, settings);
        out(AnyMessage(id));
        done();
    });
}

void Runtime::perform(task::window::Close action, Output, Done done)
{
    m_queue->post([this, id = action.id, done] {
        close_window(id);
        done();
    });
}

void Runtime::perform(task::window::GainFocus action, Output, Done done)
{
    on_window(action.id, std::move(done), bring_forward);
}

void Runtime::perform(task::window::RestoreAndRaise action, Output, Done done)
{
    on_window(action.id, std::move(done), [](Window& w) {
        // Only a minimized window is restored; showNormal() would also take a maximized one out of
        // that state.
        if (w.windowStates() & Qt::WindowMinimized)
            w.showNormal();
        bring_forward(w);
    });
}

void Runtime::perform(task::window::Minimize action, Output, Done done)
{
    on_window(action.id, std::move(done), [minimized = action.minimized](Window& w) {
        if (minimized)
            w.showMinimized();
        else
            w.showNormal();
    });
}

void Runtime::perform(task::window::ToggleMaximize action, Output, Done done)
{
    on_window(action.id, std::move(done), [](Window& w) {
        if (w.windowStates() & Qt::WindowMaximized)
            w.showNormal();
        else
            w.showMaximized();
    });
}

void Runtime::perform(task::window::Drag action, Output, Done done)
{
    on_window(action.id, std::move(done), [](Window& w) {
        // A click whose release came first starts no move: the window manager would
        // keep the pointer and the keys until the next click.
        if (w.left_button_held())
            w.startSystemMove();
    });
}

void Runtime::perform(task::window::DragResize action, Output, Done done)
{
    on_window(action.id, std::move(done), [edge = action.edge](Window& w) { w.startSystemResize(to_edges(edge)); });
}

void Runtime::perform(task::window::ShowSystemMenu action, Output, Done done)
{
    // Qt offers no system menu of its own here; nothing is shown.
    on_window(action.id, std::move(done), [](Window&) { });
}

void Runtime::perform(task::window::SetIcon action, Output, Done done)
{
    on_window(action.id, std::move(done), [pixels = std::move(action.icon)](Window& w) {
        QImage const icon = to_qimage(pixels);
        // Pixels too short for their stated size give a null image, and the window keeps the icon
        // it has.
        if (!icon.isNull())
            w.setIcon(QIcon(QPixmap::fromImage(icon)));
    });
}

void Runtime::perform(task::window::ScaleFactor action, Output out, Done done)
{
    on_window(action.id, std::move(done), [to = std::move(action.to_message), out](Window& w) { out(to(w.scale_factor())); });
}

void Runtime::perform(task::window::RunWithHandle action, Output out, Done done)
{
    on_window(action.id, std::move(done), [run = std::move(action.run), out](Window& w) {
        if (auto m = run(std::uintptr_t(w.winId())))
            out(std::move(*m));
    });
}

void Runtime::perform(task::window::DeliverKey action, Output, Done done)
{
    m_queue->post([this, id = action.id, key = std::move(action.key), done] {
        // What earlier deliveries led to comes first, as before any input: a key that
        // starts a sequence holds back the keys delivered after it.
        if (!m_pending.empty())
            handle_pending(std::nullopt, false);
        // Looked up after the pending messages were handled, so the key meets the window and state
        // they left.
        if (Window* w = window(id))
            w->deliver_key(key);
        done();
    });
}

void Runtime::perform(task::clipboard::ReadText action, Output out, Done done)
{
    m_queue->post([this, to = std::move(action.to_message), out, done] {
        out(to(m_clipboard->read()));
        done();
    });
}

void Runtime::perform(task::clipboard::WriteText action, Output, Done done)
{
    m_queue->post([this, text = std::move(action.text), uri_list = std::move(action.uri_list), done]() mutable {
        if (uri_list.empty())
            m_clipboard->write(std::move(text));
        else
            m_clipboard->write(std::move(text), std::move(uri_list));
        done();
    });
}

void Runtime::perform(task::clipboard::WriteImage action, Output, Done done)
{
    m_queue->post([image = std::move(action.image), done] {
        QImage const q = to_qimage(image);
        auto* data = new QMimeData();
        // The image is offered both as Qt's own image data and as PNG bytes, on one object since
        // each setMimeData() replaces the last. The clipboard then owns it.
        data->setImageData(q);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        q.save(&buffer, "PNG");
        data->setData("image/png", png);
        QGuiApplication::clipboard()->setMimeData(data);
        done();
    });
}

void Runtime::perform(task::clipboard::ReadFiles action, Output out, Done done)
{
    m_queue->post([to = std::move(action.to_message), out, done] {
        std::vector<std::string> paths;
        if (QMimeData const* data = QGuiApplication::clipboard()->mimeData())
            for (QUrl const& url : data->urls())
                if (url.isLocalFile())
                    paths.push_back(url.toLocalFile().toStdString());
        out(to(std::move(paths)));
        done();
    });
}

void Runtime::perform(task::clipboard::ReadImage action, Output out, Done done)
{
    m_queue->post([to = std::move(action.to_message), out, done] {
        std::optional<RgbaPixels> result;
        QImage const image = QGuiApplication::clipboard()->image();
        if (!image.isNull()) {
            QImage const rgba = image.convertToFormat(QImage::Format_RGBA8888);
            RgbaPixels p { std::uint32_t(rgba.width()), std::uint32_t(rgba.height()), {} };
            p.bytes.resize(std::size_t(p.width) * p.height * 4);
            // Copied row by row because QImage places its rows by its own stride, while the result
            // is packed: at width 10, row 2 starts at byte 80.
            for (int y = 0; y < rgba.height(); ++y)
                std::memcpy(p.bytes.data() + std::size_t(y) * p.width * 4, rgba.constScanLine(y), std::size_t(p.width) * 4);
            result = std::move(p);
        }
        out(to(std::move(result)));
        done();
    });
}

base::Result<void, RunError> run_program(Program& program)
{
    // Declared before the runtime, so an application made here is destroyed after it. An
    // application that already exists is used and left alone.
    std::unique_ptr<QGuiApplication> own;
    if (!QGuiApplication::instance()) {
        // Fractional scale factors (1.5) stay as they are.
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
        // QGuiApplication keeps referring to argc and argv for as long as it lives, so they are
        // static.
        static int argc = 1;
        static char name[] = "tovra";
        static char* argv[] = { name, nullptr };
        own = std::make_unique<QGuiApplication>(argc, argv);
    }
    // The existing instance may be a plain QCoreApplication, which cannot show windows; the cast
    // tells the two apart.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return base::Err { RunError::Runtime };
    if (!QGuiApplication::primaryScreen())
        return base::Err { RunError::Window };
    // The embedded fonts come first, in their fixed order, so every measurement agrees.
    if (!text::register_embedded_fonts())
        return base::Err { RunError::Runtime };
    // Windows close only when the application says so, and closing the last ends nothing.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    Runtime runtime(program);
    return runtime.exec();
}

}
