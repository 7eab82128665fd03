#pragma once

#include "kit/fwd.hpp"

// Inside the toolkit: the runtime that runs a Program, and its windows.

#include "kit/application.hpp"
#include "kit/main_queue.hpp"
#include "kit/pool.hpp"
#include "kit/shell.hpp"
#include "kit/user_interface.hpp"

#include <QBackingStore>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <span>

namespace kit {

class Runtime;

// The object Qt's input method talks to: a QWindow has none of its own.
class InputMethodClient : public QObject {
public:
    explicit InputMethodClient(class Window& window)
        : m_window(window)
    {
    }
    bool event(QEvent*) override;

private:
    class Window& m_window;
};

class Window : public QWindow {
public:
    Window(Runtime&, WindowId, WindowSettings const&);
    ~Window() override;

    WindowId id() const { return m_id; }
    float scale_factor() const { return m_scale; }
    // Forgets the element tree (its references into the state) and asks for a redraw.
    void invalidate();
    void drop_ui() { m_ui.reset(); }
    UserInterface& ui();
    // Notes which widget holds the keyboard now, after input or an operation moved it,
    // so a rebuild that gives that widget fresh state gives it the keyboard again.
    void remember_focus();
    // Runs events through the tree and the event filters.
    void dispatch(std::vector<Event> events);
    // A key press that the program held back, through the tree now.
    void deliver_key(keyboard::KeyPressed key) { dispatch({ std::move(key) }); }
    std::optional<InputMethod> const& input_method() const { return m_input_method; }
    // Since a press of the left button on this window that no release has ended yet.
    bool left_button_held() const { return m_left_held; }
    Interaction interaction_at(Point);
    // The application closed it: it takes no more events and draws no more, and Qt
    // deletes it once the event that may be running on it has returned.
    void retire();
    bool retired() const { return m_retired; }
    // Lets the runtime work through what earlier input led to; false once that closed
    // this window, and the input is dropped.
    bool catch_up();

protected:
    bool event(QEvent*) override;
    QObject* focusObject() const override;

private:
    void paint();
    void handle_mouse(QEvent*);
    void track_modifiers(Qt::KeyboardModifiers, std::vector<Event>&);
    void check_scale(std::vector<Event>&);
    void apply_shell(Shell const&, bool frame);
    void update_cursor();
    void keep_focus();

    Runtime& m_runtime;
    WindowId m_id;
    QBackingStore m_store;
    Tree m_tree;
    std::optional<UserInterface> m_ui;
    // The widget that held the keyboard when input or an operation last ran.
    std::optional<Id> m_focused;
    Cursor m_cursor;
    keyboard::Modifiers m_modifiers;
    float m_scale { 1 };
    Size m_size;
    Interaction m_shape { Interaction::None };
    std::optional<InputMethod> m_input_method;
    InputMethodClient m_ime { *this };
    QTimer m_redraw_timer;
    bool m_left_held { false };
    bool m_retired { false };
    // The local files of the drag over the window, as its last move offered them: a drop
    // from another program may hand over no data of its own by the time it lands.
    std::vector<std::string> m_dragged_files;
};

class Runtime {
public:
    explicit Runtime(Program&);
    ~Runtime();

    base::Result<void, RunError> exec();

    Program& program() { return m_program; }
    Theme const& theme() const { return m_theme; }
    Clipboard& clipboard() { return *m_clipboard; }
    // A message for update, in arrival order.
    void enqueue(AnyMessage);
    // Works through the messages waiting and the jobs they posted before an input event
    // is handled, so keys typed ahead reach what the keys before them opened or focused.
    void catch_up();
    // What the event filters and window streams make of an event the tree handled.
    void filter(Event const&, Status, WindowId);
    bool holds_keys() const { return m_program.holds_keys(); }
    void frame_painted(Instant);
    bool wants_frames() const;
    void close_requested(WindowId);
    // Ends the loop with an error `exec` reports.
    void fail(RunError);

private:
    using Output = std::function<void(AnyMessage)>;
    using Done = std::function<void()>;

    void start(task::Node node, Output out, Done done);
    // One function for each action, chosen by overload with no catch-all: an action
    // added to the task vocabulary does not compile until it has its own.
    void perform(task::None, Output, Done);
    void perform(task::Done, Output, Done);
    void perform(task::Perform, Output, Done);
    void perform(task::Blocking, Output, Done);
    void perform(task::Sleep, Output, Done);
    void perform(task::Stream, Output, Done);
    void perform(task::Batch, Output, Done);
    void perform(task::Chain, Output, Done);
    void perform(task::Map, Output, Done);
    void perform(task::Then, Output, Done);
    void perform(task::Background, Output, Done);
    void perform(task::Exit, Output, Done);
    void perform(task::Operate, Output, Done);
    void perform(task::MainThread, Output, Done);
    void perform(task::window::Open, Output, Done);
    void perform(task::window::Close, Output, Done);
    void perform(task::window::GainFocus, Output, Done);
    void perform(task::window::RestoreAndRaise, Output, Done);
    void perform(task::window::Minimize, Output, Done);
    void perform(task::window::ToggleMaximize, Output, Done);
    void perform(task::window::Drag, Output, Done);
    void perform(task::window::DragResize, Output, Done);
    void perform(task::window::ShowSystemMenu, Output, Done);
    void perform(task::window::SetIcon, Output, Done);
    void perform(task::window::ScaleFactor, Output, Done);
    void perform(task::window::RunWithHandle, Output, Done);
    void perform(task::window::DeliverKey, Output, Done);
    void perform(task::clipboard::ReadText, Output, Done);
    void perform(task::clipboard::WriteText, Output, Done);
    void perform(task::clipboard::WriteImage, Output, Done);
    void perform(task::clipboard::ReadFiles, Output, Done);
    void perform(task::clipboard::ReadImage, Output, Done);
    // A job's result, delivered on the main thread; safe to call from a pool's thread.
    static void post_result(std::shared_ptr<MainQueue> const&, std::optional<AnyMessage>, Output, Done);
    // Runs `act` on the main thread if the window is still open; a closed one ignores it.
    void on_window(WindowId, Done, std::function<void(Window&)> act);
    void run_operation(std::shared_ptr<Operation>, std::optional<WindowId> only, Output out);
    Window* window(WindowId);
    void open_window(WindowId, WindowSettings const&);
    void close_window(WindowId);
    void schedule(bool input_arrived = false);
    // Goes on with the messages held back for a frame.
    void resume();
    void process();
    // Input's messages first, then the background's when `background` allows; within
    // `slice` of time, or all of them.
    void handle_pending(std::optional<std::chrono::milliseconds> slice, bool background);
    void refresh();
    void diff_subscriptions();
    void sleep_until(Instant deadline, Done done);

    struct Running;

    Program& m_program;
    // Timers hang off it, so none fires into a runtime that has ended.
    QObject m_context;
    Theme m_theme;
    std::unique_ptr<Clipboard> m_clipboard;
    std::shared_ptr<MainQueue> m_queue;
    std::unique_ptr<ThreadPool> m_workers;
    std::unique_ptr<ThreadPool> m_blocking;
    std::map<WindowId, std::unique_ptr<Window>> m_windows;
    // Two lanes of messages: those of input and of the work it started, and behind them
    // those of background tasks (task::Background), which input never waits for.
    std::deque<AnyMessage> m_pending;
    std::deque<AnyMessage> m_background;
    // The lane of the work being started or delivered: the background's while a
    // background task starts its jobs or its output runs.
    Lane m_lane { Lane::Input };
    bool m_scheduled { false };
    // Updates that ran this long in a row hand over to the windows' drawing; the rest
    // waits for a frame, or this long at most, unless input brings a message.
    static constexpr std::chrono::milliseconds UPDATE_SLICE { 12 };
    static constexpr std::chrono::milliseconds FRAME_WAIT { 30 };
    bool m_waiting_for_frame { false };
    bool m_catching_up { false };
    // Enough for an input's messages, the operations they post and the messages those
    // answer with; work that keeps posting more is left to the event loop.
    static constexpr int CATCH_UP_ROUNDS { 8 };
    std::map<std::string, std::unique_ptr<Running>> m_subscriptions;
    std::optional<RunError> m_failure;
};

}
