/*
 * Builds descriptions of work and runs none of it: each effect is a Node, returned bare or inside
 * an Effect or Task, for the runtime to carry out. The combinators in task move their inputs into
 * a larger node and simplify where an input is None, so a composition of nothing is again None.
 * Widget helpers go through operate or operate_in. Those that yield an answer carry a function
 * wrapping the value in AnyMessage, and its type must match the Task's message type.
 */
#include "kit/core/task.hpp"

#include "unicode/percent.hpp"
#include "unicode/utf8.hpp"

namespace kit::core {

namespace task {

std::chrono::nanoseconds clamp_sleep(std::chrono::duration<double> duration)
{
    // Negative and not-a-number durations end at once; the clock cannot hold more
    // than a few centuries, so anything past the longest sleep is cut to it.
    if (!(duration.count() > 0))
        return std::chrono::nanoseconds(0);
    // Compared as floating seconds before the cast, because converting a double beyond the range
    // of the nanosecond count is undefined. A request of 1e12 seconds, or infinity, ends here.
    if (duration >= std::chrono::duration<double>(LONGEST_SLEEP))
        return LONGEST_SLEEP;
    // The cast cuts towards zero: 1.5 s becomes 1'500'000'000 ns, and half a nanosecond becomes 0.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(duration);
}

Node batch(std::vector<Node> nodes)
{
    // The remaining nodes keep their order. { None, A, None } shrinks to { A }, which is then
    // returned as A itself with no Batch around it.
    std::erase_if(nodes, [](Node const& n) { return is_none(n); });
    if (nodes.empty())
        return {};
    if (nodes.size() == 1)
        return std::move(nodes.front());
    return { Batch { std::move(nodes) } };
}

Node chain(Node first, Node second)
{
    // None has nothing to wait for, so the chain is just its other half. When both are None, the
    // second is returned, which is None too.
    if (is_none(first))
        return second;
    if (is_none(second))
        return first;
    // Node holds Chain through Action, so the halves must sit behind pointers; a Node cannot
    // contain itself by value.
    return { Chain { std::make_unique<Node>(std::move(first)), std::make_unique<Node>(std::move(second)) } };
}

Node map(Node inner, MessageMap map)
{
    // Without messages there is nothing to map, so the function is dropped and the result still
    // counts as None.
    if (is_none(inner))
        return {};
    return { Map { std::make_unique<Node>(std::move(inner)), std::move(map) } };
}

Node then(Node first, std::function<Node(AnyMessage)> next)
{
    // `next` is called only with a message of `first`. Unlike chain, which would go on to its
    // second half, a None here means the whole task is None.
    if (is_none(first))
        return {};
    return { Then { std::make_unique<Node>(std::move(first)), std::move(next) } };
}

Node background(Node inner)
{
    if (is_none(inner))
        return {};
    return { Background { std::make_unique<Node>(std::move(inner)) } };
}

bool is_none(Node const& node)
{
    // Looks at the top node only. None is the first alternative of Action, so a default-made Node,
    // such as the `{}` returned above, passes this test.
    return std::holds_alternative<None>(node.action);
}

}

Effect sleep(std::chrono::duration<double> duration)
{
    return { { task::Sleep { task::clamp_sleep(duration) } } };
}

Effect exit()
{
    return { { task::Exit {} } };
}

Effect operate(std::unique_ptr<Operation> operation)
{
    // The window stays unset, which stands for the trees of every open window; operate_in fills
    // it.
    return { { task::Operate { std::shared_ptr<Operation>(std::move(operation)) } } };
}

Effect operate_in(WindowId window, std::unique_ptr<Operation> operation)
{
    return { { task::Operate { std::shared_ptr<Operation>(std::move(operation)), window } } };
}

Effect focus(Id id)
{
    return operate(operation::focus(std::move(id)));
}

Effect unfocus(WindowId window)
{
    return operate_in(window, operation::unfocus());
}

Effect blur(Id id)
{
    return operate(operation::blur(std::move(id)));
}

Effect select_all(Id id)
{
    return operate(operation::select_all(std::move(id)));
}

Effect move_cursor_to_end(Id id)
{
    return operate(operation::move_cursor_to_end(std::move(id)));
}

Effect scroll_to(Id scrollable, float y)
{
    return operate(operation::scroll_to(std::move(scrollable), y));
}

Effect scroll_by(Id scrollable, float dx, float dy)
{
    return operate(operation::scroll_by(std::move(scrollable), dx, dy));
}

Effect scroll_into_view(Id target, Band band)
{
    return operate(operation::scroll_into_view(std::move(target), band));
}

Task<FocusState> focus_state(Id id)
{
    // The lambda must produce the same type that operate_for is given: Task::map passes a message
    // of another type on unmapped, and Task::then drops it.
    return operate_for<FocusState>(operation::focus_state(std::move(id), [](FocusState s) { return AnyMessage(s); }));
}

namespace window {

std::pair<WindowId, Task<WindowId>> open(WindowSettings settings)
{
    // The same id goes to the caller and into the Open node, so the caller can store it before the
    // window exists.
    auto const id = WindowId::unique();
    return { id, Task<WindowId>::from_node({ task::window::Open { id, settings } }) };
}

Effect close(WindowId id)
{
    return { { task::window::Close { id } } };
}

Effect gain_focus(WindowId id)
{
    return { { task::window::GainFocus { id } } };
}

Effect restore_and_raise(WindowId id)
{
    return { { task::window::RestoreAndRaise { id } } };
}

Effect minimize(WindowId id, bool minimized)
{
    return { { task::window::Minimize { id, minimized } } };
}

Effect toggle_maximize(WindowId id)
{
    return { { task::window::ToggleMaximize { id } } };
}

Effect drag(WindowId id)
{
    return { { task::window::Drag { id } } };
}

Effect drag_resize(WindowId id, ResizeEdge edge)
{
    return { { task::window::DragResize { id, edge } } };
}

Effect show_system_menu(WindowId id)
{
    return { { task::window::ShowSystemMenu { id } } };
}

Effect set_icon(WindowId id, RgbaPixels icon)
{
    return { { task::window::SetIcon { id, std::move(icon) } } };
}

Task<float> scale_factor(WindowId id)
{
    return Task<float>::from_node({ task::window::ScaleFactor { id, [](float f) { return AnyMessage(f); } } });
}

Effect run_with_handle(WindowId id, std::function<void(std::uintptr_t)> run)
{
    // The closure owns `run` because it is called after this function has returned. Returning
    // nullopt means no message, as an Effect promises.
    return { { task::window::RunWithHandle { id, [run = std::move(run)](std::uintptr_t h) -> std::optional<AnyMessage> {
        run(h);
        return std::nullopt;
    } } } };
}

Effect deliver_key(WindowId id, keyboard::KeyPressed key)
{
    return { { task::window::DeliverKey { id, std::move(key) } } };
}

}

namespace clipboard {

Task<std::optional<std::string>> read_text()
{
    // The message is the whole optional, so a nullopt from the read is delivered as a message as
    // well.
    return Task<std::optional<std::string>>::from_node({ task::clipboard::ReadText { [](std::optional<std::string> t) { return AnyMessage(std::move(t)); } } });
}

Effect write_text(std::string text)
{
    return { { task::clipboard::WriteText { std::move(text) } } };
}

Effect write_path(std::filesystem::path const& path)
{
    auto url = unicode::file_url(path);
    // This copies `url` when the path is not UTF-8, so the string is still whole for the URI list
    // below.
    auto text = unicode::is_valid_utf8(path.native()) ? path.native() : url;
    // Lines of a URI list end in CR LF, even when there is only one.
    return { { task::clipboard::WriteText { std::move(text), std::move(url) + "\r\n" } } };
}

Effect write_image(RgbaPixels image)
{
    return { { task::clipboard::WriteImage { std::move(image) } } };
}

Task<std::vector<std::string>> read_files()
{
    return Task<std::vector<std::string>>::from_node({ task::clipboard::ReadFiles { [](std::vector<std::string> f) { return AnyMessage(std::move(f)); } } });
}

Task<std::optional<RgbaPixels>> read_image()
{
    return Task<std::optional<RgbaPixels>>::from_node({ task::clipboard::ReadImage { [](std::optional<RgbaPixels> i) { return AnyMessage(std::move(i)); } } });
}

}

}
