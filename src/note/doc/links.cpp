// Links in a note's text: the link prompt, removing links, following one.
#include "note/doc/editable.hpp"
#include "base/ascii.hpp"
#include "note/edit/percent.hpp"
#include "unicode/chars.hpp"

#include <fmt/format.h>

namespace note::doc {

namespace {

// A typed address such as "example.com/x" is a web address; anything with a
// colon (a scheme, a drive), an anchor, a relative path or a plain word is not.
std::string completed_target(std::string_view target)
{
    bool const web_like = target.find(':') == std::string_view::npos && target.find('.') != std::string_view::npos
        && target.front() != '#' && target.front() != '.' && target.front() != '/';
    return web_like ? fmt::format("https://{}", target) : std::string(target);
}

using base::is_ascii_alnum;
using base::is_ascii_letter;

// "name:" with a letter first, then letters, digits, "+", "-" or ".".
bool has_scheme(std::string_view target)
{
    // Only the part before the first colon is looked at. "C:\x" passes, as a drive letter has the
    // form of a scheme; "a/b:c" does not, because of the slash.
    std::size_t const colon = target.find(':');
    if (colon == std::string_view::npos || colon == 0 || !is_ascii_letter(target[0]))
        return false;
    for (char c : target.substr(0, colon)) {
        if (!is_ascii_alnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

}

void Doc::remove_link()
{
    view.extra_selections.clear();
    auto before = begin_edit();
    model.set_link_on_range(view.selection, std::nullopt);
    clamp_selection();
    finish_edit(std::move(before), Coalesce::No);
}

DocTask Doc::apply_link_prompt()
{
    if (!view.link_prompt)
        return {};
    // Moved out before the reset, so that the prompt is closed on every path while its text and
    // range stay usable below.
    LinkPrompt const prompt = std::move(*view.link_prompt);
    view.link_prompt.reset();
    std::string_view const typed = unicode::chars::trim(prompt.text);
    // A blank prompt only gives the keys back; it does not remove a link that is there.
    if (typed.empty())
        return focus();
    std::string const target = completed_target(typed);
    // The range dates from the opening of the prompt, so it is fitted to the note as it is now.
    view.selection = clamp(model, prompt.range);
    view.extra_selections.clear();
    auto before = begin_edit();
    if (view.selection.is_empty()) {
        SpanStyle style = current_style();
        style.link = share(target);
        type_over_selection(target, style);
    } else {
        model.set_link_on_range(view.selection, target);
        clamp_selection();
    }
    finish_edit(std::move(before), Coalesce::No);
    return focus();
}

DocTask open_link(std::string link)
{
    bool const web = base::starts_with_ignoring_ascii_case(link, "http://") || base::starts_with_ignoring_ascii_case(link, "https://")
        || base::starts_with_ignoring_ascii_case(link, "mailto:");
    return DocTask::done({ web ? DocRequest::Kind::OpenExternally : DocRequest::Kind::ConfirmOpenLink, std::move(link) });
}

// Resolves a relative target against the note's folder: "../c%20d.md" in "/n/a/b.md" gives "/n/c
// d.md". This works on the path's text alone and does not look at the disk.
std::string link_target(std::filesystem::path const& note, std::string_view target)
{
    if (has_scheme(target) || target.starts_with("[[") || target.starts_with('/') || target.empty())
        return std::string(target);
    std::filesystem::path folder = note.parent_path();
    if (folder.empty())
        folder = ".";
    return (folder / edit::percent_decode(target)).lexically_normal().string();
}

}
