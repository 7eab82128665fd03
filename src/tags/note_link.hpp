#pragma once

// The note link of a node: a note name, optionally with folders before it and a "#"
// fragment after it ("Projects/Plan#Goals"), as the user or the link picker wrote it.
// Links follow a note that gets a new name; only the name changes.

#include <optional>
#include <string>
#include <string_view>

namespace tags {

// The folders before the name, without "/" at either end: "a/b/Name" gives "a/b",
// "/Name" an empty text, "Name" none.
std::optional<std::string_view> link_folder(std::string_view link);

// The link renamed from `old_name` to `new_name` (names compared lower-cased), keeping
// its folders and fragment; none when it names another note.
std::optional<std::string> relink(std::string_view link, std::string_view old_name, std::string_view new_name);

// The text with a backslash before each "*", "[", backslash, "]", "_" and "`", so that
// Markdown shows it as it is.
std::string escape_markdown(std::string_view text);

}
