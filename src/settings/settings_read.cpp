#include "settings/settings.hpp"

#include "base/paths.hpp"
#include "base/to_float.hpp"
#include "settings/fields.hpp"
#include "unicode/percent.hpp"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <type_traits>

namespace settings {

namespace {

template<typename T>
using Read = base::Result<T, ReadError>;
using Taken = base::Result<void, ReadError>;
// The entries of a list that were set aside while the others were taken.
using Entries = std::vector<ReadError>;

constexpr std::string_view RECENT_MISMATCH = "takes a path in each entry, or a path and the time it was opened";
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

// A value as the file shows it ("yes" in quotes, 3, 1979-05-27), or what it is when it
// spans more than a word.
std::string shown_value(toml::node const& node)
{
    if (node.is_table())
        return "a table";
    if (node.is_array())
        return "a list";
    // As typed: TOML would write it back in single quotes.
    if (auto const* text = node.as_string())
        return fmt::format("\"{}\"", text->get());
    std::ostringstream shown;
    node.visit([&](auto const& value) { shown << value; });
    return shown.str();
}

// Each message follows the key's name: "`sidebar_hidden` takes true or false, not "yes"".
base::Err<ReadError> wrong_type(toml::node const& node, std::string_view expected)
{
    return fail(node, fmt::format("takes {}, not {}", expected, shown_value(node)));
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
    return wrong_type(node, "true or false");
}

Read<std::string> string(toml::node const& node)
{
    if (auto const* value = node.as_string())
        return value->get();
    return wrong_type(node, "a text in quotes");
}

// A path as the file keeps it: `shown`, the path as a string, and, beside it when the
// name is not UTF-8, `bytes`, its exact bytes (`unicode::path_texts`). Every key that
// holds a path reads it here.
Read<std::filesystem::path> kept_path(toml::node const& shown, toml::node const* bytes)
{
    auto text = string(shown);
    if (!text)
        return base::Err { std::move(text).error() };
    if (bytes == nullptr)
        return path_from_utf8(*text);
    auto const* escaped = bytes->as_string();
    auto named = escaped ? unicode::path_of_texts(*text, escaped->get()) : std::nullopt;
    if (!named)
        return fail(*bytes, fmt::format("takes the path's bytes in quotes, \"%\" and two digits for a byte, not {}", shown_value(*bytes)));
    return base::paths::normal(*named, {});
}

// The bytes an entry of a list of tables keeps beside its "path"; the list form of an
// entry ([path, opened]) has no place for them.
toml::node const* bytes_beside(toml::node const& entry)
{
    auto const* table = entry.as_table();
    return table ? table->get(fields::PATH_BYTES) : nullptr;
}

// A string, or, for a path that is not UTF-8, a table of its `path` and `path_bytes`.
Read<std::filesystem::path> path(toml::node const& node)
{
    auto const* table = node.as_table();
    if (table == nullptr)
        return kept_path(node, nullptr);
    auto const* shown = table->get("path");
    if (shown == nullptr)
        return fail(node, "needs a `path` here");
    for (auto const& [key, value] : *table)
        if (key.str() != "path" && key.str() != fields::PATH_BYTES)
            return fail(value, fmt::format("takes no `{}`", key.str()));
    return kept_path(*shown, table->get(fields::PATH_BYTES));
}

Read<std::size_t> word(toml::node const& node, fields::Words words)
{
    auto text = string(node);
    if (!text)
        return base::Err { std::move(text).error() };
    for (std::size_t place = 0; place < words.count; ++place) {
        if (words.word(place) == *text)
            return place;
    }
    std::string expected;
    for (std::size_t i = 0; i < words.count; ++i)
        expected += fmt::format("{}`{}`", i == 0 ? "" : i + 1 == words.count ? " or " : ", ", words.word(i));
    return fail(node, fmt::format("takes {}, not `{}`", expected, *text));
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
            return fail(node, fmt::format("takes a list of {} values, not {}", N, array->size()));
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
            return fail(node, fmt::format("needs a `{}` here", names[i]));
    }
    if (strict) {
        for (auto const& [key, value] : *table) {
            if (std::find(names.begin(), names.end(), key.str()) == names.end())
                return fail(value, fmt::format("takes no `{}`", key.str()));
        }
    }
    return found;
}

Read<std::int64_t> integer_in(toml::node const& node, std::int64_t low, std::int64_t high)
{
    auto const* value = node.as_integer();
    if (value == nullptr)
        return wrong_type(node, "a whole number");
    if (value->get() < low || value->get() > high)
        return fail(node, fmt::format("takes a whole number from {} to {}, not {}", low, high, value->get()));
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
        return fail(node, "holds a time later than the clock can count");
    return Time { Ticks { (*secs + carry) * TICKS_PER_SECOND + ticks } };
}

std::optional<Recent> recent_entry(toml::node const& node)
{
    if (auto parts = members<2>(node, { "path", "opened" }, false)) {
        auto entry_path = kept_path(*(*parts)[0], bytes_beside(node));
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
    auto folder = kept_path(*(*parts)[1], bytes_beside(node));
    if (!folder)
        return base::Err { std::move(folder).error() };
    return Notebook { std::move(name).value(), std::move(folder).value() };
}

// A broken entry is set aside alone, so one bad notebook never drops the others.
template<typename T, typename Each>
Read<std::vector<T>> list(toml::node const& node, Each each, Entries& aside)
{
    auto const* array = node.as_array();
    if (array == nullptr)
        return wrong_type(node, "a list");
    std::vector<T> items;
    items.reserve(array->size());
    for (auto const& element : *array) {
        auto item = each(element);
        if (item) {
            items.push_back(std::move(item).value());
            continue;
        }
        aside.push_back(std::move(item).error());
        aside.back().entry = true;
    }
    return items;
}

// ---- Each shape of value ----

template<typename T>
Taken store(Read<T> value, T& field)
{
    if (!value)
        return base::Err { std::move(value).error() };
    field = std::move(value).value();
    return base::Ok {};
}

Taken take(fields::Flag, toml::node const& node, bool& field)
{
    return store(boolean(node), field);
}

Taken take(fields::Text, toml::node const& node, std::string& field)
{
    return store(string(node), field);
}

Taken take(fields::Path, toml::node const& node, std::filesystem::path& field)
{
    return store(path(node), field);
}

Taken take(fields::Paths, toml::node const& node, std::vector<std::filesystem::path>& field, Entries& aside)
{
    return store(list<std::filesystem::path>(node, path, aside), field);
}

Taken take(fields::Paths, toml::node const& node, std::set<std::filesystem::path, PathLess>& field, Entries& aside)
{
    auto paths = list<std::filesystem::path>(node, path, aside);
    if (!paths)
        return base::Err { std::move(paths).error() };
    field = { paths->begin(), paths->end() };
    return base::Ok {};
}

Taken take(fields::Width, toml::node const& node, float& field)
{
    if (auto const* value = node.as_floating_point())
        field = base::to_float(value->get());
    else if (auto const* whole = node.as_integer())
        field = static_cast<float>(whole->get());
    else
        return wrong_type(node, "a number");
    return base::Ok {};
}

template<typename E>
    requires std::is_enum_v<E> || std::is_integral_v<E>
Taken take(fields::Words words, toml::node const& node, E& field)
{
    auto place = word(node, words);
    if (!place)
        return base::Err { std::move(place).error() };
    field = static_cast<E>(*place);
    return base::Ok {};
}

Taken take(fields::TimeTable, toml::node const& node, Time& field)
{
    return store(time(node), field);
}

Taken take(fields::RecentList, toml::node const& node, std::vector<Recent>& field, Entries& aside)
{
    auto taken = store(list<Recent>(node,
                           [](toml::node const& element) -> Read<Recent> {
                               if (auto entry = recent_entry(element))
                                   return *entry;
                               return fail(element, std::string(RECENT_MISMATCH));
                           },
                           aside),
        field);
    if (!taken)
        return taken;
    // Paths that became equal in their normal form are one document, listed where it
    // was opened last.
    std::vector<Recent> once;
    for (auto& entry : field)
        if (std::none_of(once.begin(), once.end(), [&](Recent const& kept) { return same_path(kept.path, entry.path); }))
            once.push_back(std::move(entry));
    field = std::move(once);
    return taken;
}

Taken take(fields::NotebookList, toml::node const& node, std::vector<Notebook>& field, Entries& aside)
{
    return store(list<Notebook>(node, notebook, aside), field);
}

// An optional field is set once its value is taken.
template<typename Shape, typename T>
Taken take(Shape shape, toml::node const& node, std::optional<T>& field)
{
    T value {};
    auto taken = take(shape, node, value);
    if (taken)
        field = std::move(value);
    return taken;
}

}

std::string ReadError::text() const
{
    auto said = key.empty() ? message : fmt::format("`{}` {}", key, message);
    if (!position)
        return said;
    return fmt::format("line {}, column {}: {}", position->line, position->column, said);
}

base::Result<ReadSettings, ReadError> read(std::string_view text)
{
    toml::table document;
    try {
        document = toml::parse(text);
    } catch (toml::parse_error const& error) {
        return base::Err { ReadError { std::string(error.description()), position_of(error.source()) } };
    }

    // Keys in the order they stand in the file, so the first fault is the one reported.
    std::vector<std::pair<std::string_view, toml::node const*>> keys;
    for (auto const& [key, value] : document)
        keys.emplace_back(key.str(), &value);
    std::sort(keys.begin(), keys.end(), [](auto const& a, auto const& b) {
        auto const& x = a.second->source().begin;
        auto const& y = b.second->source().begin;
        return std::pair(x.line, x.column) < std::pair(y.line, y.column);
    });

    // Every field starts at its default; keys the table does not name are skipped.
    ReadSettings read;
    fields::for_each([&](auto const& field) { read.settings.*field.member = field.fallback; });
    for (auto const& [key, value] : keys) {
        Taken taken = base::Ok {};
        Entries entries;
        fields::for_each([&](auto const& field) {
            if (field.key != key)
                return;
            // Taken into a copy, so a value that fails half-way leaves the default.
            auto member = field.fallback;
            if constexpr (requires { take(field.shape, *value, member, entries); })
                taken = take(field.shape, *value, member, entries);
            else
                taken = take(field.shape, *value, member);
            if (taken)
                read.settings.*field.member = std::move(member);
        });
        if (!taken)
            entries = { std::move(taken).error() };
        for (auto& error : entries) {
            error.key = std::string(key);
            read.set_aside.push_back(std::move(error));
        }
    }
    return read;
}

namespace {

// The byte range of each line of the text, the line feeds left out.
std::vector<std::pair<std::size_t, std::size_t>> line_ranges(std::string_view text)
{
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t start = 0;
    for (;;) {
        auto const end = text.find('\n', start);
        lines.emplace_back(start, end == std::string_view::npos ? text.size() : end);
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

}

// Each broken line is blanked in place, so the lines after it keep their numbers and
// the next fault is told where the file has it. A fault found on a blank line (the end
// of a cut-off list) sets aside the nearest line above that still holds something, so
// every round blanks one line more, and this ends.
Salvaged read_around_faults(std::string_view text)
{
    std::string kept(text);
    auto const lines = line_ranges(text);
    Salvaged salvaged;
    for (;;) {
        auto read_settings = read(kept);
        if (read_settings) {
            salvaged.read = std::move(read_settings).value();
            return salvaged;
        }
        auto const& position = read_settings.error().position;
        if (!position || salvaged.lines.size() >= MAX_LINES_SET_ASIDE)
            return {};
        auto line = std::min<std::size_t>(std::max<std::uint32_t>(position->line, 1), lines.size());
        auto blank = [&](std::size_t n) {
            auto [from, to] = lines[n - 1];
            return std::all_of(kept.begin() + static_cast<std::ptrdiff_t>(from), kept.begin() + static_cast<std::ptrdiff_t>(to),
                [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
        };
        while (line > 0 && blank(line))
            --line;
        if (line == 0)
            return {};
        auto [from, to] = lines[line - 1];
        std::fill(kept.begin() + static_cast<std::ptrdiff_t>(from), kept.begin() + static_cast<std::ptrdiff_t>(to), ' ');
        salvaged.lines.push_back(static_cast<std::uint32_t>(line));
    }
}

}
