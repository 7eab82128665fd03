#pragma once

#include "kit/core/channel.hpp"
#include "kit/core/event.hpp"
#include "kit/core/geometry.hpp"
#include "kit/core/id.hpp"
#include "kit/core/message.hpp"
#include "kit/core/operation.hpp"

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace kit::core {

// Where a new window goes.
enum class WindowPosition {
    Centered,
    System,
};

struct WindowSettings {
    Size size { 1024, 768 };
    WindowPosition position { WindowPosition::Centered };
    std::optional<Size> min_size {};
    bool decorations { true };
    bool resizable { true };
};

// An edge or corner for a system resize drag.
enum class ResizeEdge {
    North,
    South,
    East,
    West,
    NorthEast,
    NorthWest,
    SouthEast,
    SouthWest,
};

// 8-bit RGBA pixels, straight alpha, rows top to bottom.
struct RgbaPixels {
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };
    std::vector<std::uint8_t> bytes {};
};

// A blocking job that threw or never ran (the pool was gone).
struct Incomplete {
};

namespace task {

// The untyped effects a task is made of; the runtime has one function for each.
struct Node;
using Job = std::function<std::optional<AnyMessage>()>;

struct None {
};
struct Done {
    AnyMessage message {};
};
struct Perform {
    Job job {};
};
struct Blocking {
    Job job {};
    // Delivered when the job throws or is dropped.
    std::optional<AnyMessage> if_incomplete {};
};
struct Sleep {
    std::chrono::nanoseconds duration;
};
struct Stream {
    std::shared_ptr<Receiver> receiver {};
};
// No default member initializer: it would use the vector's constructor while Node
// is still incomplete.
struct Batch {
    std::vector<Node> tasks;
};
struct Chain {
    std::unique_ptr<Node> first {};
    std::unique_ptr<Node> second {};
};
struct Map {
    std::unique_ptr<Node> inner {};
    MessageMap map {};
};
// Each message of `first` is handed to `next`, whose task runs in its place: work that
// needs what an earlier step found (a clipboard read, then a job over its data).
struct Then {
    std::unique_ptr<Node> first {};
    std::function<Node(AnyMessage)> next {};
};
struct Exit {
};
struct Operate {
    std::shared_ptr<Operation> operation {};
    // Only this window's tree, when named: what moves the keyboard in one window leaves
    // every other window's where it was.
    std::optional<WindowId> window {};
};
// Work whose messages wait behind input's: the runtime handles them only when no message
// of an input is waiting, in slices between frames, and an input event does not wait
// for them (a large notebook's read, its scans and summaries).
struct Background {
    std::unique_ptr<Node> inner {};
};
// Work that must happen on the main thread and answers later (native dialogs): it gets
// a reply function to call once, with a message or nothing.
struct MainThread {
    std::function<void(std::function<void(std::optional<AnyMessage>)>)> start {};
};

namespace window {
struct Open {
    WindowId id {};
    WindowSettings settings {};
};
struct Close {
    WindowId id {};
};
struct GainFocus {
    WindowId id {};
};
struct RestoreAndRaise {
    WindowId id {};
};
struct Minimize {
    WindowId id {};
    bool minimized;
};
struct ToggleMaximize {
    WindowId id {};
};
struct Drag {
    WindowId id {};
};
struct DragResize {
    WindowId id {};
    ResizeEdge edge;
};
struct ShowSystemMenu {
    WindowId id {};
};
struct SetIcon {
    WindowId id {};
    RgbaPixels icon {};
};
struct ScaleFactor {
    WindowId id {};
    std::function<AnyMessage(float)> to_message {};
};
struct RunWithHandle {
    WindowId id {};
    std::function<std::optional<AnyMessage>(std::uintptr_t)> run {};
};
struct DeliverKey {
    WindowId id {};
    keyboard::KeyPressed key {};
};
}

namespace clipboard {
struct ReadText {
    std::function<AnyMessage(std::optional<std::string>)> to_message {};
};
struct WriteText {
    std::string text {};
    std::string uri_list {}; // beside the text when not empty ("text/uri-list")
};
struct WriteImage {
    RgbaPixels image {};
};
struct ReadFiles {
    std::function<AnyMessage(std::vector<std::string>)> to_message {};
};
struct ReadImage {
    std::function<AnyMessage(std::optional<RgbaPixels>)> to_message {};
};
}

using Action = std::variant<None, Done, Perform, Blocking, Sleep, Stream, Batch, Chain, Map, Then, Background, Exit, Operate, MainThread,
    window::Open, window::Close, window::GainFocus, window::RestoreAndRaise, window::Minimize, window::ToggleMaximize,
    window::Drag, window::DragResize, window::ShowSystemMenu, window::SetIcon, window::ScaleFactor, window::RunWithHandle, window::DeliverKey,
    clipboard::ReadText, clipboard::WriteText, clipboard::WriteImage, clipboard::ReadFiles, clipboard::ReadImage>;

struct Node {
    Action action;
};

// Longer sleeps than the clock can represent become this long.
inline constexpr std::chrono::seconds LONGEST_SLEEP { 946'080'000 };
std::chrono::nanoseconds clamp_sleep(std::chrono::duration<double> duration);

Node batch(std::vector<Node> nodes);
Node chain(Node first, Node second);
Node map(Node inner, MessageMap map);
Node then(Node first, std::function<Node(AnyMessage)> next);
Node background(Node inner);
bool is_none(Node const&);

}

// A task that yields no message, usable as a task of any message type.
struct [[nodiscard]] Effect {
    task::Node node;
};

// The effects an update asks for, as a value; the runtime runs them and feeds every
// message they end in back to update.
template<typename M>
class [[nodiscard]] Task {
public:
    using Message = M;

    Task() = default;
    Task(Effect effect)
        : m_node(std::move(effect.node))
    {
    }

    static Task none() { return {}; }
    // Yields once, then delivers the message.
    static Task done(M message) { return from_node({ task::Done { AnyMessage(std::move(message)) } }); }

    // Runs `job` on the worker pool; its result is the message.
    template<typename F>
        requires std::is_convertible_v<std::invoke_result_t<F>, M>
    static Task perform(F job)
    {
        return from_node({ task::Perform { [job = std::move(job)]() mutable -> std::optional<AnyMessage> { return AnyMessage(M(job())); } } });
    }

    template<typename... Tasks>
    static Task batch(Tasks... tasks)
    {
        std::vector<task::Node> nodes {};
        (nodes.push_back(std::move(tasks).node()), ...);
        return from_node(task::batch(std::move(nodes)));
    }
    static Task batch(std::vector<Task> tasks)
    {
        std::vector<task::Node> nodes {};
        for (auto& t : tasks)
            nodes.push_back(std::move(t).node());
        return from_node(task::batch(std::move(nodes)));
    }

    // `next` starts once this task has ended.
    Task chain(Task next) && { return from_node(task::chain(std::move(m_node), std::move(next).node())); }

    template<typename F, typename N = std::invoke_result_t<F, M>>
    Task<N> map(F f) &&
    {
        return Task<N>::from_node(task::map(std::move(m_node), [f = std::move(f)](AnyMessage m) mutable {
            if (m.type() != typeid(M))
                return m;
            return AnyMessage(N(f(take_message<M>(std::move(m)))));
        }));
    }

    // Each message of this task becomes the task `f` makes of it.
    template<typename F, typename N = typename std::invoke_result_t<F, M>::Message>
    Task<N> then(F f) &&
    {
        return Task<N>::from_node(task::then(std::move(m_node), [f = std::move(f)](AnyMessage m) mutable {
            if (m.type() != typeid(M))
                return task::Node {};
            return std::move(f(take_message<M>(std::move(m)))).node();
        }));
    }

    // The same work, its messages behind input's (task::Background).
    Task in_background() && { return from_node(task::background(std::move(m_node))); }

    bool is_none() const { return task::is_none(m_node); }

    static Task from_node(task::Node node)
    {
        Task t;
        t.m_node = std::move(node);
        return t;
    }
    task::Node node() && { return std::move(m_node); }

private:
    task::Node m_node;
};

// A blocking job on the blocking pool; one that throws or is dropped gives Incomplete.
template<typename T, typename F>
Task<std::variant<T, Incomplete>> blocking(F job)
{
    using Out = std::variant<T, Incomplete>;
    return Task<Out>::from_node({ task::Blocking {
        [job = std::move(job)]() mutable -> std::optional<AnyMessage> { return AnyMessage(Out(std::in_place_index<0>, job())); },
        AnyMessage(Out(Incomplete {})) } });
}

// Never fails; dropped with its task.
Effect sleep(std::chrono::duration<double> duration);
Effect exit();
// Runs an operation over the widget trees of every open window.
Effect operate(std::unique_ptr<Operation> operation);
// Runs it over the tree of that one window.
Effect operate_in(WindowId window, std::unique_ptr<Operation> operation);

template<typename M>
Task<M> operate_for(std::unique_ptr<Operation> operation)
{
    return Task<M>::from_node(operate(std::move(operation)).node);
}

template<typename M>
Task<M> operate_for(WindowId window, std::unique_ptr<Operation> operation)
{
    return Task<M>::from_node(operate_in(window, std::move(operation)).node);
}

// One task feeding many messages through one unbounded channel.
template<typename T>
Task<T> stream(Receiver receiver)
{
    return Task<T>::from_node({ task::Stream { std::make_shared<Receiver>(std::move(receiver)) } });
}

Effect focus(Id id);
// No widget of that window holds the keyboard; the other windows keep theirs.
Effect unfocus(WindowId window);
Effect blur(Id id);
Effect select_all(Id id);
Effect move_cursor_to_end(Id id);
Effect scroll_to(Id scrollable, float y);
Effect scroll_by(Id scrollable, float dx, float dy);
Effect scroll_into_view(Id target, Band band);
// Is the field with this id focused: answered as a message.
Task<FocusState> focus_state(Id id);

namespace window {

// The id is known at once; the task yields it when the window is open.
std::pair<WindowId, Task<WindowId>> open(WindowSettings settings);
Effect close(WindowId id);
Effect gain_focus(WindowId id);
Effect restore_and_raise(WindowId id);
Effect minimize(WindowId id, bool minimized);
Effect toggle_maximize(WindowId id);
Effect drag(WindowId id);
Effect drag_resize(WindowId id, ResizeEdge edge);
Effect show_system_menu(WindowId id);
// 256 × 256 straight-alpha RGBA.
Effect set_icon(WindowId id, RgbaPixels icon);
Task<float> scale_factor(WindowId id);
Effect run_with_handle(WindowId id, std::function<void(std::uintptr_t)> run);
// Gives the window's widget tree a key press as if typed now, after what the tasks
// started before it do (a focus among them) and the messages waiting; a press the
// program held back goes where the keys before it led.
Effect deliver_key(WindowId id, keyboard::KeyPressed key);

}

namespace clipboard {

Task<std::optional<std::string>> read_text();
Effect write_text(std::string text);
// A file's path: as text when it is UTF-8, else as its "file:" URL, which names that
// file by its bytes; the URL also goes beside it as a URI list, as file managers copy
// a file.
Effect write_path(std::filesystem::path const& path);
Effect write_image(RgbaPixels image);
Task<std::vector<std::string>> read_files();
Task<std::optional<RgbaPixels>> read_image();

}

}
