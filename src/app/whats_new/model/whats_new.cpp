#include "app/whats_new/model/whats_new.hpp"

#include "app/base/msg/close_modal.hpp"
#include "app/base/view_parts.hpp"
#include "ui/icons.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/widget/scrollable.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/stack.hpp"
#include "kit/widget/text.hpp"
#include "ui/style.hpp"
#include "unicode/chars.hpp"

#include <charconv>

namespace app::whats_new {

std::optional<std::uint64_t> next_version_part(std::optional<std::string_view>& rest)
{
    auto const dot = rest->find('.');
    auto piece = rest->substr(0, dot);
    rest = dot == std::string_view::npos ? std::nullopt : std::optional(rest->substr(dot + 1));
    if (piece.starts_with('+'))
        piece.remove_prefix(1);
    if (piece.empty() || piece.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::uint64_t value = 0;
    auto const [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc {})
        return std::nullopt;
    return value;
}

std::optional<Version> parse_version(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    Version version;
    for (std::optional<std::string_view> rest = text; rest;) {
        auto part = next_version_part(rest);
        if (!part)
            return std::nullopt;
        version.push_back(*part);
    }
    return version;
}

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
        rest = at == std::string_view::npos ? std::nullopt : std::optional(rest->substr(at + 4));
        auto [heading, items] = parse_items(piece);
        auto const version = parse_version(heading);
        if (!version || running < *version)
            continue;
        return ChangelogSection { "Version " + heading, std::move(items), last_seen && *last_seen < *version };
    }
    return std::nullopt;
}

WhatsNew sections(kit::core::WindowId window, std::optional<std::string_view> last_seen)
{
    auto const last = last_seen ? parse_version(*last_seen) : std::nullopt;
    auto const running = *parse_version(RUNNING_VERSION);
    WhatsNew whats_new { {}, window };
    std::optional<std::string_view> rest = CHANGELOG;
    while (auto section = parse_section(rest, running, last))
        whats_new.sections.push_back(std::move(*section));
    return whats_new;
}

bool has_unseen(std::optional<std::string_view> last_seen)
{
    if (!last_seen || !parse_version(*last_seen))
        return false;
    auto const shown = sections({}, last_seen);
    return std::ranges::any_of(shown.sections, [](ChangelogSection const& s) { return s.is_new; });
}

namespace {

using namespace kit::widget;
using theme::ColorRole;
using view_parts::inter;
using view_parts::message;
using view_parts::role;

kit::Element small_text(std::string text, float size, std::uint16_t weight, ColorRole color)
{
    return kit::widget::text(std::move(text)).size(size).font(inter(weight)).line_height(text::LineHeight::relative(1.3f)).color(role(color));
}

kit::Element section_view(ChangelogSection const& section)
{
    auto header = row(small_text(section.title, 11, text::WEIGHT_MEDIUM, ColorRole::Comment)).spacing(8).align_y(kit::Alignment::Center);
    if (section.is_new)
        header.push_back(container(small_text("New", 10, text::WEIGHT_MEDIUM, ColorRole::Muted)).padding(kit::Padding(1, 6)).style(ui::style::panel));
    auto items = column().spacing(8).width(kit::Fill);
    for (auto const& item : section.items)
        items.push_back(row(small_text("\u2022", 13, text::WEIGHT_NORMAL, ColorRole::Comment),
            container(small_text(item, 13, text::WEIGHT_NORMAL, ColorRole::Text)).width(kit::Fill))
                            .spacing(8)
                            .width(kit::Fill));
    return column(std::move(header), std::move(items)).spacing(12).width(kit::Fill);
}

}

kit::Element view(WhatsNew const& whats_new)
{
    auto const close = message(msg::CloseModal {});
    auto title = container(kit::widget::text("What's New").size(22).font(inter(text::WEIGHT_SEMIBOLD)).line_height(text::LineHeight::relative(1.3f)))
                     .width(kit::Fill);
    auto close_button = button(kit::widget::text(std::string(ui::icons::glyph(Icon::Close))).size(16).font(ui::icons::FONT).line_height(text::LineHeight::relative(1.0f)))
                            .padding(6)
                            .style(ui::style::ghost_button)
                            .on_press(close);
    auto header = container(row(std::move(title), std::move(close_button)).align_y(kit::Alignment::Center).width(kit::Fill))
                      .padding(kit::Padding(18, 18, 0, 28))
                      .width(kit::Fill);
    auto list = column().spacing(24).padding(kit::Padding(16, 24, 14, 28)).width(kit::Fill);
    for (auto const& section : whats_new.sections)
        list.push_back(section_view(section));
    Scrollable::Scrollbar bar;
    bar.width = 4;
    bar.scroller_width = 4;
    auto scroll = container(scrollable(std::move(list)).width(kit::Fill).scrollbar(bar)).padding(kit::Padding(0, 4, 10, 0));
    auto card = container(column(std::move(header), std::move(scroll)).width(kit::Fill)).width(kit::Length(520)).max_height(640).style(ui::style::popup);
    auto scrim = mouse_area(container(space(kit::Fill, kit::Fill)).style(ui::style::scrim)).on_press(close);
    auto centred = container(opaque(std::move(card))).padding(24).center();
    return stack(std::move(scrim), std::move(centred)).width(kit::Fill).height(kit::Fill);
}

}
