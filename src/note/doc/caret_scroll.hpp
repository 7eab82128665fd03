#pragma once

#include "kit/core/id.hpp"
#include "kit/core/operation.hpp"

#include <memory>

namespace note::doc {

// Scrolls the note's scroller so that the caret line the page reports stays in
// view with a margin: a quarter of the viewport, at most 48 pixels; below it, in a
// viewport of 256 pixels or more, clear of the format toolbar (64 pixels).
std::unique_ptr<kit::core::Operation> caret_scroll(kit::core::Id scroller, kit::core::Id page);

}
