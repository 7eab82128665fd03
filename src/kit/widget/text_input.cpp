#include "kit/widget/text_input.hpp"

#include "kit/core/operation.hpp"
#include "kit/core/text_edit.hpp"
#include "kit/renderer.hpp"
#include "kit/shell.hpp"
#include "kit/text_draw.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/field_history.hpp"
#include "kit/widget/text_focus.hpp"
#include "text/font_system.hpp"
#include "unicode/bidi.hpp"
#include "unicode/properties.hpp"
#include "unicode/segment.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <deque>

namespace kit::widget {

namespace edit = core::text_edit;
using keyboard::Named;

TextInput::Style TextInput::standard(Theme const& theme, Status status, bool)
{
    auto const& palette = theme.extended();
    Style const base {
        .background = palette.background.base.color,
        .border = { .color = palette.background.strong.color, .width = 1, .radius = Radius(2) },
        .icon = palette.background.weak.text,
        .placeholder = palette.background.strong.color,
        .value = palette.background.base.text,
        .selection = palette.primary.weak.color,
    };
    switch (status) {
    case Status::Active:
        return base;
    case Status::Hovered: {
        Style s = base;
        s.border.color = palette.background.base.text;
        return s;
    }
    case Status::Focused: {
        Style s = base;
        s.border.color = palette.primary.strong.color;
        return s;
    }
    case Status::Disabled: {
        Style s = base;
        s.background = palette.background.weak.color;
        s.value = s.placeholder;
        return s;
    }
    }
    return base;
}

TextInput::Style TextInput::transparent(Theme const& theme, Status status, bool hovered)
{
    Style s = standard(theme, status, hovered);
    s.background.reset();
    s.border = {};
    return s;
}

// The field's state: focus, caret and selection as byte offsets into the value, the
// pointer's click and drag, the input method's preedit, the horizontal scroll, and
// the shaped text of the last layout.
struct TextInput::Field {
    bool is_focused { false };
    TextFocus focus {};
    std::size_t cursor { 0 };
    std::size_t anchor { 0 };
    std::optional<mouse::Click> last_click {};
    bool is_dragging { false };
    std::optional<ime::Preedit> preedit {};
    float scroll { 0 };
    std::optional<Status> last_status {};
    // Whether the caret shows in this frame, as the frame's instant says.
    bool caret_on { true };
    // Held modifiers, for Shift with a click.
    keyboard::Modifiers modifiers {};
    // Edits published but not yet in the value the view hands over, oldest first, and
    // the value they started from. The application may answer them after more keys
    // came, or a view may be built between two of its updates: the field shows and
    // edits on from its newest edit, so no key is lost or reordered.
    std::deque<std::string> in_flight {};
    std::string answered {};
    // The value the view handed over last.
    std::string handed_before {};
    // The field's own edits, for its undo.
    FieldHistory history {};
    // Lines handed to the application, not yet answered: the text they went into and
    // how much of it followed the selection they replace.
    struct Pasted {
        std::string value;
        std::size_t from { 0 };
        std::size_t after { 0 };
        // Whether `handed` is the text with something in place of the selection.
        bool fits(std::string const& handed) const
        {
            return handed.size() >= from + after && handed.compare(0, from, value, 0, from) == 0
                && handed.compare(handed.size() - after, after, value, value.size() - after, after) == 0;
        }
    };
    std::optional<Pasted> pasted {};

    // What the paragraph shows: the value with the preedit at the caret.
    std::string shown {};
    text::ParagraphSettings settings {};
    std::uint32_t font_version { 0 };
    text::SharedParagraph paragraph {};
    text::SharedParagraph placeholder {};
    std::string placeholder_text {};

    std::string_view value(std::string const& handed) const { return in_flight.empty() ? std::string_view(handed) : std::string_view(in_flight.back()); }
    void sent(std::string const& handed, std::string value)
    {
        if (in_flight.empty())
            answered = handed;
        in_flight.push_back(std::move(value));
    }
    // The view's value is the one the edits started from (not answered yet), one of
    // them (answered up to it), or a change of the application's own, which wins.
    void take(std::string const& handed)
    {
        // Text the application put in at the end while the caret was there (keys that
        // reached it before the field had them) keeps the caret after it, so the keys
        // typed next follow it.
        bool const caret_at_end = is_focused && in_flight.empty() && !has_selection() && cursor == handed_before.size();
        bool const answers_edit = handed == answered || std::find(in_flight.begin(), in_flight.end(), handed) != in_flight.end();
        if (pasted && handed != pasted->value && !answers_edit) {
            // What the application made of pasted lines: the caret follows what went in.
            if (pasted->fits(handed))
                place(handed.size() - pasted->after);
            pasted.reset();
        } else if (caret_at_end && handed != handed_before && handed.starts_with(handed_before)) {
            place(handed.size());
        }
        if (!answers_edit && handed != handed_before)
            history.forget();
        handed_before = handed;
        if (in_flight.empty() || handed == answered)
            return;
        auto const reached = std::find(in_flight.begin(), in_flight.end(), handed);
        in_flight.erase(in_flight.begin(), reached == in_flight.end() ? reached : std::next(reached));
        answered = handed;
    }

    std::size_t start() const { return std::min(cursor, anchor); }
    std::size_t end() const { return std::max(cursor, anchor); }
    bool has_selection() const { return cursor != anchor; }
    void place(std::size_t at) { cursor = anchor = at; }
    std::size_t preedit_size() const { return preedit ? preedit->content.size() : 0; }
    // What the field shows of `value`: with the preedit at the caret.
    std::string shown_text(std::string_view value) const
    {
        std::string shown(value);
        if (preedit)
            shown.insert(cursor, preedit->content);
        return shown;
    }
    // The caret's offset in `shown`: at the end of the preedit, or at its selection.
    std::size_t shown_caret() const
    {
        if (!preedit)
            return cursor;
        return cursor + (preedit->selection ? preedit->selection->second : preedit->content.size());
    }
};

Tag TextInput::tag() const
{
    return tag_of<Field>();
}

State TextInput::state() const
{
    return State::make<Field>();
}

void TextInput::diff(Tree& tree) const
{
    tree.state_as<Field>().take(m_value);
}

namespace {

// The caret is kept inside the visible part of the text area, measured on the laid-out
// text: right after an edit that is the text before it, and a caret measured there
// would scroll the letters just typed out of sight; the layout of the new text keeps
// it in sight then.
void keep_caret_visible(TextInput::Field& field, std::string_view value, float width)
{
    if (!field.paragraph || field.shown != field.shown_text(value))
        return;
    float const caret = field.paragraph->caret(field.shown_caret()).x;
    float const text_width = field.paragraph->width();
    if (caret - field.scroll > width - 1)
        field.scroll = caret - width + 1;
    if (caret < field.scroll)
        field.scroll = caret;
    field.scroll = std::clamp(field.scroll, 0.0f, std::max(0.0f, text_width - width + 1));
}

}

Rectangle TextInput::text_area(Layout layout) const
{
    return layout.bounds().shrink(m_padding);
}

layout::Node TextInput::layout(Tree& tree, Limits const& limits) const
{
    auto& field = tree.state_as<Field>();
    std::string_view const value = field.value(m_value);
    field.cursor = unicode::floor_char_boundary(value, std::min(field.cursor, value.size()));
    field.anchor = unicode::floor_char_boundary(value, std::min(field.anchor, value.size()));

    text::ParagraphSettings settings;
    settings.size = m_size;
    settings.line_height = m_line_height;
    settings.font = m_font;
    settings.wrap = text::Wrap::None;
    std::string shown = field.shown_text(value);
    std::uint32_t const version = text::font_system().version();
    bool const same_look = field.paragraph && field.settings.size == settings.size && field.settings.line_height == settings.line_height
        && field.settings.font == settings.font && field.font_version == version;
    if (!same_look || field.shown != shown)
        field.paragraph = text::Paragraph::make(shown, settings);
    if (!same_look || field.placeholder_text != m_placeholder)
        field.placeholder = text::Paragraph::make(m_placeholder, settings);
    field.shown = std::move(shown);
    field.placeholder_text = m_placeholder;
    field.settings = settings;
    field.font_version = version;

    float const line = m_line_height.pixels(m_size);
    Limits const own = limits.width(m_width);
    Size const size = own.resolve(m_width, Shrink, { field.paragraph->width() + m_padding.horizontal(), line + m_padding.vertical() });
    keep_caret_visible(field, value, std::max(0.0f, size.width - m_padding.horizontal()));
    return layout::Node(size);
}

TextInput::Status TextInput::status(Tree const& tree, Layout layout, Cursor cursor) const
{
    if (!is_enabled())
        return Status::Disabled;
    if (tree.state_as<Field>().is_focused)
        return Status::Focused;
    return cursor.is_over(layout.bounds()) ? Status::Hovered : Status::Active;
}

void TextInput::draw(Tree const& tree, Renderer& renderer, Theme const& theme, kit::Style const&, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    auto const& field = tree.state_as<Field>();
    Rectangle const bounds = layout.bounds();
    Style const style = m_style(theme, status(tree, layout, cursor), cursor.is_over(bounds));
    draw_background(renderer, bounds, { std::nullopt, style.background, style.border, {} });
    Rectangle const area = text_area(layout);
    Rectangle clip;
    if (!area.intersection(viewport, clip) || !field.paragraph)
        return;
    float const line = m_line_height.pixels(m_size);
    Point const origin { area.x - field.scroll, area.y + (area.height - line) / 2 };
    bool const empty = field.shown.empty();
    renderer.with_layer(clip, [&] {
        if (field.is_focused && field.has_selection() && !field.preedit) {
            for (auto const& r : field.paragraph->range_rects(field.start(), field.end()))
                renderer.fill_quad({ { origin.x + r.x, origin.y + r.y, r.width, r.height } }, style.selection);
        }
        if (empty)
            draw_paragraph(renderer, field.placeholder, origin, style.placeholder, clip);
        else
            draw_paragraph(renderer, field.paragraph, origin, style.value, clip);
        if (field.preedit && !field.preedit->content.empty()) {
            // The uncommitted text is underlined where it stands, under the caret.
            for (auto const& r : field.paragraph->range_rects(field.cursor, field.cursor + field.preedit_size()))
                renderer.fill_quad({ { origin.x + r.x, origin.y + r.y + r.height - 1, r.width, 1 } }, style.value);
        }
        if (field.is_focused && field.caret_on && !field.has_selection()) {
            auto const caret = field.paragraph->caret(field.shown_caret());
            renderer.fill_quad({ { origin.x + caret.x, origin.y + caret.top, 1, caret.height } }, style.value);
        }
    });
}

namespace {

// How an operation sees a field: focusable, and a text input that selects all or
// moves its caret to the end of `size` bytes.
class FieldTarget final : public Focusable, public TextInputTarget {
public:
    FieldTarget(TextInput::Field& field, std::size_t size)
        : m_field(field)
        , m_size(size)
    {
    }

    bool is_focused() const override { return m_field.is_focused; }
    void focus() override
    {
        if (m_field.is_focused)
            return;
        m_field.is_focused = true;
        m_field.focus.since.reset();
        m_field.place(m_size);
    }
    void unfocus() override
    {
        m_field.is_focused = false;
        // Edits still on their way arrive as messages all the same; a field left alone
        // shows what the application holds.
        m_field.in_flight.clear();
        m_field.is_dragging = false;
        m_field.preedit.reset();
    }
    void select_all() override
    {
        m_field.anchor = 0;
        m_field.cursor = m_size;
    }
    void move_cursor_to_end() override { m_field.place(m_size); }

private:
    TextInput::Field& m_field;
    std::size_t m_size;
};

}

void TextInput::operate(Tree& tree, Layout layout, Operation& operation)
{
    auto& field = tree.state_as<Field>();
    FieldTarget target(field, field.value(m_value).size());
    operation.focusable(m_id, layout.bounds(), target);
    operation.text_input(m_id, layout.bounds(), target);
}

std::size_t TextInput::offset_at(Field const& field, Layout layout, Point point) const
{
    std::size_t const size = field.value(m_value).size();
    if (!field.paragraph)
        return size;
    Rectangle const area = text_area(layout);
    auto const hit = field.paragraph->hit_test(point.x - area.x + field.scroll, m_line_height.pixels(m_size) / 2);
    if (!hit)
        return size;
    std::size_t index = hit->index;
    // A point inside the preedit lands at the caret it stands at.
    if (field.preedit) {
        if (index > field.cursor + field.preedit_size())
            index -= field.preedit_size();
        else if (index > field.cursor)
            index = field.cursor;
    }
    return std::min(index, size);
}

void TextInput::publish_edit(Field& field, Shell& shell, std::string value, std::size_t caret, bool typed) const
{
    if (!m_on_input)
        return;
    field.history.record({ std::string(field.value(m_value)), field.cursor, field.anchor }, caret, typed);
    field.place(caret);
    field.focus.restart(shell.now());
    field.pasted.reset();
    field.sent(m_value, value);
    shell.publish(m_on_input(std::move(value)));
}

void TextInput::step_history(Field& field, Shell& shell, bool redo) const
{
    FieldHistory::State now { std::string(field.value(m_value)), field.cursor, field.anchor };
    auto back = redo ? field.history.redo(std::move(now)) : field.history.undo(std::move(now));
    if (!back || !m_on_input)
        return;
    field.cursor = std::min(back->cursor, back->value.size());
    field.anchor = std::min(back->anchor, back->value.size());
    field.focus.restart(shell.now());
    field.pasted.reset();
    field.sent(m_value, back->value);
    shell.publish(m_on_input(std::move(back->value)));
}

void TextInput::paste(Field& field, Shell& shell, std::string const& text) const
{
    std::string next(field.value(m_value));
    // Every line break a line feed, as every field and editor takes a paste.
    std::string pasted = unicode::as_pasted(text);
    std::string_view const lines = std::string_view(pasted).substr(0, pasted.find_last_not_of('\n') + 1);
    if (m_on_paste_lines && is_enabled() && lines.find('\n') != std::string_view::npos) {
        field.pasted = Field::Pasted { next, field.start(), next.size() - field.end() };
        shell.publish(m_on_paste_lines(PastedLines { std::move(next), field.start(), field.end(), std::move(pasted) }));
        return;
    }
    std::string const line = unicode::as_pasted_line(pasted);
    next.replace(field.start(), field.end() - field.start(), line);
    publish_edit(field, shell, std::move(next), field.start() + line.size());
}

bool TextInput::handle_key(Field& field, keyboard::KeyPressed const& key, Shell& shell) const
{
    if (key.key.is(Named::Tab) || key.key.is(Named::ArrowUp) || key.key.is(Named::ArrowDown))
        return false;
    std::string const value(field.value(m_value));
    bool const shift = key.modifiers.shift();
    bool const by_word = key.modifiers.command();
    auto const replace_selection = [&](std::string_view with, bool typed = false) {
        std::string next = value;
        next.replace(field.start(), field.end() - field.start(), with);
        publish_edit(field, shell, std::move(next), field.start() + with.size(), typed);
    };
    auto const move = [&](std::size_t to) {
        if (shift)
            field.cursor = to;
        else
            field.place(to);
        field.focus.restart(shell.now());
    };

    if (key.key.is(Named::Escape)) {
        FieldTarget(field, value.size()).unfocus();
        if (m_on_escape)
            shell.publish(*m_on_escape);
        return true;
    }
    if (auto const clipboard = keyboard::clipboard_key(key.key, key.modifiers)) {
        if (*clipboard == keyboard::ClipboardKey::Paste) {
            if (auto const pasted = shell.clipboard().read())
                paste(field, shell, *pasted);
        } else if (field.has_selection()) {
            shell.clipboard().write(value.substr(field.start(), field.end() - field.start()));
            if (*clipboard == keyboard::ClipboardKey::Cut)
                replace_selection("");
        }
        return true;
    }
    // A field takes only the keys it edits; every other chord (Ctrl+P, F3, Alt+…) goes
    // on to the key bindings.
    if (is_shortcut(key.modifiers) && key.key.kind == keyboard::Key::Kind::Character) {
        std::string const& c = key.key.character;
        // Undo stays the field's, so Ctrl+Z never undoes the document behind it, unless
        // the field edits that document itself.
        bool const redo = c == "y" || c == "Y";
        if (redo || c == "z" || c == "Z") {
            if (m_undo_goes_on)
                return false;
            step_history(field, shell, redo || shift);
            return true;
        }
        if (!keyboard::is_select_all(key.key, key.modifiers))
            return false;
        field.anchor = 0;
        field.cursor = value.size();
        return true;
    }
    if (key.key.kind == keyboard::Key::Kind::Named) {
        switch (key.key.named) {
        case Named::Enter:
            if (m_on_submit)
                shell.publish(*m_on_submit);
            return true;
        case Named::Backspace:
            if (field.has_selection())
                replace_selection("");
            else if (field.cursor > 0) {
                std::size_t const from = by_word ? edit::word_start_before(value, field.cursor) : unicode::prev_grapheme(value, field.cursor);
                field.anchor = from;
                replace_selection("");
            }
            return true;
        case Named::Delete:
            if (field.has_selection())
                replace_selection("");
            else if (field.cursor < value.size()) {
                field.anchor = by_word ? edit::word_end_after(value, field.cursor) : unicode::next_grapheme(value, field.cursor);
                replace_selection("");
            }
            return true;
        case Named::ArrowLeft:
        case Named::ArrowRight: {
            bool const right = key.key.named == Named::ArrowRight;
            if (field.has_selection() && !shift)
                move(right ? field.end() : field.start());
            else if (auto const to = unicode::arrow_step(value, field.cursor, right, by_word ? edit::word_end_after : unicode::next_grapheme,
                         by_word ? edit::word_start_before : unicode::prev_grapheme))
                move(*to);
            return true;
        }
        case Named::Home:
            move(0);
            return true;
        case Named::End:
            move(value.size());
            return true;
        default:
            break;
        }
    }
    if (!types_text(key.text, key.modifiers))
        return false;
    replace_selection(*key.text, true);
    return true;
}

void TextInput::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const&)
{
    auto& field = tree.state_as<Field>();
    Rectangle const bounds = layout.bounds();
    float const area_width = text_area(layout).width;
    std::size_t const size = field.value(m_value).size();
    bool changed = false;

    if (auto const* press = std::get_if<mouse::ButtonPressed>(&event); press && press->button == mouse::Button::Left) {
        if (is_enabled() && cursor.is_over(bounds)) {
            Point const at = *cursor.position();
            bool const was_focused = field.is_focused;
            field.is_focused = true;
            field.last_click = mouse::Click::next(at, mouse::Button::Left, shell.now(), field.last_click);
            std::size_t const offset = offset_at(field, layout, at);
            switch (field.last_click->kind) {
            case mouse::Click::Kind::Single:
                if (field.modifiers.shift() && was_focused)
                    field.cursor = offset;
                else
                    field.place(offset);
                field.is_dragging = true;
                break;
            case mouse::Click::Kind::Double: {
                auto const [from, to] = edit::segment_around(field.value(m_value), offset);
                field.anchor = from;
                field.cursor = to;
                break;
            }
            case mouse::Click::Kind::Triple:
                field.anchor = 0;
                field.cursor = size;
                break;
            }
            field.focus.restart(shell.now());
            keep_caret_visible(field, field.value(m_value), area_width);
            shell.capture_event();
            changed = true;
        } else if (field.is_focused) {
            FieldTarget(field, size).unfocus();
            changed = true;
        }
    } else if (auto const* moved = std::get_if<mouse::CursorMoved>(&event)) {
        if (field.is_dragging) {
            field.cursor = offset_at(field, layout, moved->position);
            keep_caret_visible(field, field.value(m_value), area_width);
            changed = true;
        }
    } else if (auto const* release = std::get_if<mouse::ButtonReleased>(&event); release && release->button == mouse::Button::Left) {
        field.is_dragging = false;
    } else if (auto const* modifiers = std::get_if<keyboard::ModifiersChanged>(&event)) {
        field.modifiers = modifiers->modifiers;
    } else if (auto const* key = std::get_if<keyboard::KeyPressed>(&event)) {
        field.modifiers = key->modifiers;
        if (field.is_focused && handle_key(field, *key, shell)) {
            shell.capture_event();
            keep_caret_visible(field, field.value(m_value), area_width);
            changed = true;
        }
    } else if (auto const* preedit = std::get_if<ime::Preedit>(&event)) {
        if (field.is_focused) {
            if (preedit->content.empty())
                field.preedit.reset();
            else
                field.preedit = *preedit;
            shell.invalidate_layout();
            shell.capture_event();
            changed = true;
        }
    } else if (auto const* commit = std::get_if<ime::Commit>(&event)) {
        if (field.is_focused && is_enabled()) {
            paste(field, shell, commit->text);
            shell.capture_event();
            changed = true;
        }
    } else if (std::holds_alternative<ime::Closed>(event)) {
        if (field.preedit) {
            field.preedit.reset();
            shell.invalidate_layout();
            changed = true;
        }
    } else if (std::holds_alternative<window_event::RedrawRequested>(event)) {
        if (field.is_focused && field.paragraph) {
            Rectangle const area = text_area(layout);
            float const line = m_line_height.pixels(m_size);
            auto const caret = field.paragraph->caret(field.shown_caret());
            Rectangle const rect { area.x - field.scroll + caret.x, area.y + (area.height - line) / 2 + caret.top, 1, caret.height };
            field.focus.report_frame(shell, rect, field.preedit ? field.preedit->content : std::string());
            field.caret_on = field.focus.is_caret_visible(shell.now());
        }
    }

    Status const now = status(tree, layout, cursor);
    if (changed || field.last_status != now) {
        field.last_status = now;
        shell.request_redraw();
    }
}

Interaction TextInput::mouse_interaction(Tree const&, Layout layout, Cursor cursor, Rectangle const&) const
{
    if (!cursor.is_over(layout.bounds()))
        return Interaction::None;
    return is_enabled() ? Interaction::Text : Interaction::Idle;
}

}
