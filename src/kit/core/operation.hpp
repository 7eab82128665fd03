#pragma once

#include "kit/core/geometry.hpp"
#include "kit/core/id.hpp"
#include "kit/core/message.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace kit::core {

// What a widget hands an operation about itself, by kind.
class Focusable {
public:
    virtual ~Focusable() = default;
    virtual bool is_focused() const = 0;
    virtual void focus() = 0;
    virtual void unfocus() = 0;
};

class TextInputTarget {
public:
    virtual ~TextInputTarget() = default;
    virtual void select_all() = 0;
    virtual void move_cursor_to_end() = 0;
};

class ScrollableTarget {
public:
    virtual ~ScrollableTarget() = default;
    // Absolute vertical offset; the horizontal one is kept.
    virtual void scroll_to_y(float offset) = 0;
    virtual void scroll_by(float dx, float dy) = 0;
};

// A visitor over the widget trees of every open window, as iced's operations are.
// Containers call `traverse` for their children; leaves report what they are.
class Operation {
public:
    virtual ~Operation() = default;

    virtual void traverse(std::function<void(Operation&)> const& children) { children(*this); }
    virtual void focusable(std::optional<Id> const&, Rectangle /*bounds*/, Focusable&) { }
    virtual void text_input(std::optional<Id> const&, Rectangle /*bounds*/, TextInputTarget&) { }
    // `translation` is the scroll offset: content laid out at y shows at y - translation.y.
    // A scrollable reports itself, then traverses its content.
    virtual void scrollable(std::optional<Id> const&, Rectangle /*bounds*/, Rectangle /*content_bounds*/, Vector /*translation*/, ScrollableTarget&) { }
    // A place a widget names for scrolling (a find match inside a page).
    virtual void custom(std::optional<Id> const&, Rectangle /*bounds*/) { }
    // After the widgets of one window's tree: each window is a tree of its own.
    virtual void tree_finished() { }

    // After a pass: a message to publish, if any.
    virtual std::optional<AnyMessage> output() { return std::nullopt; }
    // After a pass: a further operation to run over the same trees (collect, then act).
    virtual std::unique_ptr<Operation> next() { return nullptr; }
};

enum class FocusState {
    Focused,
    NotFocused,
    NoSuchField,
};

// The vertical part of a target that must become visible, as fractions of its height,
// and the height at the top of the scrollable it must stay below: what floats there
// (a find bar) would cover it.
struct Band {
    float from { 0 };
    float to { 1 };
    float clear_top { 0 };
};

namespace operation {

std::unique_ptr<Operation> focus(Id id);
// Every focusable of the trees it visits loses the focus.
std::unique_ptr<Operation> unfocus();
// The widget with this id loses the focus; every other keeps what it has.
std::unique_ptr<Operation> blur(Id id);
std::unique_ptr<Operation> focus_state(Id id, std::function<AnyMessage(FocusState)> to_message);
std::unique_ptr<Operation> select_all(Id id);
std::unique_ptr<Operation> move_cursor_to_end(Id id);
std::unique_ptr<Operation> scroll_to(Id scrollable, float y);
std::unique_ptr<Operation> scroll_by(Id scrollable, float dx, float dy);
// Scrolls the innermost scrollable around the target (a widget or a custom target with
// that id) so the band of the target is visible.
std::unique_ptr<Operation> scroll_into_view(Id target, Band band);

// Runs `first`, then every further pass the passes ask for. `visit` hands one pass
// the trees; `out` gets what each pass publishes.
void run(Operation& first, std::function<void(Operation&)> const& visit, std::function<void(AnyMessage)> const& out);

}

}
