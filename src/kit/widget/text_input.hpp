#pragma once

#include "kit/fwd.hpp"
#include "kit/border.hpp"
#include "kit/core/id.hpp"
#include "kit/core/message.hpp"
#include "kit/widget.hpp"
#include "text/font.hpp"
#include "text/paragraph.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kit::widget {

// Text of several lines pasted into a field, and where: the field's text as it was and
// the selection the paste replaces (byte offsets into it).
struct PastedLines {
    std::string value;
    std::size_t from { 0 };
    std::size_t to { 0 };
    std::string text;
};

// A single-line text field over a value the application owns: every edit publishes
// the whole new text, Enter the submit message; Ctrl+Z takes its own edits back. Without an input message it is
// disabled. While focused it takes every key press but Tab, ArrowUp and ArrowDown,
// which go on to the application; Escape drops the focus and publishes the escape message.
class TextInput final : public Widget {
public:
    enum class Status : std::uint8_t {
        Active,
        Hovered,
        Focused,
        Disabled,
    };

    struct Style {
        std::optional<Color> background {};
        Border border {};
        Color icon {};
        Color placeholder {};
        Color value {};
        Color selection {};
    };

    // `is_hovered` tells a focused field whether the pointer is over it too.
    using StyleFn = std::function<Style(Theme const&, Status, bool is_hovered)>;
    static Style standard(Theme const&, Status, bool is_hovered);
    // No background and no border: the bare field.
    static Style transparent(Theme const&, Status, bool is_hovered);

    static constexpr Padding DEFAULT_PADDING { 5 };

    TextInput(std::string placeholder, std::string value)
        : m_placeholder(std::move(placeholder))
        , m_value(std::move(value))
    {
    }

    TextInput id(Id i) && { return m_id = std::move(i), std::move(*this); }
    TextInput id_maybe(std::optional<Id> i) && { return m_id = std::move(i), std::move(*this); }
    TextInput on_input(std::function<AnyMessage(std::string)> f) && { return m_on_input = std::move(f), std::move(*this); }
    TextInput on_submit(AnyMessage m) && { return m_on_submit = std::move(m), std::move(*this); }
    TextInput on_escape(AnyMessage m) && { return m_on_escape = std::move(m), std::move(*this); }
    // Pasted text of several lines is handed to `f` whole instead of going into the
    // field as one line. When the application then puts text in place of the
    // selection, the caret goes after it.
    TextInput on_paste_lines(std::function<AnyMessage(PastedLines)> f) && { return m_on_paste_lines = std::move(f), std::move(*this); }
    // Ctrl+Z and Ctrl+Shift+Z go on to the key bindings: for a field that edits the
    // document behind it directly, whose undo takes the field's edit back.
    TextInput undo_goes_on() && { return m_undo_goes_on = true, std::move(*this); }
    TextInput size(float s) && { return m_size = s, std::move(*this); }
    TextInput line_height(text::LineHeight h) && { return m_line_height = h, std::move(*this); }
    TextInput padding(Padding p) && { return m_padding = p, std::move(*this); }
    TextInput width(Length l) && { return m_width = l, std::move(*this); }
    TextInput font(text::FontDescriptor f) && { return m_font = std::move(f), std::move(*this); }
    TextInput style(StyleFn fn) && { return m_style = std::move(fn), std::move(*this); }

    Sizing size() const override { return { m_width, Shrink }; }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, kit::Style const&, Layout, Cursor, Rectangle const&) const override;
    Tag tag() const override;
    State state() const override;
    void diff(Tree&) const override;
    void operate(Tree&, Layout, Operation&) override;
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;

    struct Field;

private:
    Status status(Tree const&, Layout, Cursor) const;
    bool is_enabled() const { return static_cast<bool>(m_on_input); }
    // Puts the new value out and the caret after the change.
    void publish_edit(Field&, Shell&, std::string value, std::size_t caret, bool typed = false) const;
    // Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z): the field's value before its last edit, or
    // after the one last taken back.
    void step_history(Field&, Shell&, bool redo) const;
    bool handle_key(Field&, keyboard::KeyPressed const&, Shell&) const;
    // Pasted or committed text: one line goes in at the caret, several to whoever
    // takes them whole.
    void paste(Field&, Shell&, std::string const& text) const;
    // The byte offset of the value nearest to a window point.
    std::size_t offset_at(Field const&, Layout, Point) const;
    Rectangle text_area(Layout) const;

    std::string m_placeholder;
    std::string m_value;
    std::optional<Id> m_id {};
    std::function<AnyMessage(std::string)> m_on_input {};
    std::optional<AnyMessage> m_on_submit {};
    std::optional<AnyMessage> m_on_escape {};
    std::function<AnyMessage(PastedLines)> m_on_paste_lines {};
    bool m_undo_goes_on { false };
    float m_size { 16 };
    text::LineHeight m_line_height {};
    Padding m_padding { DEFAULT_PADDING };
    Length m_width { Fill };
    text::FontDescriptor m_font {};
    StyleFn m_style { standard };
};

inline TextInput text_input(std::string placeholder, std::string value) { return TextInput(std::move(placeholder), std::move(value)); }

}
