#include "settings/settings.hpp"

#include "unicode/utf8.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <system_error>

namespace settings {

namespace {

// ---- Text checks ----

std::optional<std::string> utf8_of(std::filesystem::path const& path)
{
#ifdef _WIN32
    // Paths there are UTF-16, which may hold unpaired surrogates.
    try {
        auto text = path.u8string();
        return std::string(text.begin(), text.end());
    } catch (std::system_error const&) {
        return std::nullopt;
    }
#else
    if (!unicode::is_valid_utf8(path.native()))
        return std::nullopt;
    return path.native();
#endif
}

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
        switch (c) {
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += multi_line ? "\n" : "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '"':
            // Inside three quotes only a third quote in a row would end the string.
            if (!multi_line || quotes_before == 2) {
                out += "\\\"";
                is_quote = false;
            } else {
                out += '"';
            }
            break;
        default:
            if (is_single_byte_control(byte)) {
                out += fmt::format("\\u{:04X}", byte);
            } else if (starts_c1_control(text, i)) {
                out += fmt::format("\\u{:04X}", static_cast<unsigned char>(text[i + 1]));
                ++i;
            } else {
                out += c;
            }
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

    void strings(std::string_view name, std::vector<std::string> const& items)
    {
        key(name);
        if (items.size() == 1) {
            m_out += '[';
            append_string(m_out, items.front());
            m_out += "]\n";
            return;
        }
        m_out += "[\n";
        for (auto const& item : items) {
            m_out += "    ";
            append_string(m_out, item);
            m_out += ",\n";
        }
        m_out += "]\n";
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
    std::string m_out;
};

struct WrittenRecent {
    std::string path;
    Time opened;
};

struct WrittenNotebook {
    std::string name;
    std::string path;
};

template<typename Paths>
std::vector<std::string> path_texts(Paths const& paths)
{
    std::vector<std::string> texts;
    for (auto const& path : paths) {
        if (auto text = utf8_of(path))
            texts.push_back(std::move(*text));
    }
    return texts;
}

}

std::string render(Settings const& settings)
{
    // What cannot be written is left out here, before any line is made.
    std::vector<WrittenRecent> recent;
    for (auto const& entry : settings.recent) {
        auto path = utf8_of(entry.path);
        if (path && entry.opened >= EPOCH)
            recent.push_back({ std::move(*path), entry.opened });
    }
    std::vector<WrittenNotebook> notebooks;
    for (auto const& entry : settings.notebooks) {
        auto name = utf8_of(entry.name);
        auto path = utf8_of(entry.path);
        if (name && path)
            notebooks.push_back({ std::move(*name), std::move(*path) });
    }
    auto notebook = settings.notebook ? utf8_of(*settings.notebook) : std::nullopt;
    auto recent_cleared = settings.recent_cleared.value_or(EPOCH) >= EPOCH ? settings.recent_cleared : std::nullopt;
    auto favorites = path_texts(settings.favorites);
    auto folded = path_texts(settings.folded);
    auto journals = path_texts(settings.journals);
    auto reminded_on = settings.reminded_on ? utf8_of(*settings.reminded_on) : std::nullopt;
    auto journal_template = utf8_of(settings.journal_template).value_or("");
    auto last_version = settings.last_version ? utf8_of(*settings.last_version) : std::nullopt;

    Writer out;
    if (notebook)
        out.string("notebook", *notebook);
    if (recent.empty())
        out.raw("recent", "[]");
    if (!favorites.empty())
        out.strings("favorites", favorites);
    out.flag("sidebar_hidden", settings.sidebar_hidden);
    if (settings.sidebar_width)
        out.raw("sidebar_width", float_text(*settings.sidebar_width));
    out.flag("grid_hidden", settings.grid_hidden);
    out.flag("hints_hidden", settings.hints_hidden);
    out.flag("toolbar_hidden", settings.toolbar_hidden);
    out.flag("minimap_hidden", settings.minimap_hidden);
    out.string("sort", key(settings.sort));
    out.string("theme", theme::key(settings.theme));
    out.flag("app_icon_themed", settings.app_icon_themed);
    out.flag("reminders_off", settings.reminders_off);
    if (reminded_on)
        out.string("reminded_on", *reminded_on);
    out.string("note_font", key(settings.note_font));
    out.string("node_shape", mindmap::word(settings.node_shape));
    out.string("line_style", mindmap::word(settings.line_style));
    out.flag("todos_folded", settings.todos_folded);
    out.flag("completed_folded", settings.completed_folded);
    out.flag("tags_folded", settings.tags_folded);
    if (!folded.empty())
        out.strings("folded", folded);
    if (notebooks.empty())
        out.raw("notebooks", "[]");
    if (settings.onboarded)
        out.flag("onboarded", true);
    if (!journals.empty())
        out.strings("journals", journals);
    out.string("date_format", key(settings.date_format));
    out.string("week_start", key(settings.week_start));
    if (!journal_template.empty())
        out.string("journal_template", journal_template);
    if (last_version)
        out.string("last_version", *last_version);

    for (auto const& entry : recent) {
        out.header("[[recent]]");
        out.string("path", entry.path);
        out.header("[recent.opened]");
        out.time(entry.opened);
    }
    if (recent_cleared) {
        out.header("[recent_cleared]");
        out.time(*recent_cleared);
    }
    for (auto const& entry : notebooks) {
        out.header("[[notebooks]]");
        out.string("name", entry.name);
        out.string("path", entry.path);
    }
    return out.take();
}

}
