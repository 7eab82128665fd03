#include "settings/settings.hpp"

#include "base/paths.hpp"
#include "base/to_float.hpp"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <algorithm>
#include <limits>

namespace settings {

namespace {

template<typename T>
using Read = base::Result<T, ReadError>;
using Taken = base::Result<void, ReadError>;

constexpr std::string_view RECENT_MISMATCH = "data did not match any variant of untagged enum StoredRecent";
constexpr std::int64_t TICKS_PER_SECOND = Ticks::period::den;
constexpr std::int64_t NANOS_PER_SECOND = 1'000'000'000;
constexpr std::int64_t NANOS_PER_TICK = NANOS_PER_SECOND / TICKS_PER_SECOND;

std::optional<Position> position_of(toml::source_region const& region)
{
    if (!region.begin)
        return std::nullopt;
    return Position { region.begin.line, region.begin.column };
}

base::Err<ReadError> fail(toml::node const& node, std::string message)
{
    return base::Err { ReadError { std::move(message), position_of(node.source()) } };
}

std::string_view type_name(toml::node const& node)
{
    switch (node.type()) {
    case toml::node_type::none:
        break;
    case toml::node_type::table:
        return "table";
    case toml::node_type::array:
        return "array";
    case toml::node_type::string:
        return "string";
    case toml::node_type::integer:
        return "integer";
    case toml::node_type::floating_point:
        return "float";
    case toml::node_type::boolean:
        return "boolean";
    case toml::node_type::date:
        return "date";
    case toml::node_type::time:
        return "time";
    case toml::node_type::date_time:
        return "datetime";
    }
    return "nothing";
}

base::Err<ReadError> wrong_type(toml::node const& node, std::string_view expected)
{
    return fail(node, fmt::format("invalid type: {}, expected {}", type_name(node), expected));
}

// Stored paths are compared in their normal form, also those an older version wrote
// as they were typed ("docs/other/../NB/a.md"). A relative path, which the program
// never writes, has no folder to be read against and stays relative.
std::filesystem::path path_from_utf8(std::string const& text)
{
    return base::paths::normal(std::filesystem::path(std::u8string(text.begin(), text.end())), {});
}

Read<bool> boolean(toml::node const& node)
{
    if (auto const* value = node.as_boolean())
        return value->get();
    return wrong_type(node, "a boolean");
}

Read<std::string> string(toml::node const& node)
{
    if (auto const* value = node.as_string())
        return value->get();
    return wrong_type(node, "a string");
}

Read<std::filesystem::path> path(toml::node const& node)
{
    auto text = string(node);
    if (!text)
        return base::Err { std::move(text).error() };
    return path_from_utf8(*text);
}

template<std::size_t N>
Read<std::size_t> word(toml::node const& node, std::array<std::string_view, N> const& words)
{
    auto text = string(node);
    if (!text)
        return base::Err { std::move(text).error() };
    auto found = std::find(words.begin(), words.end(), *text);
    if (found != words.end())
        return static_cast<std::size_t>(found - words.begin());
    std::string expected;
    for (std::size_t i = 0; i < N; ++i)
        expected += fmt::format("{}`{}`", i == 0 ? "" : i + 1 == N ? " or " : ", ", words[i]);
    return fail(node, fmt::format("unknown variant `{}`, expected {}", *text, expected));
}

// The members of a table-shaped value, by name from a table or by place from an
// array of exactly that many elements. Other keys of a table are an error only
// where `strict` says so.
template<std::size_t N>
Read<std::array<toml::node const*, N>> members(toml::node const& node, std::array<std::string_view, N> const& names,
    bool strict)
{
    std::array<toml::node const*, N> found {};
    if (auto const* array = node.as_array()) {
        if (array->size() != N)
            return fail(node, fmt::format("invalid length {}, expected an array of {} elements", array->size(), N));
        for (std::size_t i = 0; i < N; ++i)
            found[i] = array->get(i);
        return found;
    }
    auto const* table = node.as_table();
    if (table == nullptr)
        return wrong_type(node, "a table");
    for (std::size_t i = 0; i < N; ++i) {
        found[i] = table->get(names[i]);
        if (found[i] == nullptr)
            return fail(node, fmt::format("missing field `{}`", names[i]));
    }
    if (strict) {
        for (auto const& [key, value] : *table) {
            if (std::find(names.begin(), names.end(), key.str()) == names.end())
                return fail(value, fmt::format("unknown field `{}`", key.str()));
        }
    }
    return found;
}

Read<std::int64_t> integer_in(toml::node const& node, std::int64_t low, std::int64_t high)
{
    auto const* value = node.as_integer();
    if (value == nullptr)
        return wrong_type(node, "an integer");
    if (value->get() < low || value->get() > high)
        return fail(node, fmt::format("invalid value: integer `{}`, expected {} to {}", value->get(), low, high));
    return value->get();
}

Read<Time> time(toml::node const& node)
{
    auto parts = members<2>(node, { "secs_since_epoch", "nanos_since_epoch" }, true);
    if (!parts)
        return base::Err { std::move(parts).error() };
    auto secs = integer_in(*(*parts)[0], 0, std::numeric_limits<std::int64_t>::max());
    if (!secs)
        return base::Err { std::move(secs).error() };
    auto nanos = integer_in(*(*parts)[1], 0, std::numeric_limits<std::uint32_t>::max());
    if (!nanos)
        return base::Err { std::move(nanos).error() };
    // Nanoseconds past a whole second carry into the seconds.
    std::int64_t carry = *nanos / NANOS_PER_SECOND;
    std::int64_t ticks = (*nanos % NANOS_PER_SECOND) / NANOS_PER_TICK;
    std::int64_t most_seconds = (std::numeric_limits<std::int64_t>::max() - ticks) / TICKS_PER_SECOND;
    if (*secs > most_seconds - carry)
        return fail(node, "overflow deserializing SystemTime");
    return Time { Ticks { (*secs + carry) * TICKS_PER_SECOND + ticks } };
}

std::optional<Recent> recent_entry(toml::node const& node)
{
    if (auto parts = members<2>(node, { "path", "opened" }, false)) {
        auto entry_path = path(*(*parts)[0]);
        auto opened = time(*(*parts)[1]);
        if (entry_path && opened)
            return Recent { std::move(entry_path).value(), *opened };
    }
    // Older files list bare paths.
    if (auto const* text = node.as_string())
        return Recent { path_from_utf8(text->get()), EPOCH };
    return std::nullopt;
}

Read<Notebook> notebook(toml::node const& node)
{
    auto parts = members<2>(node, { "name", "path" }, false);
    if (!parts)
        return base::Err { std::move(parts).error() };
    auto name = string(*(*parts)[0]);
    if (!name)
        return base::Err { std::move(name).error() };
    auto folder = path(*(*parts)[1]);
    if (!folder)
        return base::Err { std::move(folder).error() };
    return Notebook { std::move(name).value(), std::move(folder).value() };
}

template<typename T, typename Each>
Read<std::vector<T>> list(toml::node const& node, Each each)
{
    auto const* array = node.as_array();
    if (array == nullptr)
        return wrong_type(node, "an array");
    std::vector<T> items;
    items.reserve(array->size());
    for (auto const& element : *array) {
        auto item = each(element);
        if (!item)
            return base::Err { std::move(item).error() };
        items.push_back(std::move(item).value());
    }
    return items;
}

// ---- Field by field ----

template<typename T>
Taken store(Read<T> value, T& field)
{
    if (!value)
        return base::Err { std::move(value).error() };
    field = std::move(value).value();
    return base::Ok {};
}

template<typename T>
Taken store(Read<T> value, std::optional<T>& field)
{
    if (!value)
        return base::Err { std::move(value).error() };
    field = std::move(value).value();
    return base::Ok {};
}

template<typename E, std::size_t N>
Taken store_word(toml::node const& node, std::array<std::string_view, N> const& words, E& field)
{
    auto index = word(node, words);
    if (!index)
        return base::Err { std::move(index).error() };
    field = static_cast<E>(*index);
    return base::Ok {};
}

template<bool Settings::*Flag>
Taken take_flag(Settings& settings, toml::node const& node)
{
    return store(boolean(node), settings.*Flag);
}

template<std::optional<std::string> Settings::*Text>
Taken take_text(Settings& settings, toml::node const& node)
{
    return store(string(node), settings.*Text);
}

template<std::vector<std::filesystem::path> Settings::*Paths>
Taken take_paths(Settings& settings, toml::node const& node)
{
    return store(list<std::filesystem::path>(node, path), settings.*Paths);
}

Taken take_notebook(Settings& settings, toml::node const& node)
{
    return store(path(node), settings.notebook);
}

Taken take_recent(Settings& settings, toml::node const& node)
{
    auto taken = store(list<Recent>(node,
                     [](toml::node const& element) -> Read<Recent> {
                         if (auto entry = recent_entry(element))
                             return *entry;
                         return fail(element, std::string(RECENT_MISMATCH));
                     }),
        settings.recent);
    if (!taken)
        return taken;
    // Paths that became equal in their normal form are one document, listed where it
    // was opened last.
    std::vector<Recent> once;
    for (auto& entry : settings.recent)
        if (std::none_of(once.begin(), once.end(), [&](Recent const& kept) { return same_path(kept.path, entry.path); }))
            once.push_back(std::move(entry));
    settings.recent = std::move(once);
    return taken;
}

Taken take_recent_cleared(Settings& settings, toml::node const& node)
{
    return store(time(node), settings.recent_cleared);
}

Taken take_sidebar_width(Settings& settings, toml::node const& node)
{
    if (auto const* value = node.as_floating_point())
        settings.sidebar_width = base::to_float(value->get());
    else if (auto const* whole = node.as_integer())
        settings.sidebar_width = static_cast<float>(whole->get());
    else
        return wrong_type(node, "a float");
    return base::Ok {};
}

Taken take_sort(Settings& settings, toml::node const& node)
{
    return store_word(node, SORT_ORDER_KEYS, settings.sort);
}

Taken take_theme(Settings& settings, toml::node const& node)
{
    std::array<std::string_view, theme::COUNT> words;
    for (theme::ThemeId id = 0; id < theme::COUNT; ++id)
        words[id] = theme::key(id);
    return store_word(node, words, settings.theme);
}

Taken take_note_font(Settings& settings, toml::node const& node)
{
    return store_word(node, NOTE_FONT_KEYS, settings.note_font);
}

Taken take_node_shape(Settings& settings, toml::node const& node)
{
    return store_word(node, mindmap::NODE_SHAPE_WORDS, settings.node_shape);
}

Taken take_line_style(Settings& settings, toml::node const& node)
{
    return store_word(node, mindmap::LINE_STYLE_WORDS, settings.line_style);
}

Taken take_folded(Settings& settings, toml::node const& node)
{
    auto paths = list<std::filesystem::path>(node, path);
    if (!paths)
        return base::Err { std::move(paths).error() };
    settings.folded = { paths->begin(), paths->end() };
    return base::Ok {};
}

Taken take_notebooks(Settings& settings, toml::node const& node)
{
    return store(list<Notebook>(node, notebook), settings.notebooks);
}

Taken take_date_format(Settings& settings, toml::node const& node)
{
    return store_word(node, DATE_FORMAT_KEYS, settings.date_format);
}

Taken take_week_start(Settings& settings, toml::node const& node)
{
    return store_word(node, WEEK_START_KEYS, settings.week_start);
}

Taken take_journal_template(Settings& settings, toml::node const& node)
{
    return store(string(node), settings.journal_template);
}

struct Field {
    std::string_view key;
    Taken (*take)(Settings&, toml::node const&);
};

constexpr Field FIELDS[] {
    { "notebook", take_notebook },
    { "recent", take_recent },
    { "recent_cleared", take_recent_cleared },
    { "favorites", take_paths<&Settings::favorites> },
    { "sidebar_hidden", take_flag<&Settings::sidebar_hidden> },
    { "sidebar_width", take_sidebar_width },
    { "grid_hidden", take_flag<&Settings::grid_hidden> },
    { "hints_hidden", take_flag<&Settings::hints_hidden> },
    { "toolbar_hidden", take_flag<&Settings::toolbar_hidden> },
    { "minimap_hidden", take_flag<&Settings::minimap_hidden> },
    { "sort", take_sort },
    { "theme", take_theme },
    { "app_icon_themed", take_flag<&Settings::app_icon_themed> },
    { "reminders_off", take_flag<&Settings::reminders_off> },
    { "reminded_on", take_text<&Settings::reminded_on> },
    { "note_font", take_note_font },
    { "node_shape", take_node_shape },
    { "line_style", take_line_style },
    { "todos_folded", take_flag<&Settings::todos_folded> },
    { "completed_folded", take_flag<&Settings::completed_folded> },
    { "tags_folded", take_flag<&Settings::tags_folded> },
    { "folded", take_folded },
    { "notebooks", take_notebooks },
    { "onboarded", take_flag<&Settings::onboarded> },
    { "journals", take_paths<&Settings::journals> },
    { "date_format", take_date_format },
    { "week_start", take_week_start },
    { "journal_template", take_journal_template },
    { "last_version", take_text<&Settings::last_version> },
};

}

std::string ReadError::text() const
{
    if (!position)
        return message;
    return fmt::format("line {}, column {}: {}", position->line, position->column, message);
}

base::Result<Settings, ReadError> read(std::string_view text)
{
    toml::table document;
    try {
        document = toml::parse(text);
    } catch (toml::parse_error const& error) {
        return base::Err { ReadError { std::string(error.description()), position_of(error.source()) } };
    }

    // Keys in the order they stand in the file, so the first fault is the one reported.
    std::vector<std::pair<Field const*, toml::node const*>> keys;
    for (auto const& [key, value] : document) {
        auto field = std::find_if(std::begin(FIELDS), std::end(FIELDS), [&](Field const& f) { return f.key == key.str(); });
        if (field != std::end(FIELDS))
            keys.emplace_back(field, &value);
    }
    std::sort(keys.begin(), keys.end(), [](auto const& a, auto const& b) {
        auto const& x = a.second->source().begin;
        auto const& y = b.second->source().begin;
        return std::pair(x.line, x.column) < std::pair(y.line, y.column);
    });

    Settings settings;
    for (auto const& [field, value] : keys) {
        auto taken = field->take(settings, *value);
        if (!taken) {
            auto error = std::move(taken).error();
            error.message += fmt::format(" for key `{}`", field->key);
            return base::Err { std::move(error) };
        }
    }
    return settings;
}

}
