#include "note/markdown/inline/common.hpp"

namespace note::markdown::inline_ {

bool Marker::operator==(Marker const& other) const
{
    return kind == other.kind && (kind != Kind::Link || doc::text_of(target) == doc::text_of(other.target));
}

std::vector<Marker> style_markers(doc::SpanStyle const& style)
{
    std::vector<Marker> markers;
    // A wiki link's label is read as it stands, so emphasis goes around the link:
    // "**[[Settings]]**" is a bold link, "[[Settings|**Settings**]]" a label of asterisks.
    bool const wiki = style.link && is_wiki_target(style.link);
    if (style.link && !wiki)
        markers.push_back({ Marker::Kind::Link, style.link });
    if (style.bold)
        markers.push_back({ Marker::Kind::Bold, nullptr, style.bold_underscore ? '_' : '\0' });
    if (style.italic)
        markers.push_back({ Marker::Kind::Italic, nullptr, style.underscore ? '_' : '\0' });
    if (style.strikethrough)
        markers.push_back({ Marker::Kind::Strike, nullptr });
    if (wiki)
        markers.push_back({ Marker::Kind::Link, style.link });
    return markers;
}

}
