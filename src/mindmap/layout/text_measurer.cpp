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
    return { std::move(paragraph), width, baseline };
}

}

LaidOutText TextMeasurer::node_text(std::string_view text, float size, std::uint16_t weight)
{
    text::ParagraphSettings settings;
    settings.size = size;
    settings.line_height = text::LineHeight::relative(1.3f);
    settings.font.family = "Inter";
    settings.font.weight = weight;
    settings.shaping = text::Shaping::Advanced;
    settings.wrap = text::Wrap::None;
    settings.align = text::Align::Start;
    return lay_out(text, settings);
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

bool is_below_top(text::VisualLine const& line) { return line.baseline() + line.descent >= 0; }

}
