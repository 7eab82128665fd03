/*
 * Works out the block kind, heading level and inline style at the start of a view's selection. In
 * source mode it returns the defaults, which stand for no block kind.
 */
#include "note/view/format.hpp"

#include "note/doc/editable.hpp"

namespace note::view {

namespace {

// The style of the character that begins at the offset.
doc::SpanStyle style_after(doc::Block const& block, std::uint64_t offset)
{
    std::uint64_t at = 0;
    for (doc::Span const& span : block.spans) {
        // With spans of length 3 and 2, offset 3 fails 3 < 3 and belongs to the second span;
        // offset 5 is past both and gets the plain style.
        if (offset < at + span.len)
            return span.style;
        at += span.len;
    }
    return {};
}

}

CaretFormat format_at_caret(doc::Doc const& doc, doc::DocView const& view)
{
    if (doc.mode.is_source())
        return {};
    // Clamped to the model first, because the block is then indexed without a check.
    doc::DocPos const start = doc::clamp(doc.model, view.selection.start());
    doc::Block const& block = *doc.model.blocks[start.block];
    CaretFormat at;
    at.kind = static_cast<std::uint8_t>(block.kind.tag);
    at.level = block.kind.is(doc::BlockKind::Tag::Heading) ? block.kind.level : 0;
    doc::SpanStyle const style = view.selection.is_empty() ? doc.current_style(view) : style_after(block, start.offset);
    at.bold = style.bold;
    at.italic = style.italic;
    at.strikethrough = style.strikethrough;
    at.code = style.code;
    return at;
}

}
