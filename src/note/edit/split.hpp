#pragma once

#include "note/doc.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace note::edit {

// Enter: the selection goes, then the block breaks at the caret. A typed code
// fence or rule at the end of a top-level paragraph becomes that block, an empty
// list item or quote ends or moves out, a code block closes at a closing fence
// or two empty lines; at the end of verbatim Markdown a paragraph opens after it.
// Returns the new caret.
doc::DocPos split_at_caret(doc::DocModel& model, doc::DocSelection selection);

// Three backticks and a language without backticks or white space: the language.
std::optional<std::string> fence_marker(std::string_view text);
// Exactly "---", "***" or "___".
bool rule_marker(std::string_view text);

}
