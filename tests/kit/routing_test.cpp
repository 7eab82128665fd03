/*
 * Checks which widget gets an event, in what order, and what it leaves for those behind it. Each
 * test gives kit::Simulator a view function, sends pointer events, and compares the status, the
 * messages and sometimes the cursor shape with what routing should give. Probes stand in for
 * layers where a test must see events that produced no message, and their counts are read from the
 * simulator's tree. Taking messages also empties the queue, so an expectation covers only what
 * happened since the one before.
 */
#include "probe.hpp"

#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/overlay.hpp"
#include "kit/simulator.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/stack.hpp"
#include "kit/widget/toggler.hpp"

#include <gtest/gtest.h>

#include <string>

using kit::core::mouse::Button;

namespace {

kit::Theme test_theme()
{
    return kit::Theme("Test", { kit::Color::from_rgb8(0x202020), kit::Color::from_rgb8(0xeeeeee), kit::Color::from_rgb8(0x3366ff),
                                  kit::Color::from_rgb8(0x22aa22), kit::Color::from_rgb8(0xffaa00), kit::Color::from_rgb8(0xdd2222) });
}

// A 100 × 100 probe that publishes its own label when pressed, so the messages tell which layers
// reacted and in which order.
test::Probe probe(std::string label, kit::Interaction shape = kit::Interaction::None, bool captures = false)
{
    test::Probe p(std::move(label));
    p.extent = { 100, 100 };
    p.shape = shape;
    p.captures_presses = captures;
    // Reads the probe's label because the parameter has been moved from by now.
    p.on_press = std::string(p.label);
    return p;
}

// Works only if the view's root is a stack and its child i is a probe. Index 0 is the bottom
// layer, as in the order of the arguments.
test::ProbeState const& layer(kit::Simulator& sim, std::size_t i)
{
    return sim.tree().children.at(i).state_as<test::ProbeState>();
}

// Without a message the button gets no on_press and so is disabled.
kit::Element pressable(std::optional<std::string> message)
{
    auto b = kit::widget::button(kit::widget::space(kit::Length(20), kit::Length(20)));
    if (message)
        return std::move(b).on_press(*message);
    return b;
}

}

TEST(KitRouting, StackStopsAtTheFirstLayerThatCaptures)
{
    // The Idle shape is no obstacle to the capture; it is the capture that keeps the bottom
    // layer's count at 0.
    kit::Simulator sim([] { return kit::widget::stack(probe("bottom"), probe("top", kit::Interaction::Idle, true)); }, { 200, 200 }, test_theme());
    sim.move_to({ 10, 10 });
    EXPECT_EQ(sim.press(Button::Left), kit::core::Status::Captured);
    EXPECT_EQ(sim.take<std::string>(), std::vector<std::string> { "top" });
    EXPECT_EQ(layer(sim, 0).presses, 0);
}

TEST(KitRouting, LayerWithACursorShapeHidesThePointerBelow)
{
    kit::Simulator sim([] { return kit::widget::stack(probe("bottom"), probe("top", kit::Interaction::Pointer)); }, { 200, 200 }, test_theme());
    sim.move_to({ 10, 10 });
    // Uncaptured, the press still reaches the layer below, with the cursor unavailable.
    EXPECT_EQ(sim.press(Button::Left), kit::core::Status::Ignored);
    // The probe counts presses without looking at the cursor, so this shows that the event
    // arrived. Its message is missing because an unavailable cursor is over nothing.
    EXPECT_EQ(layer(sim, 0).presses, 1);
    EXPECT_FALSE(layer(sim, 0).last_cursor_available);
    EXPECT_EQ(sim.take<std::string>(), std::vector<std::string> { "top" });
    EXPECT_EQ(sim.interaction(), kit::Interaction::Pointer);
}

TEST(KitRouting, LayerWithoutInputLetsEverythingThrough)
{
    kit::Simulator sim([] { return kit::widget::stack(probe("bottom", kit::Interaction::Crosshair), probe("dimming")); }, { 200, 200 }, test_theme());
    sim.move_to({ 10, 10 });
    sim.press(Button::Left);
    EXPECT_TRUE(layer(sim, 0).last_cursor_available);
    // Messages come in the order of routing, from the top layer down.
    EXPECT_EQ(sim.take<std::string>(), (std::vector<std::string> { "dimming", "bottom" }));
    // The upper layer reports None, so the shape is taken from the one below.
    EXPECT_EQ(sim.interaction(), kit::Interaction::Crosshair);
}

TEST(KitRouting, OpaqueTakesPointerEventsInsideOnly)
{
    // The opaque part is 50 × 50 and the probe 100 × 100. So 10, 10 lies in both, and 80, 80 only
    // in the probe.
    kit::Simulator sim([] { return kit::widget::stack(probe("bottom"), kit::widget::container(kit::widget::opaque(kit::widget::space(kit::Length(50), kit::Length(50))))); },
        { 200, 200 }, test_theme());
    sim.move_to({ 10, 10 });
    EXPECT_EQ(sim.press(Button::Left), kit::core::Status::Captured);
    EXPECT_EQ(layer(sim, 0).presses, 0);
    sim.move_to({ 80, 80 });
    EXPECT_EQ(sim.press(Button::Left), kit::core::Status::Ignored);
    EXPECT_EQ(layer(sim, 0).presses, 1);
}

TEST(KitRouting, ButtonSendsOnReleaseOverItAfterAPressOnIt)
{
    struct Case {
        char const* name;
        kit::core::Point press_at;
        kit::core::Point release_at;
        std::vector<std::string> expected;
    };
    std::vector<Case> const cases = {
        { "press and release inside", { 5, 5 }, { 6, 6 }, { "save" } },
        { "released outside", { 5, 5 }, { 150, 150 }, {} },
        { "pressed outside", { 150, 150 }, { 5, 5 }, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new simulator for each case, so that a press held in one can't complete a click in the
        // next.
        kit::Simulator sim([] { return pressable("save"); }, { 200, 200 }, test_theme());
        sim.move_to(c.press_at);
        sim.press(Button::Left);
        sim.move_to(c.release_at);
        sim.release(Button::Left);
        EXPECT_EQ(sim.take<std::string>(), c.expected);
    }
}

TEST(KitRouting, DisabledButtonSendsNothingButItsInnerButtonDoes)
{
    kit::Simulator sim(
        [] { return kit::widget::button(kit::widget::container(pressable("inner")).padding(10)); }, { 200, 200 }, test_theme());
    // Outer padding 5, 10 and container padding 10 put the inner button at 20, 15.
    sim.click({ 30, 25 });
    EXPECT_EQ(sim.take<std::string>(), std::vector<std::string> { "inner" });
    // Inside the outer button's own padding, where only the button without a message lies.
    sim.click({ 3, 3 });
    EXPECT_TRUE(sim.take_messages().empty());
}

TEST(KitRouting, MouseAreaReportsCrossingsAndDoubleClicks)
{
    kit::Simulator sim([] {
        return kit::widget::container(kit::widget::mouse_area(kit::widget::space(kit::Length(50), kit::Length(50)))
                                  .on_enter(std::string("enter"))
                                  .on_exit(std::string("exit"))
                                  .on_press(std::string("press"))
                                  .on_double_click(std::string("double")))
            .padding(10);
    },
        { 200, 200 }, test_theme());
    sim.move_to({ 20, 20 });
    // The presses come at 0, 200 and 1200 ms. The second is close enough to count as a double
    // click and publishes "double" after its own "press"; the third is too late to pair with it.
    sim.press(Button::Left);
    sim.advance(std::chrono::milliseconds(200));
    sim.press(Button::Left);
    sim.advance(std::chrono::milliseconds(1000));
    sim.press(Button::Left);
    sim.move_to({ 100, 100 });
    EXPECT_EQ(sim.take<std::string>(), (std::vector<std::string> { "enter", "press", "press", "double", "press", "exit" }));
}

// A window moved from its caption starts moving only once the pressed pointer moves:
// clicks, double clicks among them, stay clicks.
TEST(KitRouting, MouseAreaDragsOnlyOnceThePressedPointerMoves)
{
    kit::Simulator sim([] {
        return kit::widget::container(kit::widget::mouse_area(kit::widget::space(kit::Length(50), kit::Length(50)))
                                  .on_drag(std::string("drag"))
                                  .on_double_click(std::string("double")))
            .padding(10);
    },
        { 200, 200 }, test_theme());
    sim.move_to({ 20, 20 });
    EXPECT_EQ(sim.press(Button::Left), kit::core::Status::Captured) << "the press is the area's";
    sim.release(Button::Left);
    sim.advance(std::chrono::milliseconds(200));
    sim.press(Button::Left);
    sim.release(Button::Left);
    // No press message was set, so the two clicks leave only this one. A drag in the list would
    // mean that pressing alone had started it.
    EXPECT_EQ(sim.take<std::string>(), (std::vector<std::string> { "double" }));
    // A move under the threshold is no drag; past it, one drag, also outside the area.
    sim.advance(std::chrono::milliseconds(1000));
    sim.press(Button::Left);
    // About 2.2 pixels from the press at 20, 20. The next move goes well past the threshold and
    // leaves the area, which ends at 60, and the one after it must not report a second drag.
    sim.move_to({ 22, 21 });
    sim.move_to({ 90, 90 });
    sim.move_to({ 120, 120 });
    sim.release(Button::Left);
    EXPECT_EQ(sim.take<std::string>(), (std::vector<std::string> { "drag" }));
    // Moving with no press held drags nothing.
    sim.move_to({ 20, 20 });
    // Far enough for a drag had the release not ended the press.
    sim.move_to({ 40, 40 });
    EXPECT_TRUE(sim.take_messages().empty());
}

namespace {

// A widget whose overlay is a 40 × 40 box at a window point that captures presses.
struct Tipped final : kit::Widget {
    // In window coordinates. The box is laid out there and does not follow the widget's own place.
    kit::core::Point at;
    kit::Sizing size() const override { return { kit::Fill, kit::Fill }; }
    kit::layout::Node layout(kit::Tree&, kit::Limits const& l) const override { return kit::layout::Node(l.max()); }
    void draw(kit::Tree const&, kit::Renderer&, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor, kit::core::Rectangle const&) const override { }

    struct Box final : kit::Overlay {
        kit::core::Point at;
        kit::layout::Node layout(kit::core::Size) override { return std::move(kit::layout::Node({ 40, 40 }).move_to(at)); }
        void draw(kit::Renderer&, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor) const override { }
        void update(kit::core::Event const& e, kit::Layout l, kit::Cursor c, kit::Shell& shell) override
        {
            if (std::holds_alternative<kit::core::mouse::ButtonPressed>(e) && c.is_over(l.bounds())) {
                shell.publish(std::string("overlay"));
                shell.capture_event();
            }
        }
        kit::Interaction mouse_interaction(kit::Layout l, kit::Cursor c) const override
        {
            // Any shape but None claims the pointer, as it does for a layer of a stack.
            return c.is_over(l.bounds()) ? kit::Interaction::Idle : kit::Interaction::None;
        }
    };
    std::unique_ptr<kit::Overlay> overlay(kit::Tree&, kit::Layout, kit::core::Vector) override
    {
        auto box = std::make_unique<Box>();
        // The overlay is an object of its own, so it is given the point rather than referring back
        // to the widget.
        box->at = at;
        return box;
    }
};

}

TEST(KitRouting, OverlaysGetEventsBeforeTheContentAndStayInsideTheWindow)
{
    kit::Simulator sim([] {
        Tipped tipped;
        tipped.at = { 190, 190 };
        return kit::widget::stack(kit::Element(std::move(tipped)), probe("content", kit::Interaction::None, true));
    },
        { 200, 200 }, test_theme());
    // Asked for at 190, 190, the 40 px box is moved back to 160, 160.
    sim.move_to({ 165, 165 });
    EXPECT_EQ(sim.press(Button::Left), kit::core::Status::Captured);
    EXPECT_EQ(sim.take<std::string>(), std::vector<std::string> { "overlay" });
    // The point is outside the 100 × 100 probe, but the probe counts presses anywhere, so 0 means
    // that the event never reached the content.
    EXPECT_EQ(layer(sim, 1).presses, 0);
    // Away from the box the overlay captures nothing, and the same press goes on to the content.
    sim.move_to({ 10, 10 });
    sim.press(Button::Left);
    EXPECT_EQ(sim.take<std::string>(), std::vector<std::string> { "content" });
}

TEST(KitRouting, MappedElementsWrapTheirMessages)
{
    kit::Simulator sim([] { return kit::Element(pressable("inner")).map<std::string>([](std::string s) { return s + " mapped"; }); },
        { 200, 200 }, test_theme());
    sim.click({ 5, 5 });
    EXPECT_EQ(sim.take<std::string>(), std::vector<std::string> { "inner mapped" });
}

TEST(KitRouting, TogglerPublishesTheNewStateAndDisabledOneNothing)
{
    for (bool const on : { false, true }) {
        // The widget hands over the opposite of the state it was built with. The view keeps
        // returning the old state, so each one is tried in its own simulator.
        kit::Simulator sim([on] { return kit::widget::toggler(on).on_toggle([](bool v) { return kit::core::AnyMessage(v); }); }, { 100, 100 }, test_theme());
        sim.click({ 10, 9 });
        EXPECT_EQ(sim.take<bool>(), std::vector<bool> { !on });
    }
    // Without on_toggle the toggler is disabled.
    kit::Simulator disabled([] { return kit::widget::toggler(true); }, { 100, 100 }, test_theme());
    disabled.click({ 10, 9 });
    EXPECT_TRUE(disabled.take_messages().empty());
}

TEST(KitRouting, AMessageOfTheWrongTypeIsNotMapped)
{
    // The view meant to publish a std::string but handed an int.
    kit::Simulator sim([] { return kit::Element(kit::widget::button(kit::widget::space(kit::Length(20), kit::Length(20))).on_press(7)).map<std::string>([](std::string s) { return s + "!"; }); },
        { 100, 100 }, test_theme());
    sim.click({ 5, 5 });
    // Taken untyped, because the message is expected to come through as the int it was, neither
    // dropped nor turned into a string.
    auto messages = sim.take_messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(messages[0]), 7);
}

namespace {

// Asks for a redraw half a second after each frame and reports an input method.
struct Blinking final : kit::Widget {
    kit::Sizing size() const override { return { kit::Length(10), kit::Length(10) }; }
    kit::layout::Node layout(kit::Tree&, kit::Limits const&) const override { return kit::layout::Node({ 10, 10 }); }
    void draw(kit::Tree const&, kit::Renderer&, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor, kit::core::Rectangle const&) const override { }
    void update(kit::Tree&, kit::core::Event const& e, kit::Layout, kit::Cursor, kit::Shell& shell, kit::core::Rectangle const&) override
    {
        // Only frames are answered, so the next wake-up is counted from the time of the frame and
        // not from some input in between.
        if (auto const* frame = std::get_if<kit::core::window_event::RedrawRequested>(&e)) {
            shell.request_redraw_at(frame->now + std::chrono::milliseconds(500));
            shell.request_input_method({ true, { 1, 2, 2, 16 }, "" });
        }
    }
};

}

TEST(KitRouting, TheEarliestRedrawRequestWinsAndInputMethodsComeWithFrames)
{
    kit::Simulator sim([] { return kit::widget::row(Blinking {}, Blinking {}, pressable("p")); }, { 100, 100 }, test_theme());
    // The button settles its look in the first frame.
    sim.frame();
    sim.frame();
    ASSERT_EQ(sim.redraw_request().kind, kit::RedrawRequest::Kind::At);
    // Both blinking widgets ask for the same moment, half a second after the frame, and the
    // simulator's clock has not moved since.
    EXPECT_EQ(sim.redraw_request().at, sim.now() + std::chrono::milliseconds(500));
    ASSERT_TRUE(sim.input_method());
    EXPECT_EQ(sim.input_method()->caret, (kit::core::Rectangle { 1, 2, 2, 16 }));
    // A button's change of look asks for the next frame, which comes sooner.
    sim.move_to({ 30, 10 });
    // The two blinking widgets take up x 0 to 20, so the pointer is now over the button. Its
    // request replaces the timed one, which is still pending.
    EXPECT_EQ(sim.redraw_request().kind, kit::RedrawRequest::Kind::NextFrame);
    // Of two timed requests the earlier wins, checked directly on the type.
    EXPECT_EQ(kit::RedrawRequest({ kit::RedrawRequest::Kind::At, sim.now() }).earliest({ kit::RedrawRequest::Kind::At, sim.now() + std::chrono::seconds(1) }).at, sim.now());
}
