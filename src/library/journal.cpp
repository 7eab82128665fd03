/*
 * Builds the text and titles of journal entries and quick notes, and keeps a list of journal
 * folders in order of use. Entry text comes from replacing placeholders one after another, each
 * pass reading the result of the one before.
 */
#include "library/journal.hpp"

#include "base/paths.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace library::journal {

namespace {

bool is_blank(std::string_view text)
{
    // The bytes are compared directly, so no locale plays a part; empty text counts as blank.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; });
}

// Every occurrence, left to right; the replacement is not searched again.
std::string replace_all(std::string_view text, std::string_view placeholder, std::string_view value)
{
    std::string out;
    std::size_t from = 0;
    // The placeholder must not be empty, or `from` would never advance. With "a{{date}}b", the
    // first match is at 1, and the search resumes at 9.
    for (auto at = text.find(placeholder); at != std::string_view::npos; at = text.find(placeholder, from)) {
        out.append(text.substr(from, at - from));
        out.append(value);
        from = at + placeholder.size();
    }
    out.append(text.substr(from));
    return out;
}

}

std::string clock_text(unsigned hour, unsigned minute, char separator)
{
    return fmt::format("{:02}{}{:02}", hour, separator, minute);
}

std::string entry_text(std::string_view template_text, std::string_view date, std::string_view time)
{
    auto text = replace_all(is_blank(template_text) ? DEFAULT_TEMPLATE : template_text, "{{date}}", date);
    text = replace_all(text, "{{title}}", date);
    text = replace_all(text, "{{time}}", time);
    if (!text.ends_with('\n'))
        text.push_back('\n');
    return text;
}

std::string quick_note_title(std::string_view date, unsigned hour, unsigned minute)
{
    return fmt::format("{} {}", date, clock_text(hour, minute, '.'));
}

bool put_first(std::vector<std::filesystem::path>& journals, std::filesystem::path const& folder)
{
    if (!journals.empty() && base::paths::same(journals.front(), folder))
        return false;
    // Erased before the insert, so the folder is listed once however its path was spelled.
    std::erase_if(journals, [&](auto const& path) { return base::paths::same(path, folder); });
    journals.insert(journals.begin(), folder);
    return true;
}

}
