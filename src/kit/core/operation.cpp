/*
 * Implements the widget operations as visitors that pick widgets by id, and the loop that runs
 * them. A pass visits the trees, then gives its output, then names the pass to follow. Focusing
 * and scrolling into view take two passes, because what the second does depends on where the first
 * met the target; `next` builds it from what the visit left in the operation's fields. The other
 * operations finish in one pass.
 */
#include "kit/core/operation.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace kit::core::operation {

namespace {

// Each window keeps its own keyboard focus: the target's window moves it to the target,
// the other windows keep theirs, so a window that comes to the front again still has
// its keys where they were. The first pass focuses the target and notes its tree (a
// window's); the second takes the focus from the other widgets of that tree.
struct FocusInTree final : Operation {
    Id target;
    std::optional<int> where;
    int tree { 0 };
    FocusInTree(Id id, int in)
        : target(std::move(id))
        , where(in)
    {
    }
    void focusable(std::optional<Id> const& id, Rectangle, Focusable& state) override
    {
        // `tree` counts the trees finished so far, which makes it the index of the current one.
        // Both passes must therefore visit the windows in the same order, or another window would
        // lose its focus. Returning here is what leaves the other windows alone.
        if (tree != where)
            return;
        // A focusable without an id never equals the target, so it is unfocused like the rest.
        if (id == target)
            state.focus();
        else
            state.unfocus();
    }
    void tree_finished() override { ++tree; }
};

struct Focus final : Operation {
    Id target;
    std::optional<int> where;
    int tree { 0 };
    explicit Focus(Id id)
        : target(std::move(id))
    {
    }
    void focusable(std::optional<Id> const& id, Rectangle, Focusable& state) override
    {
        if (id != target)
            return;
        state.focus();
        // The first match settles which tree the second pass works on; a later match doesn't move
        // it.
        if (!where)
            where = tree;
    }
    void tree_finished() override { ++tree; }
    std::unique_ptr<Operation> next() override
    {
        // When the target was not met there is no second pass, so a focus request for an unknown
        // id leaves every widget as it was.
        if (!where)
            return nullptr;
        return std::make_unique<FocusInTree>(target, *where);
    }
};

// No widget of any window holds the keyboard.
struct UnfocusAll final : Operation {
    void focusable(std::optional<Id> const&, Rectangle, Focusable& state) override { state.unfocus(); }
};

struct Blur final : Operation {
    Id target;
    explicit Blur(Id id)
        : target(std::move(id))
    {
    }
    void focusable(std::optional<Id> const& id, Rectangle, Focusable& state) override
    {
        if (id == target)
            state.unfocus();
    }
};

struct QueryFocus final : Operation {
    Id target { std::string() };
    std::function<AnyMessage(FocusState)> to_message;
    // Stays like this unless a widget matches, so the message goes out even for an id that no tree
    // has.
    FocusState answer { FocusState::NoSuchField };
    void focusable(std::optional<Id> const& id, Rectangle, Focusable& state) override
    {
        if (id == target)
            answer = state.is_focused() ? FocusState::Focused : FocusState::NotFocused;
    }
    std::optional<AnyMessage> output() override { return to_message(answer); }
};

struct TextInputCall final : Operation {
    Id target { std::string() };
    // Has no initializer, so whoever makes this operation must set it before the run. The member
    // pointer goes through virtual dispatch and reaches the widget's own override.
    void (TextInputTarget::*call)();
    void text_input(std::optional<Id> const& id, Rectangle, TextInputTarget& state) override
    {
        if (id == target)
            (state.*call)();
    }
};

struct ScrollCall final : Operation {
    Id target { std::string() };
    std::function<void(ScrollableTarget&)> call;
    void scrollable(std::optional<Id> const& id, Rectangle, Rectangle, Vector, ScrollableTarget& state) override
    {
        if (id == target)
            call(state);
    }
};

// First pass: find the target and the scrollables around it; the second pass scrolls
// the innermost of them by what brings the band inside its bounds.
struct ScrollIntoView final : Operation {
    struct Frame {
        std::optional<Id> id;
        Rectangle bounds;
        Vector translation;
    };
    Id target { std::string() };
    Band band;
    // The scrollables around the widget being visited, outermost first; the last is the innermost.
    std::vector<Frame> open;
    // A scrollable just reported; its children come in the traverse that follows.
    std::optional<Frame> reported;
    std::optional<Frame> around;
    std::optional<Rectangle> found;

    void scrollable(std::optional<Id> const& id, Rectangle bounds, Rectangle, Vector translation, ScrollableTarget&) override
    {
        reported = Frame { id, bounds, translation };
    }
    void traverse(std::function<void(Operation&)> const& children) override
    {
        // Not every traverse belongs to a scrollable, so a push may or may not happen. Cutting
        // back to the remembered depth undoes exactly what this level added: a plain container
        // inside one scrollable enters and leaves at depth 1.
        auto const depth = open.size();
        if (reported)
            open.push_back(*std::exchange(reported, std::nullopt));
        children(*this);
        open.resize(depth);
    }
    void hit(std::optional<Id> const& id, Rectangle bounds)
    {
        // A leaf report ends the wait for a traverse, so a scrollable that reported without
        // traversing is not taken for the parent of a later container. The first match then wins,
        // and it is remembered with its scrollable because `open` has unwound by the time `next`
        // runs.
        reported.reset();
        if (found || id != target)
            return;
        found = bounds;
        if (!open.empty())
            around = open.back();
    }
    void focusable(std::optional<Id> const& id, Rectangle bounds, Focusable&) override { hit(id, bounds); }
    void custom(std::optional<Id> const& id, Rectangle bounds) override { hit(id, bounds); }

    std::unique_ptr<Operation> next() override
    {
        // The second pass finds the scrollable by id, so one without an id cannot be scrolled from
        // here.
        if (!found || !around || !around->id)
            return nullptr;
        // Bounds inside a scrollable are laid-out positions; on screen they sit
        // `translation` higher.
        float const top = found->y - around->translation.y + found->height * band.from;
        float const bottom = found->y - around->translation.y + found->height * band.to;
        // The covered strip counts for at most half the height, so a tall bar over a small
        // scrollable still leaves its lower half as the view.
        float const view_top = around->bounds.y + std::min(band.clear_top, around->bounds.height / 2);
        float const view_bottom = around->bounds.y + around->bounds.height;
        // Positive scrolls down. With bounds from 100 to 300 and `clear_top` 20 the view is 120 to
        // 300. A band at 310 to 340 gives min(40, 190) = 40 and ends at the lower edge. A band at
        // 150 to 500 doesn't fit: min(200, 30) = 30 puts its top at 120 and leaves the end
        // outside.
        float delta = 0;
        if (top < view_top)
            delta = top - view_top;
        else if (bottom > view_bottom)
            delta = std::min(bottom - view_bottom, top - view_top);
        if (delta == 0)
            return nullptr;
        auto scroll = std::make_unique<ScrollCall>();
        scroll->target = *around->id;
        // `delta` is captured by value because this operation is destroyed before the second pass
        // runs.
        scroll->call = [delta](ScrollableTarget& s) { s.scroll_by(0, delta); };
        return scroll;
    }
};

}

std::unique_ptr<Operation> focus(Id id)
{
    return std::make_unique<Focus>(std::move(id));
}

std::unique_ptr<Operation> unfocus()
{
    return std::make_unique<UnfocusAll>();
}

std::unique_ptr<Operation> blur(Id id)
{
    return std::make_unique<Blur>(std::move(id));
}

std::unique_ptr<Operation> focus_state(Id id, std::function<AnyMessage(FocusState)> to_message)
{
    auto op = std::make_unique<QueryFocus>();
    op->target = std::move(id);
    op->to_message = std::move(to_message);
    return op;
}

std::unique_ptr<Operation> select_all(Id id)
{
    auto op = std::make_unique<TextInputCall>();
    op->target = std::move(id);
    op->call = &TextInputTarget::select_all;
    return op;
}

std::unique_ptr<Operation> move_cursor_to_end(Id id)
{
    auto op = std::make_unique<TextInputCall>();
    op->target = std::move(id);
    op->call = &TextInputTarget::move_cursor_to_end;
    return op;
}

std::unique_ptr<Operation> scroll_to(Id scrollable, float y)
{
    auto op = std::make_unique<ScrollCall>();
    op->target = std::move(scrollable);
    op->call = [y](ScrollableTarget& s) { s.scroll_to_y(y); };
    return op;
}

std::unique_ptr<Operation> scroll_by(Id scrollable, float dx, float dy)
{
    auto op = std::make_unique<ScrollCall>();
    op->target = std::move(scrollable);
    op->call = [dx, dy](ScrollableTarget& s) { s.scroll_by(dx, dy); };
    return op;
}

std::unique_ptr<Operation> scroll_into_view(Id target, Band band)
{
    auto op = std::make_unique<ScrollIntoView>();
    op->target = std::move(target);
    op->band = band;
    return op;
}

// Runs passes until `next` gives none, so an operation must stop asking at some point. The caller
// keeps ownership of `first`; the passes after it are owned here.
void run(Operation& first, std::function<void(Operation&)> const& visit, std::function<void(AnyMessage)> const& out)
{
    std::unique_ptr<Operation> later;
    Operation* current = &first;
    while (current) {
        visit(*current);
        if (auto m = current->output())
            out(std::move(*m));
        // `next` returns before the assignment frees the pass it was called on, so a new pass must
        // hold copies and no references into the old one.
        later = current->next();
        current = later.get();
    }
}

}
