// Which window, keyboard and pointer events become messages, captured or not.

#include "app/base/message.hpp"
#include "app/base/msg/key_pressed.hpp"
#include "app/subscription.hpp"

#include <gtest/gtest.h>

namespace {

using namespace kit::core;

// Feeds toolkit events through app::event_to_message, with a capture status and a window id, and
// compares the kind of the message that comes back, or that none does. The key presses in the
// table are built here, with key and modified_key alike and no text unless one is given. The table
// looks at kinds alone, so a last call opens one message and checks the window and the text it
// carries.
keyboard::KeyPressed key_of(keyboard::Key key, std::optional<std::string> text = std::nullopt)
{
    keyboard::KeyPressed k;
    k.key = key;
    k.modified_key = key;
    k.text = std::move(text);
    return k;
}

TEST(EventFilter, MessagesOfEvents)
{
    using K = app::MessageKind;
    auto const named = [](keyboard::Named n) { return keyboard::Key::of(n); };
    struct Case {
        char const* name;
        Event event;
        Status status;
        std::optional<K> kind;
    };
    // Several rows share an event and differ in status, because the status can decide the outcome:
    // Escape gives EscapePressed when captured and KeyPressed when ignored, and the letter s gives
    // nothing when captured and KeyPressed when ignored.
    std::vector<Case> const cases {
        { "Escape in a text field", key_of(named(keyboard::Named::Escape)), Status::Captured, K::EscapePressed },
        { "Escape with nothing focused", key_of(named(keyboard::Named::Escape)), Status::Ignored, K::KeyPressed },
        { "an arrow a widget took", key_of(named(keyboard::Named::ArrowLeft)), Status::Captured, K::ArrowPressed },
        { "a letter a text field took", key_of(keyboard::Key::of(std::string("s")), "s"), Status::Captured, std::nullopt },
        { "a letter nobody took", key_of(keyboard::Key::of(std::string("s")), "s"), Status::Ignored, K::KeyPressed },
        { "a key released", keyboard::KeyReleased {}, Status::Ignored, std::nullopt },
        { "modifiers while a field has the focus", keyboard::ModifiersChanged {}, Status::Captured, K::ModifiersChanged },
        { "the Back button", mouse::ButtonPressed { mouse::Button::Back }, Status::Ignored, K::MouseBackForward },
        { "the Forward button, captured", mouse::ButtonPressed { mouse::Button::Forward }, Status::Captured, K::MouseBackForward },
        { "a left press", mouse::ButtonPressed { mouse::Button::Left }, Status::Ignored, std::nullopt },
        { "a left release, captured", mouse::ButtonReleased { mouse::Button::Left }, Status::Captured, K::MouseReleased },
        { "a right release", mouse::ButtonReleased { mouse::Button::Right }, Status::Ignored, std::nullopt },
        { "resized", window_event::Resized { { 10, 20 } }, Status::Ignored, K::WindowResized },
        { "rescaled", window_event::Rescaled { 2 }, Status::Ignored, K::WindowRescaled },
        { "focused", window_event::Focused {}, Status::Ignored, K::WindowFocused },
        { "unfocused", window_event::Unfocused {}, Status::Ignored, K::WindowUnfocused },
        { "a file dropped", window_event::FileDropped { "/a.md" }, Status::Captured, K::FileDropped },
        { "the pointer moved", mouse::CursorMoved {}, Status::Ignored, std::nullopt },
    };
    for (auto const& c : cases) {
        auto m = app::event_to_message(c.event, c.status, WindowId { 3 });
        // Both sides are optionals, so an event without a message compares equal to nullopt and
        // kind() is never read from an empty result. A failed row does not stop the loop; its name
        // tells which one it was.
        EXPECT_EQ(m ? std::optional(m->kind()) : std::nullopt, c.kind) << c.name;
    }
    // A key nobody took carries the text it types.
    auto typed = app::event_to_message(key_of(keyboard::Key::of(std::string("s")), "s"), Status::Ignored, WindowId { 3 });
    // The payload is read through typed below, so an empty result has to end the test here.
    ASSERT_TRUE(typed);
    auto const* payload = typed->get_if<app::msg::KeyPressed>();
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->window, WindowId { 3 });
    EXPECT_EQ(payload->key.text, std::optional<std::string>("s"));
}

}
