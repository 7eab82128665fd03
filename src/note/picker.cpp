#include "note/picker.hpp"

#include "unicode/case.hpp"
#include "unicode/chars.hpp"

#include <algorithm>

namespace note::picker {

namespace {

using doc::Doc;
using doc::DocView;
using doc::DocTask;
using fuzzy::FilterRow;

constexpr std::string_view CLOSING = "]]";

// Writes the link to the name where the picker opened, and closes it (the name is a
// copy: closing drops the candidates it may come from). A link written at the caret
// is followed by the space the user would type next, as a tag is, unless the link
// was closed by typing.
DocTask link_to(Doc& doc, DocView& view, std::string name, bool closed_by_typing)
{
    doc::DocSelection const range = doc::clamp(doc.model, view.link_picker->range);
    view.link_picker.reset();
    view.selection = range;
    std::string const target = "[[" + name;
    if (range.is_empty()) {
        doc::SpanStyle style = doc.current_style(view);
        style.link = doc::share(target);
        return doc.insert_token(view, range, name, style, !closed_by_typing);
    }
    view.extra_selections.clear();
    auto before = doc.begin_edit(view);
    doc.model.set_link_on_range(range, target);
    doc.finish_edit(std::move(before), doc::Coalesce::No);
    return doc.focus(view);
}

DocTask take(Doc& doc, DocView& view, std::size_t position)
{
    doc::LinkPicker const& picker = *view.link_picker;
    if (position >= picker.list.rows.size())
        return {};
    FilterRow const row = picker.list.rows[position];
    if (row.kind == FilterRow::Kind::Query)
        return link_to(doc, view, std::string(unicode::chars::trim(picker.list.query)), false);
    bool const linked_by_text = picker.links && row.entry < picker.links->size();
    return link_to(doc, view, linked_by_text ? (*picker.links)[row.entry] : (*picker.list.entries)[row.entry].title, false);
}

// The closing "]]" typed into the field ends the link as typed: a document of that
// name gives its spelling, and no row is chosen for it.
DocTask close_typed_link(Doc& doc, DocView& view, std::string_view query)
{
    auto const& entries = view.link_picker->list.entries;
    std::string const typed(unicode::chars::trim(query));
    std::string const key = unicode::to_lower(typed);
    if (entries) {
        auto const named = std::find_if(entries->begin(), entries->end(), [&](auto const& entry) { return entry.key == key; });
        if (named != entries->end())
            return link_to(doc, view, named->title, true);
    }
    return link_to(doc, view, typed, true);
}

}

DocTask update(Doc& doc, DocView& view, PickerMessage const& message)
{
    if (!view.link_picker)
        return {};
    switch (message.kind) {
    case PickerMessage::Kind::Query: {
        std::string_view const typed = message.query;
        if (auto const name = typed.substr(0, typed.size() - std::min(typed.size(), CLOSING.size())); typed.ends_with(CLOSING) && !unicode::chars::is_blank(name))
            return close_typed_link(doc, view, name);
        fuzzy::rank_matches(view.link_picker->list, typed);
        return {};
    }
    case PickerMessage::Kind::Submit:
        return take(doc, view, view.link_picker->list.selected);
    case PickerMessage::Kind::Choose:
        return take(doc, view, message.position);
    }
    return {};
}

DocTask dismiss(Doc& doc, DocView& view)
{
    if (!view.link_picker)
        return {};
    doc::LinkPicker const picker = std::move(*view.link_picker);
    view.link_picker.reset();
    // What was typed after the brackets comes back with them, so no typing is lost.
    if (picker.typed)
        return doc.write_back(view, picker.range, "[[" + picker.list.query);
    return doc.focus(view);
}

}
