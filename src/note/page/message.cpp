/*
 * Builds messages by kind: each function sets the kind and the fields that kind uses and leaves
 * the others at their defaults, so comparing two of one kind comes down to those fields.
 */
#include "note/page/message.hpp"

namespace note::page {

PageMessage PageMessage::select(doc::DocPos anchor, doc::DocPos caret, Kind kind)
{
    PageMessage m;
    m.kind = kind;
    m.anchor = anchor;
    m.caret = caret;
    return m;
}

PageMessage PageMessage::of_edit(PageEdit edit)
{
    PageMessage m;
    m.kind = Kind::Edit;
    m.edit = std::move(edit);
    return m;
}

PageMessage PageMessage::focus_changed(bool focused)
{
    PageMessage m;
    m.kind = Kind::FocusChanged;
    m.focused = focused;
    return m;
}

PageMessage PageMessage::scroll_to(float offset)
{
    PageMessage m;
    m.kind = Kind::ScrollTo;
    m.offset = offset;
    return m;
}

}
