/*
 * Turns the style byte of a highlighted source range into a text format. One byte carries two
 * enums: values up to `TokenKind::Meta` are code tokens, and those above it are read as
 * `SourceStyle`.
 */
#include "note/view/text_style.hpp"

#include "note/highlight/colors.hpp"
#include "note/highlight/source.hpp"
#include "note/page/block_text.hpp"
#include "note/view/parts.hpp"

namespace note::view {

kit::widget::text_editor::Format text_style(std::uint8_t style, settings::NoteFont font)
{
    using highlight::SourceStyle;
    using theme::ColorRole;
    // Each branch sets only what its style changes; the other fields stay as a new `Format` has
    // them.
    kit::widget::text_editor::Format f;
    auto note_font = [&](std::uint16_t weight, text::Style slant) {
        text::FontDescriptor d { page::body_family(font) };
        d.weight = weight;
        d.style = slant;
        return d;
    };
    // This test has to come first, and the `SourceStyle` values have to lie above `Meta`, or a
    // Markdown mark would be coloured as a code token. A byte that matches neither enum returns
    // the empty format.
    if (style <= static_cast<std::uint8_t>(highlight::TokenKind::Meta)) {
        f.color = role(highlight::token_role(static_cast<highlight::TokenKind>(style)));
        return f;
    }
    switch (static_cast<SourceStyle>(style)) {
    case SourceStyle::Marker:
        f.color = role(ColorRole::Comment);
        break;
    case SourceStyle::Bold:
        f.font = note_font(text::WEIGHT_SEMIBOLD, text::Style::Normal);
        break;
    case SourceStyle::Italic:
        f.font = note_font(text::WEIGHT_NORMAL, text::Style::Italic);
        break;
    case SourceStyle::BoldItalic:
        f.font = note_font(text::WEIGHT_SEMIBOLD, text::Style::Italic);
        break;
    // The one style that sets both fields: the monospace family replaces the note's font, and the
    // text is muted.
    case SourceStyle::InlineCode: {
        f.color = role(ColorRole::Muted);
        text::FontDescriptor mono { std::string(text::MONOSPACE) };
        f.font = mono;
        break;
    }
    case SourceStyle::Link:
        f.color = role(ColorRole::Accent);
        break;
    case SourceStyle::Struck:
        f.color = role(ColorRole::Muted);
        break;
    }
    return f;
}

}
