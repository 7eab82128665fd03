/*
 * Runs the find bar of a note over two kinds of text: the page's blocks or the lines of the
 * Markdown source. State lives in view.find, where text holds the matches and the current one.
 * update sends each message to open, step or close, or stores a changed query; enter_at then
 * searches from the selection. While the bar is open, Doc::refresh_find repeats the search after
 * changes and keeps the current match near its old place, and reveal_find_match turns that match
 * into a scroll task.
 */
#include "note/find.hpp"

#include "unicode/chars.hpp"

#include <algorithm>

namespace note::find {

namespace {

using doc::Doc;
using doc::DocView;
using doc::DocTask;
using ::find::FindBlock;
using ::find::FindMode;
using ::find::TextMatch;

// The note as find reads it; the blocks and the source text live as long as it.
struct Source {
    // view is built from blocks and markdown, so those are filled first, and a Source has to
    // outlive any use of its view.
    std::vector<FindBlock> blocks;
    std::string markdown;
    ::find::TextSource view;

    explicit Source(Doc const& doc)
    {
        if (doc.mode.is_source()) {
            markdown = doc.mode.source->text();
            view = { FindMode::Source, {}, markdown, doc.revision };
            return;
        }
        blocks.reserve(doc.model.blocks.size());
        for (doc::SharedBlock const& b : doc.model.blocks)
            blocks.push_back({ b->id, b->revision, b->text, b->kind.is(doc::BlockKind::Tag::Divider) });
        // The revision is 0 here because the blocks carry their own id and revision; source mode
        // passes one revision for the whole text.
        view = { FindMode::Rendered, blocks, {}, 0 };
    }
};

// Has the same meaning as a match's index and start, so refresh_find can compare the two directly.
struct Place {
    std::size_t unit { 0 };
    std::size_t offset { 0 };
};

// The start or the end of the selection, as block and offset or as line and column.
Place selection_place(Doc const& doc, DocView const& view, bool end)
{
    if (auto const& editor = doc.mode.source) {
        auto const cursor = editor->cursor();
        // Without an anchor the cursor serves as both ends, which makes the selection empty.
        auto const anchor = editor->anchor().value_or(cursor);
        auto const p = end ? std::max(cursor, anchor) : std::min(cursor, anchor);
        return { p.line, p.column };
    }
    doc::DocSelection const s = doc::clamp(doc.model, view.selection);
    doc::DocPos const p = end ? s.end() : s.start();
    return { p.block, p.offset };
}

void set_status(doc::FindState& find)
{
    auto& t = find.text;
    t.status = t.query ? ::find::find_status(t.current, t.matches.size()) : std::string();
}

void enter_at(Doc const& doc, DocView& view, bool end)
{
    Source const source(doc);
    Place const at = selection_place(doc, view, end);
    ::find::find_entry(view.find.text, source.view, at.unit, at.offset);
}

std::optional<std::string> seed(Doc const& doc, DocView const& view)
{
    std::string text;
    if (auto const& editor = doc.mode.source) {
        text = editor->selection().value_or("");
    } else {
        doc::DocSelection const s = doc::clamp(doc.model, view.selection);
        // The text is cut out of one block below, so a selection across blocks cannot be a seed.
        if (s.anchor.block != s.caret.block)
            return std::nullopt;
        std::string_view const block = doc.model.blocks[s.start().block]->text;
        text = std::string(block.substr(s.start().offset, s.end().offset - s.start().offset));
    }
    if (unicode::chars::is_blank(text) || text.size() > MAX_SEED_BYTES || text.find('\n') != std::string::npos)
        return std::nullopt;
    return text;
}

DocTask open(Doc& doc, DocView& view)
{
    bool const was_open = view.find.text.open;
    // Opening a bar that is already open must not replace the typed query or restart the search;
    // it only focuses the field and selects its text. Without a usable seed the earlier query
    // stays.
    if (!was_open) {
        if (auto const text = seed(doc, view))
            refresh(view.find, *text);
    }
    doc::close_popups(view);
    view.find.text.open = true;
    DocTask field = DocTask::batch(DocTask(kit::core::focus(view.find_input_id)), DocTask(kit::core::select_all(view.find_input_id)));
    if (was_open)
        return field;
    enter_at(doc, view, false);
    return DocTask::batch(std::move(field), doc.reveal_find_match(view));
}

DocTask step(Doc& doc, DocView& view, bool forward)
{
    auto& t = view.find.text;
    if (t.open) {
        // With no current match the step function decides where to begin; when it has nothing to
        // offer, the state stays as it is.
        auto const next = ::find::step_match(t.has_current ? std::optional(t.current) : std::nullopt, t.matches.size(), forward);
        if (!next)
            return {};
        t.current = *next;
        t.has_current = true;
    } else if (view.find.query.empty()) {
        // Nothing has been searched yet, so stepping shows the bar instead.
        return open(doc, view);
    } else {
        t.open = true;
        // Repeats the last query with the bar closed. Going forward starts at the selection's end,
        // so a match still selected is passed over; going back starts at its beginning and then
        // steps back once from the match that was entered.
        enter_at(doc, view, forward);
        if (!forward && t.has_current)
            t.current = *::find::step_match(t.current, t.matches.size(), false);
    }
    // Makes the match just reached the one that close will select.
    t.caret_moved = false;
    set_status(view.find);
    return doc.reveal_find_match(view);
}

DocTask close(Doc& doc, DocView& view)
{
    auto& t = view.find.text;
    std::optional<TextMatch> chosen;
    // The match is copied before the list is cleared below. If the caret has moved since the last
    // step, no match is selected and the user's own position is kept.
    if (!t.caret_moved && t.has_current && t.current < t.matches.size())
        chosen = t.matches[t.current];
    t.open = false;
    t.matches.clear();
    t.has_current = false;
    t.current = 0;
    // The cached search results go with the matches, while the query stays so that a later step
    // can search again.
    t.block_cache.clear();
    t.source_revision.reset();
    t.status = t.query ? "No matches" : "";
    if (auto& editor = doc.mode.source) {
        if (chosen)
            editor->select({ chosen->index, chosen->start }, { chosen->index, chosen->end });
        return kit::core::focus(view.source_id);
    }
    if (chosen)
        return doc.select_hit(view, { chosen->index, chosen->start }, { chosen->index, chosen->end });
    return DocTask::batch(doc.focus(view), doc.scroll_to_caret(view));
}

}

bool refresh(doc::FindState& find, std::string_view text)
{
    // False tells update that the query is unchanged, which spares a new search and keeps the
    // current match where it is.
    if (find.query == text)
        return false;
    find.text.query = ::find::fold_query(text);
    find.query = std::string(text);
    return true;
}

DocTask update(Doc& doc, DocView& view, FindMessage const& message)
{
    switch (message.kind) {
    case FindMessage::Kind::Open:
        return open(doc, view);
    case FindMessage::Kind::QueryChanged:
        if (!refresh(view.find, message.query))
            return {};
        enter_at(doc, view, false);
        return doc.reveal_find_match(view);
    case FindMessage::Kind::Next:
    case FindMessage::Kind::Submit:
        return step(doc, view, true);
    case FindMessage::Kind::Previous:
        return step(doc, view, false);
    case FindMessage::Kind::Close:
        return close(doc, view);
    }
    return {};
}

}

namespace note::doc {

namespace {

// The find bar floats over the top of the pane, 16 px in and about 36 high: the match
// brought into view stays below it.
constexpr float FIND_BAR_CLEARANCE = 16 + 36 + 8;

}

using ::find::FindMode;
using ::find::TextMatch;

void Doc::refresh_find(DocView& view) const
{
    auto& t = view.find.text;
    if (!t.open || !t.query)
        return;
    FindMode const mode = this->mode.is_source() ? FindMode::Source : FindMode::Rendered;
    // An index means a block in one mode and a line in the other, so old matches cannot be carried
    // over and the search starts again from the selection.
    if (mode != t.mode) {
        note::find::enter_at(*this, view, false);
        return;
    }
    // The place is saved by value because the search below may replace the matches.
    std::optional<note::find::Place> remembered;
    if (t.has_current && t.current < t.matches.size())
        remembered = note::find::Place { t.matches[t.current].index, t.matches[t.current].start };
    note::find::Source const source(*this);
    if (!::find::find_in_text(t, source.view))
        return;
    t.has_current = !t.matches.empty();
    t.current = 0;
    if (remembered && t.has_current) {
        // Picks the first match at or after the old place. If that was unit 2, offset 10 and the
        // matches now start at (1, 0), (2, 4) and (3, 0), the third becomes current. Past the last
        // match it wraps to the first. The search relies on matches being in this order.
        auto const at = std::lower_bound(t.matches.begin(), t.matches.end(), *remembered, [](TextMatch const& m, note::find::Place const& p) {
            return m.index < p.unit || (m.index == p.unit && m.start < p.offset);
        });
        t.current = at == t.matches.end() ? 0 : static_cast<std::size_t>(at - t.matches.begin());
    }
    note::find::set_status(view.find);
}

DocTask Doc::reveal_find_match(DocView& view)
{
    auto const& t = view.find.text;
    if (!t.has_current || t.current >= t.matches.size())
        return {};
    TextMatch const& match = t.matches[t.current];
    if (auto const& editor = mode.source) {
        float const lines = static_cast<float>(std::max<std::size_t>(1, editor->line_count()));
        float const n = static_cast<float>(match.index);
        return kit::core::scroll_into_view(view.source_id, { n / lines, (n + 1) / lines, FIND_BAR_CLEARANCE });
    }
    // A folded heading hides the match when its section reaches past the match's block. Nested
    // sections may each be folded, so the loop goes on after the first one it opens.
    for (std::size_t i = 0; i < match.index && i < model.blocks.size(); ++i) {
        if (model.blocks[i]->kind.is(BlockKind::Tag::Heading) && view.folded.contains(model.blocks[i]->id) && section_end(model.blocks, i) > match.index)
            view.folded.erase(model.blocks[i]->id);
    }
    return kit::core::scroll_into_view(view.find_target_id, { 0, 1, FIND_BAR_CLEARANCE });
}

}
