#pragma once

#include "settings/settings.hpp"

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>

// The fields of the settings file, one row each: the key in the file, the member
// it fills, the shape of its value, the value it takes when the key is missing,
// and whether the writer leaves it out at that value. The reader, the writer and
// the tests all walk this one table.
namespace settings::fields {

// ---- Shapes of values ----

// A TOML boolean.
struct Flag { };
// A TOML string.
struct Text { };
// A path as a TOML string, or, when it is not UTF-8, as a table of its "path" and
// "path_bytes".
struct Path { };
// An array of paths, each as above.
struct Paths { };
// The sidebar width: a float, or an integer when read.
struct Width { };
// One word of a list, written as a TOML string; the value is the word's place.
struct Words {
    std::size_t count;
    std::string_view (*word)(std::size_t);
};
// A point in time as a table of seconds and nanoseconds, after the other keys.
struct TimeTable { };
// The recent list: a table per entry after the other keys, [] when empty.
struct RecentList { };
// The key beside a "path" that keeps its exact bytes when they are not UTF-8
// (`unicode::path_texts`); a reader that knows no more takes the path as it shows.
inline constexpr std::string_view PATH_BYTES = "path_bytes";
// The notebooks: a table per notebook after the other keys, [] when empty.
struct NotebookList { };

template<auto const& List>
constexpr Words words_of()
{
    return { List.size(), [](std::size_t place) { return List[place]; } };
}

inline constexpr Words THEME_WORDS { theme::COUNT, [](std::size_t place) { return theme::key(theme::ThemeId(place)); } };

// ---- The table ----

enum class Written : std::uint8_t { Always, UnlessDefault };

template<typename Value, typename Shape>
struct Field {
    std::string_view key;
    Value Settings::*member;
    Shape shape;
    Value fallback;
    Written written;
};

template<typename Value, typename Shape>
Field<Value, Shape> field(std::string_view key, Value Settings::*member, Shape shape, std::type_identity_t<Value> fallback,
    Written written)
{
    return { key, member, shape, std::move(fallback), written };
}

using enum Written;

// In the order of the keys in the file.
inline auto const FIELDS = std::tuple {
    field("notebook", &Settings::notebook, Path {}, std::nullopt, UnlessDefault),
    field("recent", &Settings::recent, RecentList {}, {}, Always),
    field("recent_cleared", &Settings::recent_cleared, TimeTable {}, std::nullopt, UnlessDefault),
    field("favorites", &Settings::favorites, Paths {}, {}, UnlessDefault),
    field("sidebar_hidden", &Settings::sidebar_hidden, Flag {}, false, Always),
    field("sidebar_width", &Settings::sidebar_width, Width {}, std::nullopt, UnlessDefault),
    field("grid_hidden", &Settings::grid_hidden, Flag {}, false, Always),
    field("hints_hidden", &Settings::hints_hidden, Flag {}, false, Always),
    field("toolbar_hidden", &Settings::toolbar_hidden, Flag {}, false, Always),
    field("minimap_hidden", &Settings::minimap_hidden, Flag {}, false, Always),
    field("sort", &Settings::sort, words_of<SORT_ORDER_KEYS>(), SortOrder::Modified, Always),
    field("theme", &Settings::theme, THEME_WORDS, theme::ThemeId { 0 }, Always),
    field("app_icon_themed", &Settings::app_icon_themed, Flag {}, false, Always),
    field("reminders_off", &Settings::reminders_off, Flag {}, false, Always),
    field("reminded_on", &Settings::reminded_on, Text {}, std::nullopt, UnlessDefault),
    field("note_font", &Settings::note_font, words_of<NOTE_FONT_KEYS>(), NoteFont::Sans, Always),
    field("node_shape", &Settings::node_shape, words_of<map_style::NODE_SHAPE_WORDS>(), map_style::NodeShape::Underline, Always),
    field("line_style", &Settings::line_style, words_of<map_style::LINE_STYLE_WORDS>(), map_style::LineStyle::Curved, Always),
    field("todos_folded", &Settings::todos_folded, Flag {}, false, Always),
    field("completed_folded", &Settings::completed_folded, Flag {}, false, Always),
    field("tags_folded", &Settings::tags_folded, Flag {}, false, Always),
    field("folded", &Settings::folded, Paths {}, {}, UnlessDefault),
    field("notebooks", &Settings::notebooks, NotebookList {}, {}, Always),
    field("onboarded", &Settings::onboarded, Flag {}, false, UnlessDefault),
    field("journals", &Settings::journals, Paths {}, {}, UnlessDefault),
    field("date_format", &Settings::date_format, words_of<DATE_FORMAT_KEYS>(), DateFormat::System, Always),
    field("week_start", &Settings::week_start, words_of<WEEK_START_KEYS>(), WeekStart::System, Always),
    field("journal_template", &Settings::journal_template, Text {}, "", UnlessDefault),
    field("last_version", &Settings::last_version, Text {}, std::nullopt, UnlessDefault),
};

// Calls `visit` with each field in turn.
template<typename Visit>
void for_each(Visit&& visit)
{
    std::apply([&](auto const&... each) { (visit(each), ...); }, FIELDS);
}

}
