#include "settings/settings.hpp"

#include "base/escape.hpp"
#include "settings/fields.hpp"
#include "unicode/percent.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <type_traits>

namespace settings {

namespace {

// ---- Text checks ----

std::optional<std::string> utf8_of(std::string const& text)
{
    if (!unicode::is_valid_utf8(text))
        return std::nullopt;
    return text;
}

// Control characters are C0, DEL and C1; the text is valid UTF-8, so C1
// (U+0080..U+009F) is the byte pair C2 80..C2 9F.
bool is_single_byte_control(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F;
}

bool starts_c1_control(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size()
        && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

// Whether the text holds a control character other than tab (and line feed when allowed).
bool has_control(std::string_view text, bool line_feed_allowed)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\t' || (byte == '\n' && line_feed_allowed))
            continue;
        if (is_single_byte_control(byte) || starts_c1_control(text, i))
            return true;
    }
    return false;
}

bool has_any(std::string_view text, std::string_view characters)
{
    return text.find_first_of(characters) != std::string_view::npos;
}

bool has_run(std::string_view text, std::string_view run)
{
    return text.find(run) != std::string_view::npos;
}

// ---- Values ----

void append_escaped(std::string& out, std::string_view text, bool multi_line)
{
    int quotes_before = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        auto byte = static_cast<unsigned char>(c);
        bool is_quote = c == '"';
        if (c == '\n' && multi_line) {
            out += '\n';
        } else if (c == '"' && multi_line && quotes_before != 2) {
            // Inside three quotes only a third quote in a row would end the string.
            out += '"';
        } else if (auto const escape = base::short_escape(c); !escape.empty()) {
            out += escape;
            is_quote = false;
        } else if (is_single_byte_control(byte)) {
            out += fmt::format("\\u{:04X}", byte);
        } else if (starts_c1_control(text, i)) {
            out += fmt::format("\\u{:04X}", static_cast<unsigned char>(text[i + 1]));
            ++i;
        } else {
            out += c;
        }
        quotes_before = is_quote ? quotes_before + 1 : 0;
    }
}

// The first string form that carries the text: basic, literal, multi-line basic,
// multi-line literal; else basic with escapes.
void append_string(std::string& out, std::string_view text)
{
    bool line_feed = has_any(text, "\n");
    char const* opening_break = line_feed ? "\n" : "";
    if (!has_any(text, "\"\\\n") && !has_control(text, false)) {
        out += '"';
        append_escaped(out, text, false);
        out += '"';
    } else if (!has_any(text, "'\n") && !has_control(text, false)) {
        out += fmt::format("'{}'", text);
    } else if (!has_any(text, "\\") && !has_run(text, "\"\"\"") && !has_control(text, true)) {
        out += fmt::format("\"\"\"{}", opening_break);
        append_escaped(out, text, true);
        out += "\"\"\"";
    } else if (!has_run(text, "'''") && !has_control(text, true)) {
        out += fmt::format("'''{}{}'''", opening_break, text);
    } else if (line_feed) {
        out += "\"\"\"\n";
        append_escaped(out, text, true);
        out += "\"\"\"";
    } else {
        out += '"';
        append_escaped(out, text, false);
        out += '"';
    }
}

// The shortest plain decimal that reads back as the same float: the fewest
// significant digits, then the exponent spelled out with zeros.
std::string float_text(float value)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char buffer[32];
    auto end = std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::scientific).ptr;
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    std::string out;
    if (text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    auto e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.')
            digits += c;
    }
    auto exponent_text = text.substr(e + 1);
    if (exponent_text.front() == '+')
        exponent_text.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
    // How many of the digits stand before the decimal point.
    int whole = exponent + 1;
    auto count = static_cast<int>(digits.size());
    if (whole <= 0)
        out += "0." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
    else if (whole >= count)
        out += digits + std::string(static_cast<std::size_t>(whole - count), '0') + ".0";
    else
        out += digits.substr(0, static_cast<std::size_t>(whole)) + "." + digits.substr(static_cast<std::size_t>(whole));
    return out;
}

// ---- Lines ----

class Writer {
public:
    void key(std::string_view name) { m_out += fmt::format("{} = ", name); }

    void string(std::string_view name, std::string_view text)
    {
        key(name);
        append_string(m_out, text);
        m_out += '\n';
    }

    void flag(std::string_view name, bool value) { m_out += fmt::format("{} = {}\n", name, value); }
    void raw(std::string_view name, std::string_view value) { m_out += fmt::format("{} = {}\n", name, value); }

    // A path as its value, as `path_value` writes it.
    void path(std::string_view name, std::filesystem::path const& value)
    {
        key(name);
        path_value(value);
        m_out += '\n';
    }

    void paths(std::string_view name, std::vector<std::filesystem::path> const& items)
    {
        key(name);
        if (items.size() == 1) {
            m_out += '[';
            path_value(items.front());
            m_out += "]\n";
            return;
        }
        m_out += "[\n";
        for (auto const& item : items) {
            m_out += "    ";
            path_value(item);
            m_out += ",\n";
        }
        m_out += "]\n";
    }

    // The "path" of a table, and on the next line its exact bytes when they are not UTF-8.
    void path_lines(std::filesystem::path const& value)
    {
        path_keys(unicode::path_texts(value), "\n");
        m_out += '\n';
    }

    void header(std::string_view text) { m_out += fmt::format("\n{}\n", text); }

    void time(Time value)
    {
        auto ticks = value.time_since_epoch().count();
        auto per_second = Ticks::period::den;
        m_out += fmt::format("secs_since_epoch = {}\n", ticks / per_second);
        m_out += fmt::format("nanos_since_epoch = {}\n", ticks % per_second * (1'000'000'000 / per_second));
    }

    std::string take() { return std::move(m_out); }

private:
    // A string, or, for a path that is not UTF-8, an inline table of the same keys a
    // table's path has.
    void path_value(std::filesystem::path const& value)
    {
        auto const texts = unicode::path_texts(value);
        if (!texts.exact) {
            append_string(m_out, texts.shown);
            return;
        }
        m_out += "{ ";
        path_keys(texts, ", ");
        m_out += " }";
    }

    // "path" as it shows, and, `between` after it, "path_bytes" when the bytes are not
    // UTF-8: every path of the file is written here.
    void path_keys(unicode::PathTexts const& texts, std::string_view between)
    {
        key("path");
        append_string(m_out, texts.shown);
        if (!texts.exact)
            return;
        m_out += between;
        key(fields::PATH_BYTES);
        append_string(m_out, *texts.exact);
    }

    std::string m_out;
};

// The key-value lines come first; the keys written as tables follow them.
struct Sections {
    Writer lines;
    Writer tables;
};

// ---- Each shape of value ----

// What cannot be written (a text that is not valid UTF-8, a time before 1970) is
// left out, the entry or the whole key.

void put(Sections& out, fields::Flag, std::string_view key, bool value)
{
    out.lines.flag(key, value);
}

void put(Sections& out, fields::Text, std::string_view key, std::string const& value)
{
    if (auto text = utf8_of(value))
        out.lines.string(key, *text);
}

void put(Sections& out, fields::Path, std::string_view key, std::filesystem::path const& value)
{
    out.lines.path(key, value);
}

template<typename List>
void put(Sections& out, fields::Paths, std::string_view key, List const& value)
{
    if (!value.empty())
        out.lines.paths(key, { value.begin(), value.end() });
}

void put(Sections& out, fields::Width, std::string_view key, float value)
{
    out.lines.raw(key, float_text(value));
}

template<typename E>
    requires std::is_enum_v<E> || std::is_integral_v<E>
void put(Sections& out, fields::Words words, std::string_view key, E value)
{
    out.lines.string(key, words.word(static_cast<std::size_t>(value)));
}

void put(Sections& out, fields::TimeTable, std::string_view key, Time value)
{
    if (value < EPOCH)
        return;
    out.tables.header(fmt::format("[{}]", key));
    out.tables.time(value);
}

void put(Sections& out, fields::RecentList, std::string_view key, std::vector<Recent> const& value)
{
    bool any = false;
    for (auto const& entry : value) {
        if (entry.opened < EPOCH)
            continue;
        any = true;
        out.tables.header(fmt::format("[[{}]]", key));
        out.tables.path_lines(entry.path);
        out.tables.header(fmt::format("[{}.opened]", key));
        out.tables.time(entry.opened);
    }
    if (!any)
        out.lines.raw(key, "[]");
}

void put(Sections& out, fields::NotebookList, std::string_view key, std::vector<Notebook> const& value)
{
    bool any = false;
    for (auto const& entry : value) {
        auto name = utf8_of(entry.name);
        if (!name)
            continue;
        any = true;
        out.tables.header(fmt::format("[[{}]]", key));
        out.tables.string("name", *name);
        out.tables.path_lines(entry.path);
    }
    if (!any)
        out.lines.raw(key, "[]");
}

// An optional field is written only when it is set.
template<typename Shape, typename T>
void put(Sections& out, Shape shape, std::string_view key, std::optional<T> const& value)
{
    if (value)
        put(out, shape, key, *value);
}

}

std::string render(Settings const& settings)
{
    Sections out;
    fields::for_each([&](auto const& field) {
        auto const& value = settings.*field.member;
        if (field.written == fields::UnlessDefault && value == field.fallback)
            return;
        put(out, field.shape, field.key, value);
    });
    return out.lines.take() + out.tables.take();
}

}
