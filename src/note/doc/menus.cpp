// The three menus that open at the caret while typing: tags after "#", due dates
// after "@" in a todo, note links after "[[".
#include "note/doc/menus.hpp"

#include "dates/local_clock.hpp"
#include "find/match.hpp"
#include "note/doc/editable.hpp"
#include "note/edit/delete.hpp"
#include "tags/tags.hpp"
#include "unicode/case.hpp"
#include "unicode/chars.hpp"


namespace note::doc {

namespace {

using Tag = BlockKind::Tag;

// A caret where typed text is prose: an empty selection outside code and the header.
bool caret_in_prose(Doc const& doc, DocView const& view)
{
    if (!view.selection.is_empty())
        return false;
    DocPos const caret = clamp(doc.model, view.selection.caret);
    if (doc.model.blocks[caret.block]->kind.is(Tag::Code) || is_front_matter(doc.model, caret.block))
        return false;
    // Inline code is ruled out as well, so a "#" or "[" typed there stays plain text.
    return !doc.current_style(view).code;
}

// The reference points into the note's block list, so it holds only until the blocks change.
Block const& caret_block(Doc const& doc, DocView const& view)
{
    return *doc.model.blocks[clamp(doc.model, view.selection.caret).block];
}

}

dates::Date local_today()
{
    return dates::local_now().date;
}

bool caret_after_space(Doc const& doc, DocView const& view)
{
    if (!caret_in_prose(doc, view))
        return false;
    Block const& block = caret_block(doc, view);
    std::uint64_t const offset = clamp(doc.model, view.selection.caret).offset;
    // With no character before the caret, only the start of a list item counts. At the start of a
    // paragraph or heading the answer is false.
    if (offset == 0)
        return block.kind.is_list_item();
    // Looks at the whole character before the caret rather than one byte, so white space outside
    // ASCII counts too.
    return unicode::chars::is_white_space(unicode::chars::before(block.text, offset));
}

bool caret_after_bracket(Doc const& doc, DocView const& view)
{
    if (!caret_in_prose(doc, view))
        return false;
    std::uint64_t const offset = clamp(doc.model, view.selection.caret).offset;
    // Comparing a single byte is enough, since in UTF-8 an ASCII byte never occurs inside a longer
    // character.
    return offset > 0 && caret_block(doc, view).text[offset - 1] == '[';
}

bool Doc::caret_after_space_in_todo(DocView const& view) const
{
    return caret_block(*this, view).kind.is(Tag::Todo) && caret_after_space(*this, view);
}

// Leaves at most one popup open when called before a new one is set; called after, it would drop
// the new one too. It also marks the page as unfocused, so the caller must send the focus
// somewhere.
void close_popups(DocView& view)
{
    view.slash_menu.reset();
    view.link_prompt.reset();
    view.link_picker.reset();
    view.due_menu.reset();
    view.tag_menu.reset();
    view.style_menu_open = false;
    view.page_focused = false;
}

// Opens with an empty list of known tags and announces itself with TagMenuOpened, the request that
// tells the application to fill the list in.
DocTask Doc::open_tag_menu(DocView& view)
{
    if (!shows_page())
        return {};
    TagMenu menu;
    menu.known = std::make_shared<std::vector<std::string> const>();
    menu.range = view.selection;
    filter_tags(menu, "");
    close_popups(view);
    view.tag_menu = std::move(menu);
    return DocTask::batch(DocTask(kit::core::focus(view.tag_menu_id)), DocTask::done({ DocRequest::Kind::TagMenuOpened }));
}

// Opens without entries, like the tag menu, and asks for them with LinkPickerOpened. The selection
// is kept as the range, and typed records which way it was opened.
DocTask Doc::open_link_picker(DocView& view, bool typed)
{
    if (!shows_page())
        return {};
    LinkPicker picker;
    picker.list.entries = std::make_shared<std::vector<fuzzy::FilterEntry> const>();
    fuzzy::rank_matches(picker.list, "");
    picker.range = view.selection;
    picker.typed = typed;
    close_popups(view);
    view.link_picker = std::move(picker);
    return DocTask::batch(DocTask(kit::core::focus(view.link_picker_id)), DocTask::done({ DocRequest::Kind::LinkPickerOpened }));
}

DocTask Doc::open_due_menu(DocView& view)
{
    return open_due_menu(view, local_today());
}

DocTask Doc::open_due_menu(DocView& view, dates::Date today)
{
    if (!shows_page())
        return {};
    // The calendar starts on the first of today's month: for 17 May it shows the month from 1 May.
    DueMenu menu { dates::open_due_menu(today), view.selection, today.year() / today.month() / std::chrono::day(1) };
    dates::parse_due_phrase(menu.menu, "");
    close_popups(view);
    view.due_menu = std::move(menu);
    return kit::core::focus(view.due_menu_id);
}

void Doc::delete_backward(DocView& view)
{
    view.extra_selections.clear();
    auto before = begin_edit(view);
    DocPos const caret = edit::delete_backward(model, clamp(model, view.selection), edit::DeleteUnit::Grapheme);
    view.selection = DocSelection::at(clamp(model, caret));
    finish_edit(std::move(before), Coalesce::No);
}

// Rebuilds the rows from nothing: known tags that start with the query, then those that contain
// it, then a row for a new tag. With "homework" and "work" known, "wor" lists "work" before
// "homework".
void filter_tags(TagMenu& menu, std::string_view query)
{
    std::string_view const trimmed = unicode::chars::trim(query);
    std::string const q = unicode::to_lower(trimmed);
    std::string const key = tags::tag_key(trimmed);
    auto const folded = ::find::fold_query(q);
    std::vector<TagRow> prefixed;
    std::vector<TagRow> containing;
    bool known_equal = false;
    if (menu.known) {
        auto const& known = *menu.known;
        for (std::size_t i = 0; i < known.size(); ++i) {
            // Checked before the match below can skip the tag, so an equal tag is noticed whether
            // or not it gets a row.
            if (tags::tag_key(known[i]) == key)
                known_equal = true;
            // Without a folded query, every tag gets a made-up match at 0 and so lands in the
            // first group, in its known order. One match is enough, as only the position of the
            // first is used.
            auto const found = folded ? ::find::find_matches(*folded, known[i], 1) : std::vector<::find::ByteRange> { { 0, 0 } };
            if (found.empty())
                continue;
            auto& group = found.front().first == 0 ? prefixed : containing;
            group.push_back({ TagRow::Kind::Known, i });
        }
    }
    menu.rows = std::move(prefixed);
    menu.rows.insert(menu.rows.end(), containing.begin(), containing.end());
    // Offers a new tag only if the trimmed query can be one and no known tag has the same key.
    if (tags::is_tag_body(trimmed) && !known_equal)
        menu.rows.push_back({ TagRow::Kind::New, 0 });
    // Keeps the query untrimmed, as it was typed. The highlight returns to the first row because
    // the old index may now mean another tag or none.
    menu.query = std::string(query);
    menu.highlighted = 0;
}

}
