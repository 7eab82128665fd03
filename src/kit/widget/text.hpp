#pragma once

#include "kit/fwd.hpp"
#include "kit/theme.hpp"
#include "kit/widget.hpp"
#include "text/font.hpp"
#include "text/paragraph.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kit::widget {

// One piece of rich text: its own text and what it sets apart from the paragraph.
struct Span {
    std::string text {};
    std::optional<std::string> family {};
    std::optional<std::uint16_t> weight {};
    bool italic { false };
    std::optional<float> size {};
    std::optional<Color> color {};
};

// Text or rich text, shaped by the text engine and kept in the tree between frames.
class Text final : public Widget {
public:
    explicit Text(std::string content)
        : m_content(std::move(content))
    {
    }
    explicit Text(std::vector<Span> spans);

    Text size(float s) && { return m_settings.size = s, std::move(*this); }
    Text line_height(text::LineHeight h) && { return m_settings.line_height = h, std::move(*this); }
    Text font(text::FontDescriptor f) && { return m_settings.font = std::move(f), std::move(*this); }
    Text color(Color c) && { return m_color = c, std::move(*this); }
    Text color_maybe(std::optional<Color> c) && { return m_color = c, std::move(*this); }
    Text width(Length l) && { return m_width = l, std::move(*this); }
    Text height(Length l) && { return m_height = l, std::move(*this); }
    Text align_x(text::Align a) && { return m_settings.align = a, std::move(*this); }
    Text align_y(Alignment a) && { return m_align_y = a, std::move(*this); }
    Text wrapping(text::Wrap w) && { return m_settings.wrap = w, std::move(*this); }
    Text shaping(text::Shaping s) && { return m_settings.shaping = s, std::move(*this); }
    // An unwrapped line wider than its box loses its end to "…", so its start stays in view.
    Text elide() && { return m_elide = true, std::move(*this); }

    Sizing size() const override { return { m_width, m_height }; }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, Style const&, Layout, Cursor, Rectangle const&) const override;
    Tag tag() const override;
    State state() const override;

private:
    // Runs over the content, each span's font starting from the paragraph's.
    std::vector<text::Run> runs() const;

    std::string m_content;
    std::vector<Span> m_spans;
    text::ParagraphSettings m_settings;
    std::optional<Color> m_color;
    Length m_width { Shrink };
    Length m_height { Shrink };
    Alignment m_align_y { Alignment::Start };
    bool m_elide { false };
};

inline Text text(std::string content) { return Text(std::move(content)); }
inline Text rich_text(std::vector<Span> spans) { return Text(std::move(spans)); }

}
