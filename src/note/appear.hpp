#pragma once

#include "kit/core/event.hpp"
#include "kit/widget/wrapper.hpp"

#include <optional>

// Lets its child grow into place when it first comes into view: over 0.18 s its
// space widens from nothing to the child's width while the child, centred in it,
// scales from 70 % to full size.
namespace note {

struct AppearState {
    // When the wrapper entered the tree: a first frame that comes late is that far on.
    kit::core::Instant start;
    float t { 0 };
};

// 1 − (1 − t)³.
float appear_ease(float t);

class Appear final : public kit::widget::Wrapper {
public:
    explicit Appear(kit::Element child)
        : Wrapper(std::move(child))
    {
    }

    kit::Sizing size() const override { return { kit::Shrink, kit::Shrink }; }
    kit::Sizing size_hint() const override { return size(); }
    kit::layout::Node layout(kit::Tree&, kit::Limits const&) const override;
    void draw(kit::Tree const&, kit::Renderer&, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor,
        kit::Rectangle const&) const override;
    kit::Tag tag() const override;
    kit::State state() const override;
    void update(kit::Tree&, kit::Event const&, kit::Layout, kit::Cursor, kit::Shell&, kit::Rectangle const&) override;
};

}
