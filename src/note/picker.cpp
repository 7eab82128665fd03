#include "note/picker.hpp"

#include "note/chars.hpp"

namespace note::picker {

namespace {

using doc::Doc;
using doc::DocTask;
using app::command_palette::FilterRow;

DocTask take(Doc& doc, std::size_t position)
{
    doc::LinkPicker const& picker = *doc.link_picker;
    if (position >= picker.list.rows.size())
        return {};
    FilterRow const row = picker.list.rows[position];
    std::string const name = row.kind == FilterRow::Kind::Query ? std::string(chars::trim(picker.list.query))
                                                                : (*picker.list.entries)[row.entry].title;
    doc::DocSelection const range = doc::clamp(doc.model, picker.range);
    doc.link_picker.reset();
    doc.selection = range;
    doc.extra_selections.clear();
    auto before = doc.begin_edit();
    std::string const target = "[[" + name;
    if (range.is_empty()) {
        doc::SpanStyle style = doc.current_style();
        style.link = doc::share(target);
        doc.type_over_selection(name, style);
    } else {
        doc.model.set_link_on_range(range, target);
    }
    doc.finish_edit(std::move(before), doc::Coalesce::No);
    return doc.focus();
}

}

DocTask update(Doc& doc, PickerMessage const& message)
{
    if (!doc.link_picker)
        return {};
    switch (message.kind) {
    case PickerMessage::Kind::Query:
        app::command_palette::rank_matches(doc.link_picker->list, message.query);
        return {};
    case PickerMessage::Kind::Submit:
        return take(doc, doc.link_picker->list.selected);
    case PickerMessage::Kind::Choose:
        return take(doc, message.position);
    }
    return {};
}

DocTask dismiss(Doc& doc)
{
    if (!doc.link_picker)
        return {};
    doc::LinkPicker const picker = std::move(*doc.link_picker);
    doc.link_picker.reset();
    if (picker.typed)
        return doc.write_back(picker.range, "[[");
    return doc.focus();
}

}
