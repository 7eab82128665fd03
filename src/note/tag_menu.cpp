/*
 * Applies one message to the open tag menu and, when a tag is settled, writes it into the note. A
 * changed query filters the rows and may finish the tag by itself, while Submit and Choose take a
 * row by its position. Both roads end in take, which closes the menu and puts "#" and the tag in
 * place of the menu's range. Without an open menu a message does nothing.
 */
#include "note/tag_menu.hpp"

#include "tags/tags.hpp"
#include "unicode/chars.hpp"

namespace note::tag_menu {

namespace {

using doc::Doc;
using doc::DocView;
using doc::DocTask;
using doc::TagRow;

DocTask take(Doc& doc, DocView& view, std::string const& tag, bool typed_space)
{
    // Copied out first, because the reset on the next line destroys the menu that holds the range.
    doc::DocSelection const range = view.tag_menu->range;
    view.tag_menu.reset();
    return doc.insert_token(view, range, "#" + tag, {}, typed_space);
}

DocTask take_row(Doc& doc, DocView& view, std::size_t position)
{
    doc::TagMenu const& menu = *view.tag_menu;
    // A position past the filtered rows changes nothing and leaves the menu open.
    if (position >= menu.rows.size())
        return {};
    TagRow const row = menu.rows[position];
    std::string const tag = row.kind == TagRow::Kind::New ? std::string(unicode::chars::trim(menu.query)) : (*menu.known)[row.tag];
    // Enter and a click leave the text's end as it was; a space typed after the tag
    // follows it there (below).
    return take(doc, view, tag, false);
}

DocTask query_changed(Doc& doc, DocView& view, std::string const& text)
{
    bool const typed_space = !text.empty() && text.back() == ' ';
    doc::filter_tags(*view.tag_menu, text);
    std::string_view const query = view.tag_menu->query;
    // A character no tag holds ends the tag; a combining mark after a letter is part of it.
    std::string_view const typed = unicode::chars::trim_end(query);
    if (tags::tag_body_end(typed, 0) != typed.size())
        return doc.apply_tag_menu(view);
    std::string tag(unicode::chars::trim(query));
    if (!tags::is_tag_body(tag))
        return {};
    // When the keys match, the spelling already known replaces the typed one.
    for (std::string const& known : *view.tag_menu->known) {
        if (tags::tag_key(known) == tags::tag_key(tag)) {
            tag = known;
            break;
        }
    }
    if (!typed_space)
        return {};
    return take(doc, view, tag, true);
}

}

DocTask update(Doc& doc, DocView& view, TagMenuMessage const& message)
{
    if (!view.tag_menu)
        return {};
    switch (message.kind) {
    case TagMenuMessage::Kind::Query:
        return query_changed(doc, view, message.query);
    case TagMenuMessage::Kind::Submit:
        if (view.tag_menu->highlighted >= view.tag_menu->rows.size())
            return doc.apply_tag_menu(view);
        return take_row(doc, view, view.tag_menu->highlighted);
    case TagMenuMessage::Kind::Choose:
        return take_row(doc, view, message.position);
    }
    return {};
}

}
