#pragma once

#include "note/page/page.hpp"

#include <optional>
#include <string>

// What lies under a point of the page, from its last layout: a document position
// (in a table, a position in the table's Markdown), a link target, a checkbox, a
// fold toggle, a #tag. Points are relative to the page widget's corner.
namespace note::page {

// (0, 0) when the layout is stale.
doc::DocPos position_at(Page const& page, PageState const& state, float x, float y);
std::optional<std::string> link_at(Page const& page, PageState const& state, float x, float y);

// The block whose gutter square beside its first line holds the point.
std::optional<std::size_t> checkbox_at(Page const& page, PageState const& state, float x, float y);
std::optional<std::size_t> fold_toggle_at(Page const& page, PageState const& state, float x, float y);
// The tag under the point, without "#".
std::optional<std::string> tag_at_point(Page const& page, PageState const& state, float x, float y);

// The index of the block whose slot holds y (top ≤ y < bottom), found by bisection.
std::optional<std::size_t> place_holding(PageState const& state, float y);

}
