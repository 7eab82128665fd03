#pragma once

#include "note/highlight.hpp"
#include "theme/theme.hpp"

namespace note::highlight {

// The palette colour of a kind of code token, shared by the page, the source editor
// and the exports.
theme::ColorRole token_role(TokenKind kind);

}
