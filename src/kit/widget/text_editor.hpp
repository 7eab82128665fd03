#pragma once

#include "kit/fwd.hpp"
#include "kit/border.hpp"
#include "kit/core/editor.hpp"
#include "kit/core/highlighter.hpp"
#include "kit/core/id.hpp"
#include "kit/core/message.hpp"
#include "kit/widget.hpp"
#include "kit/widget/text_editor/binding.hpp"
#include "kit/widget/text_editor/line_layouts.hpp"
#include "kit/widget/text_input.hpp"
#include "text/font.hpp"
#include "text/paragraph.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::widget {

// A multi-line text editor over a content the application owns. It never changes the
// content: every key, click and drag is published as an action, which the
// application applies with `content.perform(action)`. It is as high as its text (at
// least its minimum height), so a scrollable around it scrolls it.
class TextEditor final : public Widget {
public:
    // As a text input's: Active, Hovered, Focused, Disabled.
    using Status = TextInput::Status;

    struct Style {
        std::optional<Color> background {};
        Border border {};
        Color placeholder {};
        Color value {};
        Color selection {};
    };

    using StyleFn = std::function<Style(Theme const&, Status)>;
    static Style standard(Theme const&, Status);

    using Action = core::editor::Action;
    // A range of one line drawn behind the text in its own colour, as find marks its
    // matches: columns are bytes of the line.
    struct Mark {
        std::size_t line { 0 };
        std::size_t start { 0 };
        std::size_t end { 0 };
        Color color {};
    };
    using HighlighterMaker = std::function<std::unique_ptr<core::editor::Highlighter>()>;

    static constexpr Padding DEFAULT_PADDING { 5 };

    explicit TextEditor(core::editor::Content content)
        : m_content(std::move(content))
    {
    }

    TextEditor id(Id i) && { return m_id = std::move(i), std::move(*this); }
    TextEditor id_maybe(std::optional<Id> i) && { return m_id = std::move(i), std::move(*this); }
    TextEditor placeholder(std::string p) && { return m_placeholder = std::move(p), std::move(*this); }
    TextEditor on_action(std::function<AnyMessage(Action)> f) && { return m_on_action = std::move(f), std::move(*this); }
    TextEditor min_height(float h) && { return m_min_height = h, std::move(*this); }
    TextEditor padding(Padding p) && { return m_padding = p, std::move(*this); }
    TextEditor width(Length l) && { return m_width = l, std::move(*this); }
    TextEditor font(text::FontDescriptor f) && { return m_font = std::move(f), std::move(*this); }
    TextEditor size(float s) && { return m_size = s, std::move(*this); }
    TextEditor line_height(text::LineHeight h) && { return m_line_height = h, std::move(*this); }
    TextEditor controls(text::Controls c) && { return m_controls = c, std::move(*this); }
    TextEditor style(StyleFn fn) && { return m_style = std::move(fn), std::move(*this); }
    TextEditor key_binding(text_editor::KeyBindingFn fn) && { return m_key_binding = std::move(fn), std::move(*this); }
    TextEditor marks(std::vector<Mark> m) && { return m_marks = std::move(m), std::move(*this); }
    // Lines are coloured by a highlighter made once for the content; a change of
    // `settings` tells it to start again.
    TextEditor highlight(HighlighterMaker make, std::uint64_t settings, text_editor::FormatFn format) &&
    {
        m_make_highlighter = std::move(make);
        m_highlighter_settings = settings;
        m_format = std::move(format);
        return std::move(*this);
    }

    Sizing size() const override { return { m_width, Shrink }; }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, kit::Style const&, Layout, Cursor, Rectangle const&) const override;
    Tag tag() const override;
    State state() const override;
    void operate(Tree&, Layout, Operation&) override;
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;

    struct Focus;

private:
    Status status(Tree const&, Layout, Cursor) const;
    text_editor::LineLayouts* layouts() const;
    void publish(Shell&, Action) const;
    bool handle_key(Focus&, keyboard::KeyPressed const&, Shell&) const;
    core::editor::Position position_at(Layout, Point) const;

    core::editor::Content m_content;
    std::optional<Id> m_id {};
    std::string m_placeholder {};
    std::function<AnyMessage(Action)> m_on_action {};
    float m_min_height { 0 };
    Padding m_padding { DEFAULT_PADDING };
    Length m_width { Fill };
    text::FontDescriptor m_font {};
    float m_size { 16 };
    text::LineHeight m_line_height {};
    text::Controls m_controls { text::Controls::Hidden };
    StyleFn m_style { standard };
    text_editor::KeyBindingFn m_key_binding {};
    HighlighterMaker m_make_highlighter {};
    std::uint64_t m_highlighter_settings { 0 };
    text_editor::FormatFn m_format {};
    std::vector<Mark> m_marks {}; // by line, ascending
};

}
