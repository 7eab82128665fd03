/*
 * Shows and edits multi-line text. The text and its LineLayouts cache live with the content, while
 * focus, clicks and preedit live in the tree. In update, input becomes actions that publish hands
 * to the caller's handler; the widget does not apply them itself. Layout creates the cache that
 * draw, hit testing and the redraw branch of update then read, and a line is shaped before its
 * paragraph is used.
 */
#include "kit/widget/text_editor.hpp"

#include "kit/core/operation.hpp"
#include "kit/renderer.hpp"
#include "kit/shell.hpp"
#include "kit/text_draw.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/text_focus.hpp"
#include "text/font_system.hpp"

#include <algorithm>
#include <cmath>

namespace kit::widget {

using core::editor::Content;
using core::editor::Kind;
using core::editor::Position;
using text_editor::Binding;
using text_editor::LineLayouts;

// Takes the single-line input's standard look for the same status, so a change there shows here
// too.
TextEditor::Style TextEditor::standard(Theme const& theme, Status status)
{
    auto const s = TextInput::standard(theme, status, false);
    return { .background = s.background, .border = s.border, .placeholder = s.placeholder, .value = s.value, .selection = s.selection };
}

// The editor's own state: focus and blink, the pointer's clicks and drag, the input
// method's preedit and the placeholder's shape. The text and its layout live with
// the content.
struct TextEditor::Focus {
    bool is_focused { false };
    TextFocus focus {};
    bool caret_on { true };
    std::optional<mouse::Click> last_click {};
    bool is_dragging { false };
    // Kept from keyboard events, as the mouse branch needs to know about shift.
    keyboard::Modifiers modifiers {};
    std::optional<ime::Preedit> preedit {};
    std::optional<Status> last_status {};
    std::string placeholder_text {};
    text::SharedParagraph placeholder {};
};

Tag TextEditor::tag() const
{
    return tag_of<Focus>();
}

State TextEditor::state() const
{
    return State::make<Focus>();
}

LineLayouts* TextEditor::layouts() const
{
    // Null when the content has no cache yet or one of another type, so callers must be ready for
    // it.
    return dynamic_cast<LineLayouts*>(m_content.cache());
}

layout::Node TextEditor::layout(Tree& tree, Limits const& limits) const
{
    auto& focus = tree.state_as<Focus>();
    LineLayouts* lines = layouts();
    if (!lines) {
        auto made = std::make_shared<LineLayouts>();
        // The raw pointer is taken before the move and stays valid only because the content now
        // holds the cache.
        lines = made.get();
        m_content.set_cache(std::move(made));
    }
    // A new highlighter is made only when update_settings returns false; otherwise the cache keeps
    // the one it has.
    if (m_make_highlighter && !lines->update_settings(m_highlighter_settings))
        lines->set_highlighter(m_make_highlighter(), m_highlighter_settings);

    Limits const own = limits.width(m_width);
    text_editor::Look look;
    float const max_width = own.max().width;
    if (std::isfinite(max_width))
        look.width = std::max(0.0f, max_width - m_padding.horizontal());
    look.size = m_size;
    look.line_height = m_line_height;
    look.font = m_font;
    look.font_version = text::font_system().version();
    look.controls = m_controls;
    float const height = lines->lay_out(m_content, look);

    if (!focus.placeholder || focus.placeholder_text != m_placeholder) {
        text::ParagraphSettings settings;
        settings.width = look.width;
        settings.size = m_size;
        settings.line_height = m_line_height;
        settings.font = m_font;
        focus.placeholder = text::Paragraph::make(m_placeholder, settings);
        focus.placeholder_text = m_placeholder;
    }
    // The minimum height includes the padding: 24 of text and 10 of padding make 34, which a
    // minimum of 40 raises to 40.
    Size const intrinsic { lines->widest() + m_padding.horizontal(), std::max(m_min_height, height + m_padding.vertical()) };
    return layout::Node(own.resolve(m_width, Shrink, intrinsic));
}

TextEditor::Status TextEditor::status(Tree const& tree, Layout layout, Cursor cursor) const
{
    // This test comes first because an operation can focus an editor without a handler, and that
    // one must still look disabled.
    if (!m_on_action)
        return Status::Disabled;
    if (tree.state_as<Focus>().is_focused)
        return Status::Focused;
    return cursor.is_over(layout.bounds()) ? Status::Hovered : Status::Active;
}

namespace {

bool is_empty(Content const& content)
{
    // An empty text is one empty line, not zero lines.
    return content.line_count() == 1 && content.line(0).empty();
}

}

// Though const, this shapes and highlights lines in the content's cache, since the visible range
// is worked out here.
void TextEditor::draw(Tree const& tree, Renderer& renderer, Theme const& theme, kit::Style const&, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    auto const& focus = tree.state_as<Focus>();
    Rectangle const bounds = layout.bounds();
    Style const style = m_style(theme, status(tree, layout, cursor));
    draw_background(renderer, bounds, { std::nullopt, style.background, style.border, {} });
    LineLayouts* lines = layouts();
    Rectangle clip;
    // The calls below need laid-out lines and a visible part; without them the background is all
    // that is drawn.
    if (!lines || !lines->is_laid_out() || lines->line_count() == 0 || !bounds.intersection(viewport, clip))
        return;
    Rectangle const area = bounds.shrink(m_padding);
    // Line positions count from the top of the text: with the text at 100 and the clip starting at
    // 250, the first line is the one at 150.
    std::size_t const first = lines->line_at(clip.y - area.y);
    std::size_t last = lines->line_at(clip.bottom() - area.y);
    // Shaped lines may turn out higher or lower than thought, which moves the last
    // line shown; twice settles it for any but the strangest texts.
    for (int pass = 0; pass < 2; ++pass) {
        lines->shape_lines(m_content, first, last);
        last = lines->line_at(clip.bottom() - area.y);
    }
    // The second pass may have moved `last` further down, and the loop below reads every paragraph
    // up to it.
    lines->shape_lines(m_content, first, last);
    // The height in view counts as the page, not the full height of the text.
    lines->set_page_height(clip.height);
    lines->highlight(m_content, first, last, theme, m_format);

    Position const caret = m_content.cursor();
    auto const anchor = m_content.anchor();
    Position const from = anchor ? std::min(*anchor, caret) : caret;
    Position const to = anchor ? std::max(*anchor, caret) : caret;
    bool const show_caret = focus.is_focused && focus.caret_on && !anchor;

    renderer.with_layer(clip, [&] {
        // A preedit hides the placeholder although the content itself is still empty.
        if (is_empty(m_content) && !focus.preedit && focus.placeholder)
            draw_paragraph(renderer, focus.placeholder, area.position(), style.placeholder, clip);
        for (std::size_t i = first; i <= last; ++i) {
            Point const origin { area.x, area.y + lines->top(i) };
            text::Paragraph const* paragraph = &lines->paragraph(i);
            // Owns the copy that `paragraph` may come to point at, so it must live until the line
            // is drawn.
            text::SharedParagraph with_preedit;
            std::size_t caret_column = caret.column;
            // The binary search needs the marks sorted by line. Their quads go down first, so the
            // selection and then the text lie over them.
            auto const marked = std::lower_bound(m_marks.begin(), m_marks.end(), i, [](Mark const& m, std::size_t line) { return m.line < line; });
            for (auto m = marked; m != m_marks.end() && m->line == i; ++m)
                for (auto const& r : paragraph->range_rects(m->start, m->end))
                    renderer.fill_quad({ { origin.x + r.x, origin.y + r.y, r.width, r.height } }, m->color);
            if (anchor && i >= from.line && i <= to.line) {
                std::size_t const start = i == from.line ? from.column : 0;
                std::size_t const end = i == to.line ? to.column : paragraph->text().size();
                for (auto const& r : paragraph->range_rects(start, end))
                    renderer.fill_quad({ { origin.x + r.x, origin.y + r.y, r.width, r.height } }, style.selection);
            }
            if (i == caret.line && focus.is_focused && focus.preedit && !focus.preedit->content.empty()) {
                // The uncommitted text stands at the caret, underlined, in a copy of its line.
                std::string text(paragraph->text());
                // Inserting past the end of a string throws, so the column is held to the line's
                // length.
                text.insert(std::min(caret.column, text.size()), focus.preedit->content);
                with_preedit = text::Paragraph::make(text, paragraph->settings());
                paragraph = with_preedit.get();
                for (auto const& r : paragraph->range_rects(caret.column, caret.column + focus.preedit->content.size()))
                    renderer.fill_quad({ { origin.x + r.x, origin.y + r.y + r.height - 1, r.width, 1 } }, style.value);
                // The end of the input method's own selection places the caret; without one it
                // follows the preedit. Six bytes inserted at column 4 put it at 10.
                auto const& sel = focus.preedit->selection;
                caret_column += sel ? sel->second : focus.preedit->content.size();
            }
            if (with_preedit)
                draw_paragraph(renderer, with_preedit, origin, style.value, clip);
            else
                draw_paragraph(renderer, lines->shared_paragraph(i), origin, style.value, clip);
            if (show_caret && i == caret.line) {
                // The column may count preedit bytes, so it must be looked up in the paragraph
                // that holds them.
                auto const c = paragraph->caret(caret_column);
                renderer.fill_quad({ { origin.x + c.x, origin.y + c.top, 1, c.height } }, style.value);
            }
        }
    });
}

namespace {

// How an operation sees the editor: focusable, and a text input whose select all and
// move to the end act on the content.
class EditorTarget final : public Focusable, public TextInputTarget {
public:
    EditorTarget(TextEditor::Focus& focus, Content const& content)
        : m_focus(focus)
        , m_content(content)
    {
    }

    bool is_focused() const override;
    void focus() override;
    void unfocus() override;
    // This and the next method change the content directly and send nothing to the handler.
    void select_all() override { m_content.select_all(); }
    void move_cursor_to_end() override { m_content.perform(core::editor::Action::move(core::editor::Motion::DocumentEnd)); }

private:
    // A reference into the tree's state, so a target must not outlive the call it was made for.
    TextEditor::Focus& m_focus;
    // Held by value, so these edits reach the editor's text only as long as copies of Content
    // share it.
    Content m_content;
};

}

bool EditorTarget::is_focused() const
{
    return m_focus.is_focused;
}

void EditorTarget::focus()
{
    // An editor that already has the focus keeps its blink phase. Otherwise the start time is
    // cleared, as there is no shell here to ask for the current time.
    if (m_focus.is_focused)
        return;
    m_focus.is_focused = true;
    m_focus.focus.since.reset();
}

void EditorTarget::unfocus()
{
    m_focus.is_focused = false;
    // Pointer moves publish drags without checking the focus, so a drag left on would go on
    // selecting in an unfocused editor.
    m_focus.is_dragging = false;
    m_focus.preedit.reset();
}

void TextEditor::operate(Tree& tree, Layout layout, Operation& operation)
{
    EditorTarget target(tree.state_as<Focus>(), m_content);
    operation.focusable(m_id, layout.bounds(), target);
    operation.text_input(m_id, layout.bounds(), target);
}

void TextEditor::publish(Shell& shell, Action action) const
{
    // Without a handler the action is dropped, which makes the editor read-only for keys, pointer
    // and input method.
    if (m_on_action)
        shell.publish(m_on_action(std::move(action)));
}

Position TextEditor::position_at(Layout layout, Point point) const
{
    LineLayouts* lines = layouts();
    // Before the first layout there is nothing to hit, and the answer is a default position.
    if (!lines)
        return {};
    Rectangle const area = layout.bounds().shrink(m_padding);
    return lines->hit(m_content, { point.x - area.x, point.y - area.y });
}

bool TextEditor::handle_key(Focus& focus, keyboard::KeyPressed const& key, Shell& shell) const
{
    text_editor::KeyPress const press { key.key, key.modifiers, key.text };
    // A custom binding replaces the standard one entirely: a key it declines is not tried again,
    // and false leaves the event uncaptured.
    auto const binding = m_key_binding ? m_key_binding(press) : Binding::from_key_press(press);
    if (!binding)
        return false;
    switch (binding->kind) {
    case Binding::Kind::Unfocus:
        EditorTarget(focus, m_content).unfocus();
        break;
    case Binding::Kind::Copy:
    case Binding::Kind::Cut:
        // With nothing selected the clipboard keeps what it had, and the key still counts as
        // handled. Cut copies before it asks for the delete, and without a handler it only copies.
        if (auto const selected = m_content.selection()) {
            shell.clipboard().write(*selected);
            if (binding->kind == Binding::Kind::Cut)
                publish(shell, Action::edit(Kind::Delete));
        }
        break;
    case Binding::Kind::Paste:
        if (auto const pasted = shell.clipboard().read())
            publish(shell, Action::paste(*pasted));
        break;
    case Binding::Kind::Perform:
        publish(shell, binding->action);
        break;
    }
    // Every handled key starts the blink again, so the caret does not go dark in the middle of
    // typing.
    focus.focus.restart(shell.now());
    return true;
}

void TextEditor::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const&)
{
    auto& focus = tree.state_as<Focus>();
    Rectangle const bounds = layout.bounds();
    bool changed = false;

    if (auto const* press = std::get_if<mouse::ButtonPressed>(&event); press && press->button == mouse::Button::Left) {
        if (m_on_action && cursor.is_over(bounds)) {
            Point const at = *cursor.position();
            focus.is_focused = true;
            focus.last_click = mouse::Click::next(at, mouse::Button::Left, shell.now(), focus.last_click);
            Position const p = position_at(layout, at);
            switch (focus.last_click->kind) {
            case mouse::Click::Kind::Single:
                // With shift held the click is sent as a drag, which extends the selection instead
                // of starting a new one.
                publish(shell, focus.modifiers.shift() ? Action::drag(p) : Action::click(p));
                focus.is_dragging = true;
                break;
            case mouse::Click::Kind::Double:
                // The click goes first, so the caret is in the word that is then selected. No drag
                // starts here, so a slight move before the release does not disturb the selection.
                publish(shell, Action::click(p));
                publish(shell, Action { Kind::SelectWord });
                break;
            case mouse::Click::Kind::Triple:
                publish(shell, Action::click(p));
                publish(shell, Action { Kind::SelectLine });
                break;
            }
            focus.focus.restart(shell.now());
            shell.capture_event();
            changed = true;
        } else if (focus.is_focused) {
            // A press elsewhere takes the focus away but stays uncaptured, so other widgets can
            // still act on it.
            EditorTarget(focus, m_content).unfocus();
            changed = true;
        }
    } else if (auto const* moved = std::get_if<mouse::CursorMoved>(&event)) {
        if (focus.is_dragging) {
            // The event's own position is used instead of the cursor, so a selection can go on
            // outside the bounds.
            publish(shell, Action::drag(position_at(layout, moved->position)));
            changed = true;
        }
    } else if (auto const* release = std::get_if<mouse::ButtonReleased>(&event); release && release->button == mouse::Button::Left) {
        focus.is_dragging = false;
    } else if (auto const* modifiers = std::get_if<keyboard::ModifiersChanged>(&event)) {
        focus.modifiers = modifiers->modifiers;
    } else if (auto const* key = std::get_if<keyboard::KeyPressed>(&event)) {
        // Noted even without the focus, so the first shift click into the editor is seen as one.
        focus.modifiers = key->modifiers;
        if (focus.is_focused && handle_key(focus, *key, shell)) {
            shell.capture_event();
            changed = true;
        }
    } else if (auto const* preedit = std::get_if<ime::Preedit>(&event)) {
        if (focus.is_focused) {
            if (preedit->content.empty())
                focus.preedit.reset();
            else
                focus.preedit = *preedit;
            shell.capture_event();
            changed = true;
        }
    } else if (auto const* commit = std::get_if<ime::Commit>(&event)) {
        if (focus.is_focused && !commit->text.empty()) {
            // The preedit is not cleared here; an empty preedit, a close or the loss of focus does
            // that.
            publish(shell, Action::paste(commit->text));
            shell.capture_event();
            changed = true;
        }
    } else if (std::holds_alternative<ime::Closed>(event)) {
        changed = focus.preedit.has_value();
        focus.preedit.reset();
    } else if (std::holds_alternative<window_event::RedrawRequested>(event)) {
        LineLayouts* lines = layouts();
        Position const caret = m_content.cursor();
        // The content may have grown since the last layout, so the caret's line is checked against
        // the lines laid out.
        if (focus.is_focused && lines && lines->is_laid_out() && caret.line < lines->line_count()) {
            // The caret may be on a line out of view that draw has not shaped.
            lines->shape_lines(m_content, caret.line, caret.line);
            Rectangle const area = bounds.shrink(m_padding);
            auto const c = lines->paragraph(caret.line).caret(caret.column);
            Rectangle const rect { area.x + c.x, area.y + lines->top(caret.line) + c.top, 1, c.height };
            focus.focus.report_frame(shell, rect, focus.preedit ? focus.preedit->content : std::string());
            // Stored for draw, which gets no shell and so cannot tell the time.
            focus.caret_on = focus.focus.is_caret_visible(shell.now());
        }
    }

    Status const now = status(tree, layout, cursor);
    // An action can move the caret or change the text while the status stays the same, so
    // `changed` also asks for a redraw.
    if (changed || focus.last_status != now) {
        focus.last_status = now;
        shell.request_redraw();
    }
}

Interaction TextEditor::mouse_interaction(Tree const&, Layout layout, Cursor cursor, Rectangle const&) const
{
    if (!cursor.is_over(layout.bounds()))
        return Interaction::None;
    // Idle is not None, so in a Stack even a read-only editor keeps the pointer from the layers
    // below.
    return m_on_action ? Interaction::Text : Interaction::Idle;
}

}
