#pragma once

#include "note/page/message.hpp"
#include "note/page/page.hpp"

#include <vector>

// The page's presses: fold toggles, checkboxes, Ctrl+clicks on links and tags,
// and the caret placed by single, double and triple clicks.
namespace note::page {

// The press at a point relative to the widget; what it publishes is appended.
void hit_test(Page const& page, PageState& state, float x, float y, Instant now, std::vector<PageMessage>& out);

// The text a key press types: without control characters; none while Ctrl is
// held, unless Alt is held with it (AltGr reports itself as Ctrl+Alt).
std::optional<std::string> typed_text(kit::core::keyboard::KeyPressed const& press);

}
