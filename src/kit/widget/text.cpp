#include "kit/widget/text.hpp"

#include "kit/renderer.hpp"
#include "kit/text_draw.hpp"
#include "kit/theme.hpp"
#include "text/font_system.hpp"

#include <algorithm>
#include <cmath>

namespace kit::widget {

namespace {

// The shaped paragraph and what it was made from, so an unchanged text is not
// shaped again on the next frame.
struct TextState {
    std::string content;
    std::vector<text::Run> runs;
    text::ParagraphSettings settings;
    std::uint32_t font_version { 0 };
    text::SharedParagraph paragraph;
    // The paragraph cut to its box with "…", and what it was cut from.
    text::SharedParagraph elided;
    text::Paragraph const* elided_from { nullptr };
    float elided_width { 0 };
};

constexpr std::string_view ELLIPSIS = "\xE2\x80\xA6";

// The longest start of the text, cut between clusters, that fits `width` with the
// ellipsis after it, then the ellipsis; nothing when one logical line fits as it is.
// Each start is measured on its own, so a right-to-left name is cut at its logical end.
text::SharedParagraph elided(text::Paragraph const& whole, float width)
{
    if (whole.width() <= width + 0.5f || whole.logical_line_starts().size() != 1)
        return nullptr;
    auto const& settings = whole.settings();
    std::vector<std::size_t> cuts { 0 };
    for (auto const& glyph : whole.glyphs())
        cuts.push_back(glyph.start);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    auto shown = [&](std::size_t cut) {
        auto start = whole.text().substr(0, cut);
        while (!start.empty() && start.back() == ' ')
            start.remove_suffix(1);
        return std::string(start) + std::string(ELLIPSIS);
    };
    auto fits = [&](std::size_t cut) { return text::measure_line(shown(cut), settings.font, settings.size, settings.shaping) <= width + 0.5f; };
    // The first cut is the empty start, kept even when the ellipsis alone overflows.
    std::size_t low = 0;
    std::size_t high = cuts.size();
    while (high - low > 1) {
        auto const mid = low + (high - low) / 2;
        if (fits(cuts[mid]))
            low = mid;
        else
            high = mid;
    }
    return text::Paragraph::make(shown(cuts[low]), whole.runs(), settings);
}

bool same_runs(std::vector<text::Run> const& a, std::vector<text::Run> const& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].start != b[i].start || a[i].end != b[i].end || !(a[i].style == b[i].style))
            return false;
    return true;
}

bool same_settings(text::ParagraphSettings const& a, text::ParagraphSettings const& b)
{
    return a.width == b.width && a.size == b.size && a.line_height == b.line_height && a.font == b.font && a.align == b.align
        && a.shaping == b.shaping && a.wrap == b.wrap;
}

}

Text::Text(std::vector<Span> spans)
    : m_spans(std::move(spans))
{
    for (auto const& span : m_spans)
        m_content += span.text;
}

std::vector<text::Run> Text::runs() const
{
    std::vector<text::Run> out;
    out.reserve(m_spans.size());
    std::size_t start = 0;
    for (auto const& span : m_spans) {
        text::RunStyle style;
        style.font = m_settings.font;
        if (span.family)
            style.font.family = *span.family;
        if (span.weight)
            style.font.weight = *span.weight;
        if (span.italic)
            style.font.style = text::Style::Italic;
        style.size = span.size;
        style.color = span.color;
        out.push_back({ start, start + span.text.size(), std::move(style) });
        start += span.text.size();
    }
    return out;
}

Tag Text::tag() const
{
    return tag_of<TextState>();
}

State Text::state() const
{
    return State::make<TextState>();
}

layout::Node Text::layout(Tree& tree, Limits const& limits) const
{
    auto& state = tree.state_as<TextState>();
    Limits const own = limits.width(m_width).height(m_height);
    text::ParagraphSettings settings = m_settings;
    float const max_width = own.max().width;
    if (settings.wrap != text::Wrap::None && std::isfinite(max_width))
        settings.width = max_width;
    std::uint32_t const version = text::font_system().version();
    std::vector<text::Run> runs = this->runs();
    bool const fresh = !state.paragraph || state.content != m_content || !same_runs(state.runs, runs) || state.font_version != version;
    if (fresh) {
        state.paragraph = text::Paragraph::make(m_content, runs, settings);
        state.content = m_content;
        state.runs = std::move(runs);
        state.font_version = version;
    } else if (!same_settings(state.settings, settings)) {
        // Only the width changed: wrap again without shaping again.
        if (state.settings.size == settings.size && state.settings.font == settings.font && state.settings.shaping == settings.shaping
            && state.settings.line_height == settings.line_height && state.settings.align == settings.align && state.settings.wrap == settings.wrap)
            state.paragraph = state.paragraph->rewrapped(settings.width);
        else
            state.paragraph = text::Paragraph::make(m_content, state.runs, settings);
    }
    state.settings = settings;
    Size const intrinsic { state.paragraph->width(), state.paragraph->height() };
    Size const size = own.resolve(m_width, m_height, intrinsic);
    if (!m_elide || settings.wrap != text::Wrap::None) {
        state.elided = nullptr;
        state.elided_from = nullptr;
    } else if (state.elided_from != state.paragraph.get() || state.elided_width != size.width) {
        state.elided = elided(*state.paragraph, size.width);
        state.elided_from = state.paragraph.get();
        state.elided_width = size.width;
    }
    // Lines aligned in a box as wide as the widget, not as the room it was offered.
    if (m_settings.align != text::Align::Left && settings.width && *settings.width != size.width) {
        state.paragraph = state.paragraph->rewrapped(size.width);
        state.settings.width = size.width;
    }
    return layout::Node(size);
}

void Text::draw(Tree const& tree, Renderer& renderer, Theme const&, kit::Style const& inherited, Layout layout, Cursor, Rectangle const& viewport) const
{
    auto const& state = tree.state_as<TextState>();
    if (!state.paragraph)
        return;
    auto const& paragraph = state.elided ? state.elided : state.paragraph;
    Rectangle const bounds = layout.bounds();
    float const width = paragraph->width();
    float const height = paragraph->height();
    float x = bounds.x;
    // Without a wrap box the alignment places the whole block; a right-aligned text
    // wider than its box shows its end.
    if (!state.settings.width) {
        if (m_settings.align == text::Align::Center)
            x += (bounds.width - width) / 2;
        else if (m_settings.align == text::Align::Right)
            x += bounds.width - width;
    }
    float y = bounds.y;
    if (m_align_y == Alignment::Center)
        y += (bounds.height - height) / 2;
    else if (m_align_y == Alignment::End)
        y += bounds.height - height;
    Rectangle clip = viewport;
    if (width > bounds.width + 0.5f || height > bounds.height + 0.5f)
        if (!bounds.intersection(viewport, clip))
            return;
    draw_paragraph(renderer, paragraph, { x, y }, m_color.value_or(inherited.text_color), clip);
}

}
