/*
 * Cuts the built-in changelog into the version sections to show and marks the unread ones.
 * sections reads both versions, then calls parse_section until it returns none; that call moves
 * rest on through the text and hands each piece to parse_items for its heading and bullet items.
 * has_unseen builds the same list and looks for a marked section, so the two agree on what is new.
 */
#include "app/whats_new/model/whats_new.hpp"

#include "unicode/chars.hpp"

#include <algorithm>

namespace app::whats_new {

std::pair<std::string, std::vector<std::string>> parse_items(std::string_view piece)
{
    auto const line_end = piece.find('\n');
    std::string heading(unicode::chars::trim(piece.substr(0, line_end)));
    std::vector<std::string> items;
    auto rest = line_end == std::string_view::npos ? std::string_view {} : piece.substr(line_end + 1);
    while (!rest.empty()) {
        auto const end = rest.find('\n');
        auto line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view {} : rest.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // A line that starts with "- " opens an item; an indented line after one is joined to it
        // with one space, so "- Fixed" and "  the menu" become "Fixed the menu". Other lines are
        // dropped.
        if (line.size() >= 2 && line.starts_with("- "))
            items.emplace_back(unicode::chars::trim(line.substr(2)));
        else if (!items.empty() && line.starts_with(' ') && !unicode::chars::trim(line).empty())
            items.back() += " " + std::string(unicode::chars::trim(line));
    }
    return { std::move(heading), std::move(items) };
}

std::optional<ChangelogSection> parse_section(std::optional<std::string_view>& rest, Version const& running, std::optional<Version> const& last_seen)
{
    while (rest) {
        auto const at = rest->find("\n## ");
        auto const piece = rest->substr(0, at);
        // The 4 skips the mark itself, so the next piece starts at its version. With no mark left,
        // rest becomes none and this piece is the last.
        rest = at == std::string_view::npos ? std::nullopt : std::optional(rest->substr(at + 4));
        auto [heading, items] = parse_items(piece);
        auto const version = platform::updates::read_version(heading);
        if (!version || platform::updates::compare(running, *version) < 0)
            continue;
        return ChangelogSection { "Version " + heading, std::move(items), last_seen && platform::updates::compare(*last_seen, *version) < 0 };
    }
    return std::nullopt;
}

WhatsNew sections(kit::core::WindowId window, std::optional<std::string_view> last_seen)
{
    auto const last = last_seen ? platform::updates::read_version(*last_seen) : std::nullopt;
    auto const running = *platform::updates::read_version(base::RUNNING_VERSION);
    WhatsNew whats_new { {}, window };
    std::optional<std::string_view> rest = CHANGELOG;
    while (auto section = parse_section(rest, running, last))
        whats_new.sections.push_back(std::move(*section));
    return whats_new;
}

bool has_unseen(std::optional<std::string_view> last_seen)
{
    // sections marks nothing as new without a readable last version, so the answer is known before
    // the changelog is cut.
    if (!last_seen || !platform::updates::read_version(*last_seen))
        return false;
    auto const shown = sections({}, last_seen);
    return std::ranges::any_of(shown.sections, [](ChangelogSection const& s) { return s.is_new; });
}

}
