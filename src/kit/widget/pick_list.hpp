/*
 * Declares the field, its look and its chained settings, and a helper that builds one from values.
 * The widget itself knows only labels and an index. `pick_list` keeps the values beside it in the
 * selection callback, so a picked index becomes a value again there. What changes while the field
 * is in use is kept in the tree's state, not in these members.
 */
#pragma once

#include "kit/fwd.hpp"
#include "kit/border.hpp"
#include "kit/core/message.hpp"
#include "kit/widget.hpp"
#include "kit/widget/menu.hpp"
#include "text/font.hpp"
#include "text/paragraph.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kit::widget {

// A field showing the selected option; a press opens the options in a menu below it,
// and picking one publishes its message. Without a selection message it never opens.
class PickList final : public Widget {
public:
    // Opened wins over Hovered: while the menu is open, the pointer's place does not matter.
    enum class Status : std::uint8_t {
        Active,
        Hovered,
        Opened,
    };

    struct Style {
        Color text {};
        Color placeholder {};
        Color handle {};
        std::optional<Color> background {};
        Border border {};
    };

    using StyleFn = std::function<Style(Theme const&, Status)>;
    static Style standard(Theme const&, Status);
    static Menu::Style standard_menu(Theme const&);

    static constexpr Padding DEFAULT_PADDING { 5, 10 };

    // `labels` in the order shown; `selected` an index into them.
    PickList(std::vector<std::string> labels, std::optional<std::size_t> selected)
        : m_labels(std::move(labels))
        , m_selected(selected)
    {
    }

    // Like the other setters it works on an rvalue and returns the moved widget, so calls are
    // chained on a temporary; a named pick list needs std::move first.
    PickList on_select(std::function<AnyMessage(std::size_t)> f) && { return m_on_select = std::move(f), std::move(*this); }
    PickList placeholder(std::string p) && { return m_placeholder = std::move(p), std::move(*this); }
    PickList width(Length l) && { return m_width = l, std::move(*this); }
    PickList text_size(float s) && { return m_text_size = s, std::move(*this); }
    PickList line_height(text::LineHeight h) && { return m_line_height = h, std::move(*this); }
    PickList font(text::FontDescriptor f) && { return m_font = std::move(f), std::move(*this); }
    PickList padding(Padding p) && { return m_padding = p, std::move(*this); }
    PickList style(StyleFn fn) && { return m_style = std::move(fn), std::move(*this); }
    PickList menu_style(Menu::StyleFn fn) && { return m_menu_style = std::move(fn), std::move(*this); }

    // The height is not a setting: it follows from the line height and the vertical padding.
    Sizing size() const override { return { m_width, Shrink }; }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, kit::Style const&, Layout, Cursor, Rectangle const&) const override;
    Tag tag() const override;
    State state() const override;
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;
    std::unique_ptr<Overlay> overlay(Tree&, Layout, Vector) override;

private:
    Status status(Tree const&, Layout, Cursor) const;
    std::string const& shown_text() const;
    text::ParagraphSettings settings() const;

    std::vector<std::string> m_labels;
    // May be empty or out of range; both show the placeholder.
    std::optional<std::size_t> m_selected;
    // While empty, presses are ignored and `overlay` returns null.
    std::function<AnyMessage(std::size_t)> m_on_select {};
    std::string m_placeholder {};
    // Shrink sizes the field to its widest label, not to the selected one, so the width stays put
    // when the selection changes.
    Length m_width { Shrink };
    float m_text_size { 16 };
    text::LineHeight m_line_height {};
    text::FontDescriptor m_font {};
    Padding m_padding { DEFAULT_PADDING };
    StyleFn m_style { standard };
    Menu::StyleFn m_menu_style { standard_menu };
};

// A pick list over values: each option shown by its label, the selected one found by
// equality, and the picked value handed to `on_select`.
template<typename T, typename Label, typename OnSelect>
PickList pick_list(std::vector<T> options, std::optional<T> const& selected, Label label, OnSelect on_select)
{
    std::vector<std::string> labels;
    std::optional<std::size_t> index;
    labels.reserve(options.size());
    for (std::size_t i = 0; i < options.size(); ++i) {
        labels.push_back(label(options[i]));
        // The first equal option wins: for options 4, 7, 7 and a selected 7 the index is 1. A
        // selected value that equals no option leaves the index empty, and the placeholder shows.
        if (selected && !index && options[i] == *selected)
            index = i;
    }
    // The options move into the callback only after the labels are made from them, and both keep
    // the same order, so index i means the same entry in each. std::function needs a copyable
    // closure, so T and the handler must be copyable, and the handler must be callable as const.
    return PickList(std::move(labels), index).on_select([options = std::move(options), on_select = std::move(on_select)](std::size_t i) {
        return AnyMessage(on_select(options[i]));
    });
}

}
