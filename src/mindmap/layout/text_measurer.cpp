/*
 * Measures node texts and note icons by shaping them as paragraphs, and shapes a node's text again
 * when its paragraph is asked for. `node_settings` serves both the measuring and `node_paragraph`,
 * so the two agree on font, size and wrapping. Large batches are split into ranges that threads
 * shape side by side, each writing only its own places in the result.
 */
#include "mindmap/layout/text_measurer.hpp"

#include "text/paragraph.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <thread>
#include <vector>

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
    // Width and baseline are read before the paragraph is moved into the result.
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

std::vector<LaidOutText> TextMeasurer::node_texts(std::span<TextRequest const> requests)
{
    // Fewer texts than this are shaped in less time than threads take to start.
    constexpr std::size_t LEAST_A_THREAD = 256;
    constexpr std::size_t MOST_THREADS = 8;
    // The processor count may be reported as 0, which counts as 1 here. 1,000 texts allow at most
    // 1000 / 256 = 3 threads, and fewer than 512 stay on the calling thread.
    std::size_t const threads = std::min({ std::size_t(std::max(1u, std::thread::hardware_concurrency())), MOST_THREADS,
        requests.size() / LEAST_A_THREAD });
    if (threads < 2)
        return Measurer::node_texts(requests);
    std::vector<LaidOutText> texts(requests.size());
    auto part = [&](std::size_t t) {
        // Each range ends where the next begins, so no text is missed or done twice: 1,000 texts
        // on three threads split at 333 and 666. No lock is needed, since `texts` already has its
        // full length and no two threads write the same element.
        for (std::size_t i = requests.size() * t / threads, end = requests.size() * (t + 1) / threads; i < end; ++i)
            texts[i] = node_text(requests[i].text, requests[i].size, requests[i].weight);
    };
    {
        // Leaving this block joins the helpers, so every text is measured before the result is
        // returned.
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threads; ++t)
            helpers.emplace_back(part, t);
        part(0);
    }
    return texts;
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
    // A paragraph that was kept is shared as it is; a text that was never shaped gives a null
    // pointer.
    if (measure.laid_out.paragraph || !measure.laid_out.shaped)
        return measure.laid_out.paragraph;
    auto k = measure.depth_class;
    // The stored text still has its line breaks, so it passes through `display_text` again, as it
    // did in `measure`.
    return text::Paragraph::make(display_text(measure.text), node_settings(text_size(k), text_weight(k, measure.bold)));
}

bool is_below_top(text::VisualLine const& line) { return line.baseline() + line.descent >= 0; }

}
