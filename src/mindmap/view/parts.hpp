#pragma once

// The map pane view's layers that have files of their own: the picker and the
// linked-note preview card, with the helpers the layers share.

#include "kit/element.hpp"
#include "kit/widget/container.hpp"
#include "mindmap/editor/editor.hpp"
#include "mindmap/editor/message.hpp"
#include "theme/theme.hpp"

#include <optional>
#include <vector>

namespace mindmap::view {

template<typename M>
kit::AnyMessage message(M m)
{
    return kit::AnyMessage(editor::MapMessage { std::move(m) });
}

// A box filled with one colour of the current theme.
kit::widget::Container::Style filled(theme::ColorRole);

// The backdrop that closes the picker, then its card.
std::vector<kit::Element> picker_layers(editor::MapPicker const&);

// The card beside a node whose linked note was loaded, when that node is laid out.
std::optional<kit::Element> preview_card(editor::MapEditor const&);

}
