/*
 * Turns window events into page messages and into the short-lived state of the page: focus, drags,
 * hover, composed text and animations. The document is read here but not changed; edits and
 * selections go out as messages, gathered in a list while an event is handled and then published
 * in order. A left press goes through the hit test, which may start a drag; later pointer moves
 * extend it and the release ends it. Keys and composed text act on the page while it has focus.
 * Redraw events drive the animations and the caret's blinking.
 */
#include "note/page/input.hpp"

#include "kit/shell.hpp"
#include "note/doc/editable.hpp"
#include "note/page/draw.hpp"
#include "note/page/geometry.hpp"
#include "note/page/keys.hpp"
#include "note/page/lookup.hpp"
#include "note/page/minimap.hpp"
#include "unicode/properties.hpp"
#include "unicode/segment.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace note::page {

namespace {

using doc::DocPos;
using Tag = doc::BlockKind::Tag;
using kit::core::keyboard::Named;
namespace mouse = kit::core::mouse;

// The word segment holding the offset: the first that ends after it, or the last.
std::pair<DocPos, DocPos> word_unit(Page const& page, DocPos p)
{
    std::string_view const text = page.doc->blocks[p.block]->text;
    if (text.empty())
        return { p, p };
    auto const segments = unicode::word_segments(text);
    // With segments ending at 2, 3 and 5, offset 2 picks the second, since a boundary belongs to
    // the word after it. Offset 5, the end of the text, matches none and falls back to the last.
    for (unicode::WordSegment const& s : segments) {
        if (s.end > p.offset)
            return { { p.block, s.start }, { p.block, s.end } };
    }
    return { { p.block, segments.back().start }, { p.block, segments.back().end } };
}

std::pair<DocPos, DocPos> block_unit(Page const& page, DocPos p)
{
    return { { p.block, 0 }, { p.block, page.doc->blocks[p.block]->text.size() } };
}

// Messages are moved out in the order they were queued, and the list is cleared because what
// remains in it is moved-from.
void publish(kit::Shell& shell, std::vector<PageMessage>& messages)
{
    for (PageMessage& m : messages)
        shell.publish(kit::AnyMessage(std::move(m)));
    messages.clear();
}

void drop_focus(PageState& state, std::vector<PageMessage>& out)
{
    state.unfocus();
    out.push_back(PageMessage::focus_changed(false));
}

// How far the pointer goes from the press before it drags.
constexpr float DRAG_SLOP = 4;

// The selection for the pointer's place during a drag, as anchor and caret; none until the pointer
// has left the slop around the press. Word and block drags keep the unit first pressed selected
// and grow by whole units.
std::optional<std::pair<DocPos, DocPos>> drag_selection(Page const& page, PageState& state, float x, float y)
{
    SelectionDrag& drag = state.drag;
    // Once set, `moved` stays set for the rest of the drag, so coming back near the press still
    // updates the selection. Either axis alone can pass the slop.
    drag.moved = drag.moved || std::abs(x - drag.x) > DRAG_SLOP || std::abs(y - drag.y) > DRAG_SLOP;
    if (!drag.moved)
        return std::nullopt;
    DocPos const p = position_at(page, state, x, y);
    if (drag.mode == DRAG_CHARACTERS)
        return std::pair { drag.anchor, p };
    auto const u = drag.mode == DRAG_WORDS ? word_unit(page, p) : block_unit(page, p);
    DocPos const d_start = std::min(drag.anchor, drag.far);
    DocPos const d_end = std::max(drag.anchor, drag.far);
    // Going backwards, the anchor changes to the far end of the first unit. In one block with 10
    // to 15 pressed, a pointer over the word 3 to 6 gives anchor 15 and caret 3; over 20 to 24 it
    // gives anchor 10 and caret 24.
    if (u.first < d_start)
        return std::pair { d_end, u.first };
    return std::pair { d_start, std::max(d_end, u.second) };
}

// Keeps both ends of the pressed unit, since drag_selection may need either as the anchor, and the
// press point from which the slop is measured.
void start_drag(PageState& state, std::pair<DocPos, DocPos> unit, std::uint8_t mode, float x, float y)
{
    state.drag = { unit.first, unit.second, mode, x, y, false };
}

// Tries the meanings of a key press in a fixed order: clipboard, select all, adding a caret, named
// keys, typed text. The first to claim it sets `handled`, which closes the later steps. A press
// nobody claims is not captured.
void on_key(Page const& page, PageState& state, kit::core::keyboard::KeyPressed const& press, kit::Shell& shell,
    float viewport_height, std::vector<PageMessage>& out)
{
    auto const mods = press.modifiers;
    bool handled = false;
    DocPos const anchor = page.anchor;
    DocPos const caret = page.caret;

    if (own_key_gives_way_in_note(press))
        return;
    using kit::core::keyboard::ClipboardKey;
    if (auto const clipboard = kit::core::keyboard::clipboard_key(press.key, mods)) {
        if (*clipboard == ClipboardKey::Paste) {
            out.push_back(PageMessage::of_edit({ PageEdit::Kind::Paste, shell.clipboard().read().value_or(""), {} }));
        } else if (anchor != caret) {
            // The caret may stand before the anchor, so the ends are put in order first. For a
            // cut, the text is copied now, while the deletion is just queued behind it.
            DocPos const from = std::min(anchor, caret);
            DocPos const to = std::max(anchor, caret);
            shell.clipboard().write(doc::Doc::copy_text(*page.doc, from, to));
            if (*clipboard == ClipboardKey::Cut)
                out.push_back(PageMessage::of_edit({ PageEdit::Kind::DeleteSelection, {}, {} }));
        }
        // Copy and cut with nothing selected are still handled: the clipboard keeps its content
        // and the press goes no further.
        handled = true;
    } else if (kit::core::keyboard::is_select_all(press.key, mods)) {
        out.push_back(PageMessage::of_edit({ PageEdit::Kind::SelectAll, {}, {} }));
        handled = true;
    }
    // Control+Alt with an arrow adds a caret one line beyond the outermost one in that direction.
    // With carets in blocks 2, 3 and 4, the down arrow starts from the one in block 4, so repeated
    // presses extend the column of carets.
    if (!handled && mods.control() && mods.alt() && !mods.shift() && (press.key.is(Named::ArrowDown) || press.key.is(Named::ArrowUp))) {
        bool const down = press.key.is(Named::ArrowDown);
        DocPos end = caret;
        for (doc::DocSelection const& s : page.extra_selections)
            end = down ? std::max(end, s.caret) : std::min(end, s.caret);
        auto const r = caret_rect(page, state, end.block, end.offset);
        DocPos const moved = move_caret(page, state, down ? CaretMove::LineDown : CaretMove::LineUp, end, r ? r->x : 0, viewport_height);
        // At the edge of the document the move gives the same position and no caret is added, but
        // the key is still handled.
        if (moved != end) {
            PageMessage m = PageMessage::select(moved, moved, PageMessage::Kind::SelectRange);
            out.push_back(std::move(m));
        }
        handled = true;
    }
    // Comes after the clipboard, select-all and added-caret keys, which therefore work whatever
    // this test says, and before the editing keys, which give way to it.
    if (!handled && is_bound_in_note(press))
        return;
    if (!handled && press.key.kind == kit::core::keyboard::Key::Kind::Named) {
        Named const n = press.key.named;
        PageEdit::Kind kind {};
        bool edit = true;
        // Control widens the unit from a grapheme to a word. It travels with Enter and Tab as
        // well, as these share the message below.
        DeleteUnit const unit = mods.control() ? DeleteUnit::Word : DeleteUnit::Grapheme;
        switch (n) {
        case Named::Enter:
            kind = mods.shift() ? PageEdit::Kind::LineBreak : PageEdit::Kind::Enter;
            break;
        case Named::Tab:
            kind = mods.shift() ? PageEdit::Kind::Outdent : PageEdit::Kind::Indent;
            break;
        case Named::Backspace:
            kind = PageEdit::Kind::Backspace;
            break;
        case Named::Delete:
            kind = PageEdit::Kind::Delete;
            break;
        default:
            edit = false;
        }
        if (edit) {
            out.push_back(PageMessage::of_edit({ kind, {}, unit }));
            handled = true;
        } else if (n == Named::Escape) {
            // With one caret the page keeps the keys: what Escape closes around it (the
            // find bar, a note card) is the pane's, and what is typed after it must land.
            if (!page.extra_selections.empty()) {
                PageMessage m;
                m.kind = PageMessage::Kind::ClearExtraSelections;
                out.push_back(std::move(m));
            }
            handled = true;
        } else if (auto const unit_of_key = caret_move_unit(n, mods.control())) {
            out.push_back(move_carets(page, state, *unit_of_key, mods.shift(), viewport_height));
            handled = true;
        }
    }
    // Typed text comes last, so that Enter, Tab and the other named keys above have already been
    // taken as commands. A named key left unclaimed can still insert the text it carries.
    if (!handled) {
        if (auto text = typed_text(press)) {
            out.push_back(PageMessage::of_edit({ PageEdit::Kind::Insert, std::move(*text), {} }));
            handled = true;
        }
    }
    // Moving `updated_at` to now restarts the blink period, which the redraw branch of
    // Page::update counts from it.
    if (handled) {
        shell.capture_event();
        if (state.focus_record)
            state.focus_record->updated_at = shell.now();
    }
}

}

// The text a press inserts, with control characters removed; none when nothing is left, as for a
// lone "\r". Control without Alt marks a shortcut, but both together pass, since AltGr is reported
// that way on some platforms.
std::optional<std::string> typed_text(kit::core::keyboard::KeyPressed const& press)
{
    if (press.modifiers.control() && !press.modifiers.alt())
        return std::nullopt;
    if (!press.text)
        return std::nullopt;
    std::string kept;
    std::string_view const text = *press.text;
    for (std::size_t at = 0; at < text.size();) {
        // Decoding moves `at` to the next character, so the range from `start` holds the
        // character's own bytes, which are copied unchanged.
        std::size_t const start = at;
        char32_t const c = unicode::decode_utf8(text, at);
        if (!unicode::is_control(c))
            kept.append(text.substr(start, at - start));
    }
    if (kept.empty())
        return std::nullopt;
    return kept;
}

// Handles a left press at a point in widget coordinates. Fold toggles come first, then checkboxes,
// then links and tags under Control; these return early, leaving focus, caret and click count as
// they were. Otherwise the press gives the page focus and places a caret or selects.
void hit_test(Page const& page, PageState& state, float x, float y, Instant now, std::vector<PageMessage>& out)
{
    auto const& blocks = page.doc->blocks;
    if (auto const fold = fold_toggle_at(page, state, x, y)) {
        PageMessage m;
        m.kind = PageMessage::Kind::ToggleFold;
        m.block = *fold;
        out.push_back(std::move(m));
        return;
    }
    if (auto const box = checkbox_at(page, state, x, y)) {
        // The toggle is only queued, so `checked` still holds the old value and its negation is
        // the state the animation runs towards.
        state.checkbox = { now, now, *box, !blocks[*box]->kind.checked };
        PageMessage m;
        m.kind = PageMessage::Kind::ToggleTodo;
        m.block = *box;
        out.push_back(std::move(m));
        return;
    }
    auto const mods = state.modifiers;
    // Mouse events carry no modifiers, so the ones kept from the last ModifiersChanged event are
    // used. A Control press on neither link nor tag goes on to place the caret.
    if (mods.control()) {
        if (auto link = link_at(page, state, x, y)) {
            PageMessage m;
            m.kind = PageMessage::Kind::OpenLink;
            m.text = std::move(*link);
            out.push_back(std::move(m));
            return;
        }
        if (auto tag = tag_at_point(page, state, x, y)) {
            PageMessage m;
            m.kind = PageMessage::Kind::TagClicked;
            m.text = std::move(*tag);
            out.push_back(std::move(m));
            return;
        }
    }
    if (!state.is_focused())
        out.push_back(PageMessage::focus_changed(true));
    state.focus(now);
    // The caret is about to be placed anew, so the column remembered from earlier vertical moves
    // no longer applies.
    state.caret_column.valid = false;

    DocPos p;
    // A press below the content goes to the end of the last visible block. When the last block is
    // code, a divider or raw, a new paragraph is asked for instead, which gives a place to write
    // after it.
    if (y >= state.content_height) {
        Tag const last = blocks.back()->kind.tag;
        if (last == Tag::Code || last == Tag::Divider || last == Tag::Raw) {
            out.push_back(PageMessage::of_edit({ PageEdit::Kind::AppendParagraph, {}, {} }));
            return;
        }
        p = last_visible_end(page);
    } else {
        p = position_at(page, state, x, y);
    }
    // The previous click decides whether this one is single, double or triple, so it is recorded
    // before the Alt and Shift branches can return.
    state.last_click = mouse::Click::next({ x, y }, mouse::Button::Left, now, state.last_click);
    mouse::Click::Kind const kind = state.last_click->kind;

    // Alt adds a caret beside the existing selections, without starting a drag.
    if (mods.alt() && kind == mouse::Click::Kind::Single) {
        out.push_back(PageMessage::select(p, p, PageMessage::Kind::SelectRange));
        return;
    }
    // Shift keeps the page's anchor and moves the caret to the press; the drag starts from that
    // same anchor. A double or triple press ignores Shift and selects a word or block.
    if (mods.shift() && kind == mouse::Click::Kind::Single) {
        out.push_back(PageMessage::select(page.anchor, p));
        start_drag(state, { page.anchor, p }, DRAG_CHARACTERS, x, y);
        return;
    }
    // For a single press the unit is empty, both ends at the same position, which makes the
    // selection a plain caret.
    std::pair<DocPos, DocPos> unit { p, p };
    std::uint8_t mode = DRAG_CHARACTERS;
    if (kind == mouse::Click::Kind::Double) {
        unit = word_unit(page, p);
        mode = DRAG_WORDS;
    } else if (kind == mouse::Click::Kind::Triple) {
        unit = block_unit(page, p);
        mode = DRAG_BLOCKS;
    }
    start_drag(state, unit, mode, x, y);
    out.push_back(PageMessage::select(unit.first, unit.second));
}

void Page::update(kit::Tree& tree, kit::Event const& event, kit::Layout layout, kit::Cursor cursor, kit::Shell& shell,
    kit::Rectangle const& viewport)
{
    auto& state = tree.state_as<PageState>();
    // Kept for PageFocusable, whose focus() has no shell to ask for the time.
    state.clock = shell.now();
    kit::Rectangle const bounds = layout.bounds();
    std::vector<PageMessage> out;
    auto local = [&](kit::Point p) { return kit::Point { p.x - bounds.x, p.y - bounds.y }; };

    auto const minimap = minimap_geometry(*this, state, bounds, viewport);
    // Reads the optional minimap without a test, so callers must first check that there is one.
    auto scroll_from_minimap = [&](kit::Point at) {
        shell.capture_event();
        out.push_back(PageMessage::scroll_to(minimap_scroll_offset(*minimap, at.y, viewport.height)));
    };

    if (auto const* press = std::get_if<mouse::ButtonPressed>(&event)) {
        if (press->button != mouse::Button::Left)
            return;
        auto const pointer = cursor.position();
        // The minimap is asked before the page, so a press on it scrolls without moving the caret
        // or dropping focus.
        if (minimap && pointer && is_over_minimap(*minimap, *pointer)) {
            state.minimap_drag = true;
            scroll_from_minimap(*pointer);
        } else if (auto const at = cursor.position_over(bounds)) {
            shell.capture_event();
            kit::Point const p = local(*at);
            hit_test(*this, state, p.x, p.y, shell.now(), out);
        } else if (state.is_focused()) {
            drop_focus(state, out);
        }
    } else if (auto const* release = std::get_if<mouse::ButtonReleased>(&event)) {
        if (release->button == mouse::Button::Left) {
            // Both drags end wherever the button is released, even outside the page.
            state.drag.mode = NO_DRAG;
            state.minimap_drag = false;
        }
    } else if (std::holds_alternative<mouse::CursorMoved>(event) || std::holds_alternative<mouse::CursorLeft>(event)) {
        auto const at = cursor.position();
        // A minimap drag goes on following the pointer after it leaves the map. Returning here
        // keeps the same move from changing the hover or the selection.
        if (state.minimap_drag && minimap && at && std::holds_alternative<mouse::CursorMoved>(event)) {
            scroll_from_minimap(*at);
            publish(shell, out);
            return;
        }
        if (!at || std::holds_alternative<mouse::CursorLeft>(event)) {
            if (state.hover_gutter) {
                state.hover_gutter.reset();
                shell.request_redraw();
            }
        } else {
            kit::Point const p = local(*at);
            std::optional<std::uint64_t> hover;
            // The places belong to the last layout. If their count differs from the document's
            // blocks, an index into one may not fit the other, so nothing is hovered.
            if (bounds.contains(*at) && state.places.size() == doc->blocks.size()) {
                if (auto const i = place_holding(state, p.y)) {
                    BlockPlace const& place = state.places[*i];
                    // The heading and the gutter before it, at its right when it reads right to left.
                    float const from = place.right_to_left ? place.x : place.x - 26;
                    // With x 40 and width 600, the heading reacts from 14 up to 640 when it reads
                    // left to right, and from 40 up to 666 when it reads right to left.
                    float const to = place.x + place.width + (place.right_to_left ? 26 : 0);
                    if (doc->blocks[*i]->kind.is(Tag::Heading) && p.x >= from && p.x < to)
                        hover = *i;
                }
            }
            // Redraws are asked for when the hovered heading changes, not on each pointer move.
            if (hover != state.hover_gutter) {
                state.hover_gutter = hover;
                shell.request_redraw();
            }
            if (state.drag.mode != NO_DRAG) {
                // Many moves stay within one character or word; a message goes out when the
                // selection really differs from the page's.
                if (auto const s = drag_selection(*this, state, p.x, p.y); s && (s->first != anchor || s->second != caret))
                    out.push_back(PageMessage::select(s->first, s->second));
            }
        }
    } else if (auto const* key = std::get_if<kit::core::keyboard::KeyPressed>(&event)) {
        if (state.is_focused())
            on_key(*this, state, *key, shell, viewport.height, out);
    } else if (auto const* changed = std::get_if<kit::core::keyboard::ModifiersChanged>(&event)) {
        // Followed without focus too, because presses and the pointer's shape depend on them.
        state.modifiers = changed->modifiers;
    } else if (auto const* preedit = std::get_if<kit::core::ime::Preedit>(&event)) {
        // Text still being composed lives in the state alone; the document gets it when the input
        // method commits it.
        if (state.is_focused()) {
            state.preedit = Preedit { preedit->content, preedit->selection, 15 };
            shell.request_redraw();
        }
    } else if (auto const* commit = std::get_if<kit::core::ime::Commit>(&event)) {
        if (state.is_focused()) {
            state.preedit.reset();
            out.push_back(PageMessage::of_edit({ PageEdit::Kind::Insert, commit->text, {} }));
            shell.capture_event();
        }
    } else if (std::holds_alternative<kit::core::ime::Opened>(event)) {
        if (state.is_focused()) {
            state.preedit = Preedit {};
            shell.request_redraw();
        }
    } else if (std::holds_alternative<kit::core::ime::Closed>(event)) {
        if (state.is_focused()) {
            state.preedit.reset();
            shell.request_redraw();
        }
    } else if (auto const* frame = std::get_if<kit::core::window_event::RedrawRequested>(&event)) {
        Instant const t = frame->now;
        // The start is taken from the first frame that sees the motion. The curve slows towards
        // its end: halfway through the 0.22 seconds it has covered 1 - 0.5³ = 0.875 of the way. At
        // the end the value is set to `to` exactly, which is what stops the redraws.
        if (state.motion && state.motion->value != state.motion->to) {
            BlockMotion& m = *state.motion;
            if (!m.start)
                m.start = t;
            float const e = std::chrono::duration<float>(t - *m.start).count() / 0.22f;
            m.value = e >= 1 ? m.to : m.from + (m.to - m.from) * (1 - (1 - e) * (1 - e) * (1 - e));
            shell.request_redraw();
        }
        // The animation ends after 0.34 seconds when checking and 0.2 when unchecking; clearing
        // `start` stops its redraws.
        if (state.checkbox.start) {
            state.checkbox.now = t;
            float const elapsed = std::chrono::duration<float>(t - *state.checkbox.start).count();
            float const duration = state.checkbox.checking ? 0.34f : 0.2f;
            if (elapsed >= 1 || std::fmod(elapsed, 1.0f) >= duration)
                state.checkbox.start.reset();
            else
                shell.request_redraw();
        }
        if (state.focus_record && state.focus_record->window_focused) {
            state.focus_record->now = t;
            // The next redraw is set for the next half-second boundary since the last activity:
            // 1200 ms after it, 1200 % 500 = 200, so it comes in 300 ms. The lower bound covers a
            // frame time earlier than `updated_at`, which would give a negative remainder.
            auto const e = std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(t - state.focus_record->updated_at).count());
            shell.request_redraw_at(t + std::chrono::milliseconds(500 - e % 500));
        }
        // The caret's rectangle is moved from widget coordinates by the page's bounds, so the
        // input method can place itself beside the caret. No request is made if the shell already
        // has one.
        if (!shell.has_input_method() && state.focus_record && state.focus_record->window_focused) {
            if (auto const r = caret_rect(*this, state, caret.block, caret.offset)) {
                kit::InputMethod method;
                method.enabled = true;
                method.caret = { bounds.x + r->x, bounds.y + r->y, 2, r->height };
                method.preedit = state.preedit ? state.preedit->content : std::string();
                shell.request_input_method(std::move(method));
            }
        }
    } else if (std::holds_alternative<kit::core::window_event::Focused>(event)) {
        if (state.focus_record) {
            state.focus_record->window_focused = true;
            // Restarts the blink period when the window comes back.
            state.focus_record->updated_at = shell.now();
            shell.request_redraw();
        }
    } else if (std::holds_alternative<kit::core::window_event::Unfocused>(event)) {
        if (state.focus_record)
            state.focus_record->window_focused = false;
    }
    publish(shell, out);
}

// Chooses the pointer's shape with the same lookups that hit_test uses, so a hand appears where a
// press would act and the text shape elsewhere on the page. During a minimap drag the hand stays,
// wherever the pointer is.
kit::Interaction Page::mouse_interaction(kit::Tree const& tree, kit::Layout layout, kit::Cursor cursor, kit::Rectangle const& viewport) const
{
    auto const& state = tree.state_as<PageState>();
    kit::Rectangle const bounds = layout.bounds();
    auto const minimap = minimap_geometry(*this, state, bounds, viewport);
    if (state.minimap_drag || (minimap && cursor.position() && is_over_minimap(*minimap, *cursor.position())))
        return kit::Interaction::Pointer;
    auto const at = cursor.position_over(bounds);
    if (!at)
        return kit::Interaction::None;
    float const x = at->x - bounds.x;
    float const y = at->y - bounds.y;
    if (state.modifiers.control() && (link_at(*this, state, x, y) || tag_at_point(*this, state, x, y)))
        return kit::Interaction::Pointer;
    if (checkbox_at(*this, state, x, y) || fold_toggle_at(*this, state, x, y))
        return kit::Interaction::Pointer;
    return kit::Interaction::Text;
}

namespace {

// Lets a focus operation read and change the page's focus through its state. Focus gained here
// takes its time from the last update, and no focus_changed message is sent.
class PageFocusable final : public kit::core::Focusable {
public:
    explicit PageFocusable(PageState& state)
        : m_state(state)
    {
    }
    bool is_focused() const override { return m_state.is_focused(); }
    void focus() override { m_state.focus(m_state.clock); }
    void unfocus() override { m_state.unfocus(); }

private:
    PageState& m_state;
};

}

// Offers an operation two things: the rectangle of the current find match, and the page as a focus
// target, placed at its caret.
void Page::operate(kit::Tree& tree, kit::Layout layout, kit::Operation& operation)
{
    auto& state = tree.state_as<PageState>();
    kit::Rectangle const bounds = layout.bounds();
    if (find && find->current && *find->current < find->matches.size()) {
        doc::FindMatch const& match = find->matches[*find->current];
        // The match names its block by index, so the index is checked against the places before
        // use, and hidden blocks or an outdated layout give no target.
        if (match.unit < state.places.size() && !is_hidden(match.unit) && state.is_current(doc->blocks.size())) {
            BlockPlace const& place = state.places[match.unit];
            kit::Rectangle target { place.x, place.y, place.width, place.height };
            LaidBlock const* laid = state.laid(match.unit);
            // The target starts as the whole block and narrows to the first rectangle of the match
            // when the block is laid and has no table.
            if (laid && !place.has_table) {
                auto const rects = range_rects(*laid, match.start, match.end, false);
                if (!rects.empty())
                    target = rects.front().translated({ place.x, place.y });
            }
            operation.custom(find_target, target.translated({ bounds.x, bounds.y }));
        }
    }
    // The whole page stands in when the caret has no rectangle.
    kit::Rectangle focus_bounds = bounds;
    if (auto const r = caret_rect(*this, state, caret.block, caret.offset))
        focus_bounds = { bounds.x + r->x, bounds.y + r->y, 2, r->height };
    // A local that refers to the state, so the operation must not keep it beyond the call.
    PageFocusable focusable(state);
    operation.focusable(id, focus_bounds, focusable);
}

}
