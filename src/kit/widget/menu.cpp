/*
 * Builds a menu's pop-up list, places it by its control and routes input to it. Menu keeps what
 * must outlast one pass: whether it is open, the highlight and the widget tree. Menu::overlay
 * makes a fresh list from the entries and hands it, with that tree, to a MenuOverlay that lays it
 * out and takes events. A pick takes one of two paths: a pressed button publishes Picked, which
 * the mapping in Menu::overlay turns into the owner's message, while Enter publishes that message
 * directly. Both paths close the menu first. The list and the overlay refer back to the Menu, so
 * it must outlive them.
 */
#include "kit/widget/menu.hpp"

#include "kit/core/operation.hpp"
#include "kit/cursor.hpp"
#include "kit/overlay.hpp"
#include "kit/shell.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/scrollable.hpp"
#include "kit/widget/text.hpp"

#include <algorithm>

namespace kit::widget {

namespace {

// What an entry's button publishes inside the menu; the menu turns it into the
// owner's message.
struct Picked {
    std::size_t index;
};

// The style closures hold `menu` by reference and read its highlight when they run, not when the
// rows are built, so an arrow key changes the lit row without new rows.
Element entries_element(Menu const& menu, Menu::Entries const& entries, Menu::StyleFn const& style, float width)
{
    std::vector<Element> rows;
    rows.reserve(entries.labels.size());
    for (std::size_t i = 0; i < entries.labels.size(); ++i) {
        auto label = widget::text(entries.labels[i]).size(entries.text_size).line_height(entries.line_height).font(entries.font).wrapping(text::Wrap::None);
        rows.emplace_back(widget::button(std::move(label))
                              .width(Fill)
                              .padding(entries.padding)
                              .style([style, &menu, i](Theme const& theme, Button::Status status) {
                                  Menu::Style const look = style(theme);
                                  // Pointer and keys light rows independently, so a hovered row
                                  // and the highlighted one can be lit together. An empty
                                  // highlight equals no index.
                                  bool const lit = status == Button::Status::Hovered || status == Button::Status::Pressed || menu.highlighted() == i;
                                  return Button::Style {
                                      .background = lit ? std::optional(look.highlighted_background) : std::nullopt,
                                      .text_color = lit ? look.highlighted_text : look.text,
                                  };
                              })
                              .on_press(AnyMessage(Picked { i })));
    }
    auto list = widget::scrollable(Column(std::move(rows)).width(Fill)).height(Shrink).scrollbar({ 4, 4, 0 });
    // The border's width of room keeps the entries inside the border.
    return widget::container(std::move(list))
        .width(Length(width))
        .padding(1)
        .style([style](Theme const& theme) {
            Menu::Style const look = style(theme);
            return Container::Style { .text_color = look.text, .background = look.background, .border = look.border, .shadow = look.shadow };
        });
}

class MenuOverlay final : public Overlay {
public:
    MenuOverlay(Element element, Tree& tree, Rectangle anchor, Menu& menu, std::size_t count, std::function<AnyMessage(std::size_t)> on_pick)
        : m_element(std::move(element))
        , m_tree(tree)
        , m_anchor(anchor)
        , m_menu(menu)
        , m_count(count)
        , m_on_pick(std::move(on_pick))
    {
        // The element is new on each pass while the tree is kept by the Menu, so the two are
        // matched here before any other method uses them as a pair.
        m_tree.diff(m_element);
    }

    layout::Node layout(Size bounds) override
    {
        m_window = Rectangle::from({}, bounds);
        float const below = std::max(0.0f, bounds.height - m_anchor.bottom());
        float const above = std::max(0.0f, m_anchor.y);
        // The list may grow to the larger of the two rooms, and its resulting height then picks
        // the side. In a window 600 high with the control from 400 to 430, below is 170 and above
        // is 400: a list 300 high opens up at y 100, one 150 high stays below at 430.
        layout::Node node = m_element.widget().layout(m_tree, Limits({}, { bounds.width, std::max(below, above) }));
        bool const opens_up = node.size.height > below && above > below;
        node.move_to({ m_anchor.x, opens_up ? m_anchor.y - node.size.height : m_anchor.bottom() });
        return node;
    }
    void draw(Renderer& r, Theme const& theme, Style const& style, Layout layout, Cursor cursor) const override
    {
        m_element.widget().draw(m_tree, r, theme, style, layout, cursor, m_window);
    }
    void update(Event const& event, Layout layout, Cursor cursor, Shell& shell) override
    {
        // Key presses end here and are not passed to the list's widgets. One that take_key refuses
        // stays uncaptured.
        if (auto const* key = std::get_if<keyboard::KeyPressed>(&event)) {
            if (take_key(key->key, shell)) {
                shell.capture_event();
                shell.request_redraw();
            }
            return;
        }
        bool const over = cursor.is_over(layout.bounds());
        // The list goes first so that a press on an entry reaches its button before the press is
        // captured below.
        m_element.widget().update(m_tree, event, layout, cursor, shell, m_window);
        if (!std::holds_alternative<mouse::ButtonPressed>(event))
            return;
        // The menu takes presses on itself; the control's own press toggles it.
        if (over)
            shell.capture_event();
        else if (!cursor.is_over(m_anchor)) {
            m_menu.close();
            shell.request_redraw();
        }
    }
    Interaction mouse_interaction(Layout layout, Cursor cursor) const override
    {
        // Over the menu None becomes Idle, so the spots between entries still answer for the
        // pointer.
        if (!cursor.is_over(layout.bounds()))
            return Interaction::None;
        Interaction const inner = m_element.widget().mouse_interaction(m_tree, layout, cursor, m_window);
        return inner == Interaction::None ? Interaction::Idle : inner;
    }
    void operate(Layout layout, Operation& op) override { m_element.widget().operate(m_tree, layout, op); }

private:
    bool take_key(keyboard::Key const& key, Shell& shell)
    {
        using keyboard::Named;
        if (key.is(Named::ArrowUp) || key.is(Named::ArrowDown)) {
            m_menu.step(key.is(Named::ArrowUp), m_count);
            return true;
        }
        if (key.is(Named::Enter)) {
            // The highlight may be empty or left over from a longer list, hence the bound check.
            // Enter is taken even then, but publishes nothing and leaves the menu open.
            if (auto const chosen = m_menu.highlighted(); chosen && *chosen < m_count) {
                m_menu.close();
                shell.publish(m_on_pick(*chosen));
            }
            return true;
        }
        if (key.is(Named::Escape)) {
            m_menu.close();
            return true;
        }
        return false;
    }

    Element m_element;
    Tree& m_tree;
    Rectangle m_anchor;
    Menu& m_menu;
    std::size_t m_count;
    std::function<AnyMessage(std::size_t)> m_on_pick;
    Rectangle m_window {};
};

}

void Menu::open(std::optional<std::size_t> highlighted)
{
    m_open = true;
    m_highlighted = highlighted;
    // Every opening starts at the top.
    m_tree = {};
}

void Menu::step(bool up, std::size_t count)
{
    // With no entries `count - 1` below would wrap round to a huge index.
    if (count == 0)
        return;
    // A highlight past the end counts as none. The ends do not wrap: with 3 entries, Down on 2
    // stays on 2 and Up on 0 stays on 0.
    if (!m_highlighted || *m_highlighted >= count)
        m_highlighted = up ? count - 1 : 0;
    else if (up)
        m_highlighted = *m_highlighted == 0 ? 0 : *m_highlighted - 1;
    else
        m_highlighted = std::min(*m_highlighted + 1, count - 1);
}

std::unique_ptr<Overlay> Menu::overlay(Rectangle anchor, float width, Entries entries, StyleFn style, std::function<AnyMessage(std::size_t)> on_pick)
{
    if (!m_open)
        return nullptr;
    std::size_t const count = entries.labels.size();
    Element list = entries_element(*this, entries, style, width).map_any([this, on_pick](AnyMessage m) {
        // Picked is the menu's own message and is consumed here; messages of other types pass
        // through unchanged.
        if (m.type() != typeid(Picked))
            return m;
        m_open = false;
        return on_pick(take_message<Picked>(std::move(m)).index);
    });
    // The mapping above holds its own copy of `on_pick`, so this one can be moved into the
    // overlay, which needs it for Enter.
    return std::make_unique<MenuOverlay>(std::move(list), m_tree, anchor, *this, count, std::move(on_pick));
}

}
