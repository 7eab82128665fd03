/*
 * Moves and tidies a view's selection, finds a passage by its lower-cased text and tells which
 * style applies at the selection's start. A passage's given place is checked against the current
 * text first, and the blocks are searched only when it doesn't match. Either way the result ends
 * in select_hit, which goes through set_selection. That setter also drops the pending style, which
 * current_style would otherwise put before the style of the text.
 */
#include "note/doc/editable.hpp"
#include "note/doc/steps.hpp"

#include "base/ascii.hpp"
#include "unicode/case.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>

namespace note::doc {

namespace {

// Lower-cases a text character by character and remembers, for every byte of the
// result, where the source character it came from starts and ends, so that a match
// in the result maps back onto whole characters of the source.
struct LoweredText {
    std::string text;
    std::vector<std::uint32_t> source_start;
    std::vector<std::uint32_t> source_end;

    explicit LoweredText(std::string_view source)
    {
        text.reserve(source.size());
        std::size_t at = 0;
        while (at < source.size()) {
            std::size_t const from = at;
            auto const byte = static_cast<unsigned char>(source[at]);
            if (byte < 0x80) {
                text += base::ascii_lower(static_cast<char>(byte));
                ++at;
            } else {
                char32_t const ch = unicode::decode_utf8(source, at);
                text += unicode::to_lower(ch);
            }
            // Resizing fills only the bytes just added, so each byte of one character gets the
            // same bounds: in "aÉ" the two bytes of the lowered é both map to 1 and 3.
            source_start.resize(text.size(), static_cast<std::uint32_t>(from));
            source_end.resize(text.size(), static_cast<std::uint32_t>(at));
        }
    }
};

struct Range {
    std::uint64_t block { 0 };
    std::uint64_t start { 0 };
    std::uint64_t end { 0 };
};

// The expected text must be lower-cased already and not empty, since the end is read from its last
// matched byte.
std::optional<Range> find_lowered(DocModel const& model, std::uint64_t first_block, std::string_view expected)
{
    std::size_t const count = model.blocks.size();
    for (std::size_t k = 0; k < count; ++k) {
        // Wraps round, so from block 3 of 5 the order is 3, 4, 0, 1, 2; a first block past the end
        // is brought into range too.
        std::size_t const index = (first_block % count + k) % count;
        LoweredText const lowered(model.blocks[index]->text);
        std::size_t const at = lowered.text.find(expected);
        if (at == std::string::npos)
            continue;
        return Range { index, lowered.source_start[at], lowered.source_end[at + expected.size() - 1] };
    }
    return std::nullopt;
}

}

void Doc::set_selection(DocView& view, DocSelection chosen)
{
    view.extra_selections.clear();
    view.selection = clamp(model, chosen);
    retain_folded(view);
    view.pending_style.reset();
    end_edit_group();
}

void Doc::normalize_selections(DocView& view) const
{
    // Starting with the main caret removes extras that sit on it; of extras sharing a caret the
    // first stays, whatever their anchors.
    std::vector<DocPos> seen { view.selection.caret };
    std::erase_if(view.extra_selections, [&](DocSelection const& extra) {
        bool const duplicate = std::find(seen.begin(), seen.end(), extra.caret) != seen.end();
        seen.push_back(extra.caret);
        return duplicate;
    });
    for (auto& extra : view.extra_selections)
        extra = clamp(model, extra);
}

DocTask Doc::select_hit(DocView& view, DocPos start, DocPos end)
{
    // Through the selection setter, so the sections folded around the place open.
    set_selection(view, DocSelection::at(start));
    // Stored without clamping, so both ends must already be valid positions in the model.
    view.selection.anchor = start;
    view.selection.caret = end;
    return focus(view).chain(scroll_to_caret(view));
}

DocTask Doc::select_matching(DocView& view, std::uint64_t block, std::uint64_t start, std::uint64_t end, std::string_view expected)
{
    if (expected.empty() || mode.is_source())
        return {};
    std::optional<Range> range;
    if (block < model.blocks.size()) {
        std::string_view const text = model.blocks[block]->text;
        // The bounds are tested before the boundaries and the substring, which rely on them.
        bool const valid = start <= end && end <= text.size() && unicode::is_char_boundary(text, start)
            && unicode::is_char_boundary(text, end);
        if (valid && LoweredText(text.substr(start, end - start)).text == expected)
            range = Range { block, start, end };
    }
    if (!range)
        range = find_lowered(model, block, expected);
    if (!range)
        return {};
    return select_hit(view, { range->block, range->start }, { range->block, range->end });
}

SpanStyle Doc::current_style(DocView const& view) const
{
    if (view.pending_style)
        return *view.pending_style;
    DocPos const start = clamp(model, view.selection.start());
    Block const& block = *model.blocks[start.block];
    // Text in these blocks is kept as written, so no span style applies.
    if (block.kind.is(BlockKind::Tag::Code) || block.kind.is(BlockKind::Tag::Raw))
        return {};
    return style_at(block.spans, start.offset);
}

}
