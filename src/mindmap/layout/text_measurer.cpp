#include "mindmap/layout/text_measurer.hpp"

#include "text/paragraph.hpp"
#include "unicode/utf8.hpp"

namespace mindmap::layout {

namespace {

// The first line that is not wholly above the paragraph's top gives the baseline.
std::optional<float> first_baseline(text::Paragraph const& paragraph)
{
    for (auto const& line : paragraph.lines()) {
        if (is_below_top(line))
            return line.baseline();
    }
    return std::nullopt;
}

LaidOutText lay_out(std::string_view text, text::ParagraphSettings const& settings)
{
    auto paragraph = text::Paragraph::make(text, settings);
    auto width = paragraph->width();
    auto baseline = first_baseline(*paragraph);
    return { std::move(paragraph), width, baseline, true };
}

text::ParagraphSettings node_settings(float size, std::uint16_t weight)
{
    text::ParagraphSettings settings;
    settings.size = size;
    settings.line_height = text::LineHeight::relative(1.3f);
    settings.font.family = "Inter";
    settings.font.weight = weight;
    settings.shaping = text::Shaping::Advanced;
    settings.wrap = text::Wrap::None;
    settings.align = text::Align::Start;
    return settings;
}

}

LaidOutText TextMeasurer::node_text(std::string_view text, float size, std::uint16_t weight)
{
    auto laid_out = lay_out(text, node_settings(size, weight));
    laid_out.paragraph.reset();
    return laid_out;
}

LaidOutText TextMeasurer::note_marker(float size)
{
    text::ParagraphSettings settings;
    settings.size = size;
    settings.line_height = text::LineHeight::relative(1.0f);
    settings.font.family = "lucide";
    settings.shaping = text::Shaping::Basic;
    settings.wrap = text::Wrap::None;
    return lay_out(unicode::to_utf8(NOTE_ICON), settings);
}

std::shared_ptr<text::Paragraph const> node_paragraph(NodeMeasure const& measure)
{
    if (measure.laid_out.paragraph || !measure.laid_out.shaped)
        return measure.laid_out.paragraph;
    auto k = measure.depth_class;
    return text::Paragraph::make(display_text(measure.text), node_settings(text_size(k), text_weight(k, measure.bold)));
}

bool is_below_top(text::VisualLine const& line) { return line.baseline() + line.descent >= 0; }

}
