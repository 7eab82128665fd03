#pragma once

#include "note/doc/editable.hpp"
#include "note/menu_messages.hpp"

#include <cstdint>
#include <string_view>

// The slash-command menu and the entries of run commands: the format codes of the
// menu rows, and the menu codes that open the slash menu or carry Escape, Up, Down
// and Enter to whichever note menu is open.
namespace note::commands {

// The rows matching the query, best first; the query kept, the first row highlighted.
void filter_slash_commands(doc::SlashMenu& menu, std::string_view query);

[[nodiscard]] doc::DocTask run(doc::Doc& doc, doc::DocView& view, MenuCode code);
// A format code chosen in a menu: it closes the slash menu, and does nothing while the
// link picker, the tag menu or the due menu is open.
[[nodiscard]] doc::DocTask run(doc::Doc& doc, doc::DocView& view, doc::FormatCode code, std::uint8_t level);

// Opens or closes the text-style menu; opening it dismisses the other open menu and
// the link prompt, so one pop-up shows at a time.
[[nodiscard]] doc::DocTask toggle_style_menu(doc::Doc& doc, doc::DocView& view, bool open);
// A highlight moved one row up or down, kept inside a list of `count` rows.
std::size_t step_highlight(std::size_t position, std::size_t count, bool up);

}
