/*
 * Provides a leaf widget of fixed size whose settings are public fields and whose findings outlive
 * it. A test sets the fields while building a view; tag and state then give the widget a
 * ProbeState in the tree, which update fills in and the test reads back from there. Publishing and
 * capturing are set apart from each other, so a probe can report a press and still let it through.
 */
#pragma once

// A widget for tests: it counts the events it saw in its tree state, remembers whether
// the cursor it got was available and the viewport it was handed, can capture presses
// or ask for a cursor shape, and reports itself to operations as a custom target.

#include "kit/core/operation.hpp"
#include "kit/shell.hpp"
#include "kit/widget.hpp"

#include <string>

namespace test {

struct ProbeState {
    int events { 0 };
    // Counts presses anywhere, also those away from the probe or with the cursor unavailable.
    int presses { 0 };
    bool last_cursor_available { false };
    std::string label;
    kit::core::Rectangle last_viewport {};
};

struct Probe final : kit::Widget {
    std::string label;
    kit::core::Size extent { 50, 50 };
    bool captures_presses { false };
    kit::Interaction shape { kit::Interaction::None };
    std::optional<kit::core::AnyMessage> on_press;
    std::optional<kit::core::Id> id;

    explicit Probe(std::string l)
        : label(std::move(l))
    {
    }

    kit::Sizing size() const override { return { kit::Length(extent.width), kit::Length(extent.height) }; }
    kit::layout::Node layout(kit::Tree&, kit::Limits const& limits) const override
    {
        return kit::layout::Node(limits.resolve(kit::Length(extent.width), kit::Length(extent.height), extent));
    }
    void draw(kit::Tree const&, kit::Renderer&, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor, kit::core::Rectangle const&) const override { }
    kit::Tag tag() const override { return kit::tag_of<ProbeState>(); }
    // The label is copied into the state so that a test can tell whose state it holds.
    kit::State state() const override { return kit::State::make<ProbeState>(ProbeState { 0, 0, false, label }); }
    void update(kit::Tree& tree, kit::core::Event const& event, kit::Layout layout, kit::Cursor cursor, kit::Shell& shell, kit::core::Rectangle const& viewport) override
    {
        auto& s = tree.state_as<ProbeState>();
        ++s.events;
        s.last_cursor_available = cursor.is_available();
        s.last_viewport = viewport;
        if (std::holds_alternative<kit::core::mouse::ButtonPressed>(event)) {
            ++s.presses;
            // Only the message and the capture depend on the cursor; the counts above have already
            // been taken.
            if (cursor.is_over(layout.bounds())) {
                if (on_press)
                    shell.publish(*on_press);
                if (captures_presses)
                    shell.capture_event();
            }
        }
    }
    void operate(kit::Tree&, kit::Layout layout, kit::core::Operation& op) override { op.custom(id, layout.bounds()); }
    kit::Interaction mouse_interaction(kit::Tree const&, kit::Layout layout, kit::Cursor cursor, kit::core::Rectangle const&) const override
    {
        return cursor.is_over(layout.bounds()) ? shape : kit::Interaction::None;
    }
};

}
