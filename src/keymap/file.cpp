/*
 * Converts between keymap text and a list of sections, and reads that text from disk. Reading
 * first strips comments and trailing commas, then parses strict JSON, then walks the values into
 * sections; the first fault ends the read with two messages, one technical and one in plain words.
 * Stripping keeps every line feed, so the lines in both messages are those of the file. Writing
 * goes straight from sections to text under a fixed header, so comments a person added are not
 * carried over.
 */
#include "keymap/file.hpp"

#include "unicode/chars.hpp"
#include "json/json.hpp"
#include "json/write.hpp"
#include "storage/storage.hpp"
#include "storage/text_faults.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>

namespace keymap::file {

namespace {

// The header is the starter text's beginning, so the two can never drift apart.
constexpr char STARTER[] = "// Tovra's keyboard shortcuts, over its defaults, which keep any key not\n"
                           "// named here. Later bindings win, and null takes a key away.\n"
                           "// Keys: cmd (super), ctrl, alt, shift and secondary (cmd on the Mac,\n"
                           "// ctrl elsewhere), joined like \"cmd-shift-k\", in sequence like \"cmd-k cmd-s\".\n"
                           "// Contexts: map, note, source, todos, graph, start, editing, board,\n"
                           "// typing, joined like \"map && !editing\". A shortcut recorded in\n"
                           "// Settings > Keyboard Shortcuts gets \"!typing\", so a key typed into\n"
                           "// text stays text. The window lists every action, with its name here.\n"
                           "[\n"
                           "  // { \"bindings\": { \"secondary-shift-o\": \"open\", \"secondary-o\": null } },\n"
                           "  // { \"context\": \"map && !editing\", \"bindings\": { \"h\": \"navigate-left\" } },\n"
                           "]\n";
// Must equal the number of comment lines at the top of STARTER: a larger count would pull the
// opening bracket into the header, which `write_text` follows with a bracket of its own.
constexpr std::size_t HEADER_LINES = 8;

// Gives the offset just past the last header line's line feed, so the array can be appended to
// HEADER directly. STARTER must hold at least HEADER_LINES line feeds, or the scan would run off
// its end.
constexpr std::size_t header_length()
{
    std::size_t lines = 0;
    std::size_t i = 0;
    while (lines < HEADER_LINES) {
        if (STARTER[i++] == '\n')
            ++lines;
    }
    return i;
}

}

std::string_view const HEADER(STARTER, header_length());
std::string_view const STARTER_TEXT(STARTER, sizeof STARTER - 1);

namespace {

// Drops comments and the commas that stand last before a closing bracket. Every
// line feed is kept, so lines of the result are the file's lines.
std::string strip_comments_and_trailing_commas(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // The output position of the comma that a closing bracket would delete.
    constexpr std::size_t NO_COMMA = std::string::npos;
    std::size_t pending_comma = NO_COMMA;
    // The last character outside strings that is not white space; 0 for none.
    char last = 0;
    bool in_string = false;
    std::size_t at = 0;
    while (at < text.size()) {
        char c = text[at];
        // Within a string only an escape and the closing quote matter, so `//` or `,]` inside
        // quotes is copied as plain text.
        if (in_string) {
            out.push_back(c);
            ++at;
            if (c == '\\' && at < text.size()) {
                // The escaped character is copied whole, whatever it is.
                std::size_t next = at;
                unicode::decode_utf8(text, next);
                out.append(text.substr(at, next - at));
                at = next;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '/' && at + 1 < text.size() && text[at + 1] == '/') {
            auto line_end = text.find('\n', at);
            // The line feed is not consumed here; the next pass copies it, which keeps the line
            // count. A comment on a last line without one runs to the end of the text.
            at = line_end == std::string_view::npos ? text.size() : line_end;
            continue;
        }
        if (c == '/' && at + 1 < text.size() && text[at + 1] == '*') {
            auto close = text.find("*/", at + 2);
            auto end = close == std::string_view::npos ? text.size() : close + 2;
            for (std::size_t i = at; i < end; ++i) {
                if (text[i] == '\n')
                    out.push_back('\n');
            }
            at = end;
            continue;
        }
        std::size_t next = at;
        char32_t ch = unicode::decode_utf8(text, next);
        if (c == '"') {
            in_string = true;
            pending_comma = NO_COMMA;
        } else if (c == ',') {
            // Only a comma after a value can be a trailing one: in "[,]" it stays
            // for the reader to refuse.
            bool const after_value = last != 0 && last != '[' && last != '{';
            // The comma is still copied; only its place in the output is noted. In `{"a": 1, }` it
            // lands at offset 7, and the closing brace then erases it, leaving `{"a": 1 }`.
            pending_comma = after_value ? out.size() : NO_COMMA;
        } else if (c == ']' || c == '}') {
            // White space and comments leave the pending comma alone, so one followed by a comment
            // and then a bracket is dropped too. Only a single comma goes: `[1,,]` becomes `[1,]`.
            if (pending_comma != NO_COMMA)
                out.erase(pending_comma, 1);
            pending_comma = NO_COMMA;
        } else if (!unicode::is_white_space(ch)) {
            // Another value follows, so the comma was a separator and has to stay.
            pending_comma = NO_COMMA;
        }
        if (!unicode::is_white_space(ch))
            last = c;
        out.append(text.substr(at, next - at));
        at = next;
    }
    return out;
}

// How a text without comments stands at its end, to name what an early end or
// extra text broke in the words of this format.
struct Shape {
    bool in_string { false };
    // The brackets still open at the end, innermost last.
    std::string open;
    // The last character outside strings that is not white space; 0 for none.
    char last { 0 };
    // Just past the bracket that closes the top-level value, if it closes.
    std::optional<std::size_t> value_end;
};

// A light scan rather than a check: it does not test that a closing bracket matches the kind of
// the one it closes. A top-level value without brackets, such as `5`, leaves `value_end` empty.
Shape shape_of(std::string_view text)
{
    Shape shape;
    for (std::size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        if (shape.in_string) {
            // Skips the escaped byte, so `\"` does not end the string. A backslash at the very end
            // takes `at` past the text, and the loop stops with the string still open.
            if (c == '\\')
                ++at;
            else if (c == '"')
                shape.in_string = false;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        shape.last = c;
        if (c == '"') {
            shape.in_string = true;
        } else if (c == '[' || c == '{') {
            shape.open.push_back(c);
        } else if ((c == ']' || c == '}') && !shape.open.empty()) {
            shape.open.pop_back();
            // Only the first close of the top level counts: for `[] []` the end stays at 2.
            if (shape.open.empty() && !shape.value_end)
                shape.value_end = at + 1;
        }
    }
    return shape;
}

bool before(json::Position a, json::Position b) { return a.line < b.line || (a.line == b.line && a.column < b.column); }

// The reader's message, or this format's own words where the text ended too early
// or went on after its array; and the same in a user's words.
ReadError parse_error(std::string_view text, json::Error const& error)
{
    auto shape = shape_of(text);
    auto what = error.what;
    auto const& at = error.position;
    auto said = fmt::format("is damaged at line {}, column {}", at.line, at.column);
    // The text ended early only if both hold: the reader stopped at the very end, and the
    // top-level bracket never closed.
    if (error.position == json::position_at(text, text.size()) && !shape.value_end) {
        // After `[1,` or `{"a":` a value is due. After `{"a":1,` a key is due instead, so the open
        // brace decides and the object is named; after `[1` it is the list.
        bool wants_value = shape.last == 0 || shape.last == ':' || (shape.last == ',' && !shape.open.empty() && shape.open.back() == '[');
        if (shape.in_string)
            what = "EOF while parsing a string";
        else if (wants_value || shape.open.empty())
            what = "EOF while parsing a value";
        else
            what = shape.open.back() == '[' ? "EOF while parsing a list" : "EOF while parsing an object";
        said = fmt::format("ends before its shortcuts do, at line {}", at.line);
    } else if (shape.value_end && before(json::position_at(text, *shape.value_end), error.position)) {
        // Here the top-level value was complete and the reader stopped somewhere beyond it, as
        // with the `x` in `[] x`.
        what = "trailing characters";
        said = fmt::format("goes on after its list of shortcuts, at line {}", at.line);
    }
    // Only the wording is replaced; the reader's position is kept.
    return { json::Error { std::move(what), error.position }.message(), std::move(said) };
}

ReadError fault(json::Error const& error, std::string said) { return { error.message(), std::move(said) }; }

// A value as the file shows it, for the user's words: 5, true, “ctrl-k”, a list.
std::string shown(json::Value const& value)
{
    // The kind selects the matching accessor, which is why each result is dereferenced without a
    // test.
    switch (value.kind()) {
    case json::Kind::Null:
        return "null";
    case json::Kind::Bool:
        return *value.as_bool() ? "true" : "false";
    case json::Kind::Integer:
        return fmt::format("{}", *value.as_i64());
    case json::Kind::Unsigned:
        return fmt::format("{}", *value.as_u64());
    case json::Kind::Float:
        return fmt::format("{}", *value.as_double());
    case json::Kind::String:
        return fmt::format("“{}”", *value.as_string());
    case json::Kind::Array:
        return "a list";
    case json::Kind::Object:
        return "an object";
    }
    return {};
}

// The offset counts in the stripped text, whose lines are the file's lines, so the number can be
// shown to the user as it is.
std::size_t line_of(json::Document const& doc, json::Value const& value) { return json::position_at(doc.text, value.offset()).line; }

using ReadResult = base::Result<Section, ReadError>;

// A context or an action: a string, or null for none; `said` names it for the user.
base::Result<std::optional<std::string>, ReadError> optional_text(json::Document const& doc, json::Value& value, std::string_view said)
{
    if (value.is_null())
        return std::optional<std::string> {};
    // The string is moved out of the document, so a value can be read this way only once.
    if (auto* text = value.as_string())
        return std::optional<std::string>(std::move(*text));
    return base::Err { fault(doc.invalid_type(value, "a string"), fmt::format(fmt::runtime(said), shown(value), line_of(doc, value))) };
}

base::Result<std::vector<Entry>, ReadError> read_bindings(json::Document const& doc, json::Value& value)
{
    auto* object = value.as_object();
    if (!object)
        return base::Err { fault(doc.invalid_type(value, "keystrokes and the actions they run"),
            fmt::format("gives {} at line {} where the shortcuts of a section belong", shown(value), line_of(doc, value))) };
    std::vector<Entry> entries;
    entries.reserve(object->size());
    for (auto& member : *object) {
        auto const said = fmt::format("gives the shortcut “{}” {{}} at line {{}}, where the name of a command belongs", member.key);
        auto action = optional_text(doc, member.value, said);
        if (!action)
            return base::Err { std::move(action).error() };
        // The key is moved only now, because the message prepared above still needed it.
        entries.push_back({ std::move(member.key), std::move(action).value() });
    }
    return entries;
}

ReadResult read_section(json::Document const& doc, json::Value& value)
{
    Section section;
    // Both spellings of a section, object and array, only set these two pointers; the reading
    // further down is then shared. A pointer left null means the part was not given.
    json::Value* context = nullptr;
    json::Value* bindings = nullptr;
    if (auto* members = value.as_object()) {
        static constexpr std::array<std::string_view, 2> FIELDS { "context", "bindings" };
        json::FieldsSeen seen(FIELDS);
        for (auto& member : *members) {
            if (auto repeated = seen.check(doc, member))
                return base::Err { fault(*repeated, fmt::format("names “{}” twice in one section, at line {}", member.key, repeated->position.line)) };
            // Members with other names set neither pointer and so have no effect on the section.
            if (member.key == FIELDS[0])
                context = &member.value;
            else if (member.key == FIELDS[1])
                bindings = &member.value;
        }
    } else if (auto* array = value.as_array()) {
        // A section may also be written by position: [context, bindings].
        if (array->size() > 2) {
            // The error points at the third element, the first one too many, however long the
            // array is.
            auto error = doc.error_at((*array)[2].offset(), "invalid length 3, expected a context and bindings");
            return base::Err { fault(error, fmt::format("holds more than a context and its shortcuts in the section at line {}", error.position.line)) };
        }
        // `[]` gives a section with no context and no bindings, `["map"]` one with a context
        // alone, and `["map", {"h": "open"}]` both.
        if (!array->empty())
            context = &(*array)[0];
        if (array->size() > 1)
            bindings = &(*array)[1];
    } else {
        return base::Err { fault(doc.invalid_type(value, "struct Section"),
            fmt::format("gives {} at line {} where a section of shortcuts belongs", shown(value), line_of(doc, value))) };
    }
    // The context is read before the bindings, so when both are faulty its error is the one
    // reported, whichever stands first in the file. A context written as null ends up the same as
    // one left out.
    if (context) {
        auto text = optional_text(doc, *context, "gives the context {} at line {}, where a text such as “map && !editing” belongs");
        if (!text)
            return base::Err { std::move(text).error() };
        section.context = std::move(text).value();
    }
    if (bindings) {
        auto entries = read_bindings(doc, *bindings);
        if (!entries)
            return base::Err { std::move(entries).error() };
        section.bindings = std::move(entries).value();
    }
    return section;
}


}

base::Result<std::vector<Section>, ReadError> read_sections(std::string_view text)
{
    // Stripping comes before the test for emptiness, so a file holding nothing but comments reads
    // as no sections instead of failing in the parser.
    auto stripped = strip_comments_and_trailing_commas(text);
    if (unicode::chars::trim(stripped).empty())
        return std::vector<Section> {};
    // A keys text written twice in one bindings object gives two entries.
    auto parsed = json::parse(stripped);
    if (!parsed)
        return base::Err { parse_error(stripped, parsed.error()) };
    auto& doc = parsed.value();
    auto* array = doc.root.as_array();
    if (!array)
        return base::Err { fault(doc.invalid_type(doc.root, "a sequence"),
            fmt::format("gives {} at line {} where its list of shortcuts belongs", shown(doc.root), line_of(doc, doc.root))) };
    std::vector<Section> sections;
    sections.reserve(array->size());
    for (auto& element : *array) {
        auto section = read_section(doc, element);
        // One faulty section fails the whole read; the sections already collected are discarded,
        // so a caller gets all of them or none.
        if (!section)
            return base::Err { std::move(section).error() };
        sections.push_back(std::move(section).value());
    }
    return sections;
}

std::string write_text(std::vector<Section> const& sections)
{
    std::string out(HEADER);
    if (sections.empty()) {
        out += "[]\n";
        return out;
    }
    out += "[";
    for (std::size_t i = 0; i < sections.size(); ++i) {
        auto const& section = sections[i];
        // The separator goes before each section but the first, so the output never has a trailing
        // comma. The bindings below follow the same pattern.
        out += i == 0 ? "\n" : ",\n";
        out += "  {\n";
        // No context is written as a missing member, not as null; `read_section` gives the same
        // section for either.
        if (section.context) {
            out += "    \"context\": ";
            json::write_string(*section.context, out);
            out += ",\n";
        }
        out += "    \"bindings\": ";
        if (section.bindings.empty()) {
            out += "{}";
        } else {
            out += "{";
            for (std::size_t j = 0; j < section.bindings.size(); ++j) {
                auto const& entry = section.bindings[j];
                out += j == 0 ? "\n      " : ",\n      ";
                json::write_string(entry.keys, out);
                out += ": ";
                // An entry without an action must be written as null and not left out, since null
                // is what takes a default binding away.
                if (entry.action)
                    json::write_string(*entry.action, out);
                else
                    out += "null";
            }
            out += "\n    }";
        }
        out += "\n  }";
    }
    out += "\n]\n";
    return out;
}

Found read_from_disk(std::filesystem::path const& path)
{
    auto bytes = storage::read_file(path);
    if (!bytes) {
        // Only this one error means that there is no file. Any other failure becomes Unreadable,
        // since a file may well stand there.
        if (bytes.error().kind == base::IoErrorKind::NotFound)
            return Found::missing();
        return Found::unreadable(storage::file_fault(std::move(bytes).error(), path).text);
    }
    // Asked before the UTF-8 test, so a file that fails both is reported with this more particular
    // reason.
    if (auto fault = storage::why_not_text(*bytes))
        return Found::unreadable(std::move(*fault));
    if (!unicode::is_valid_utf8(*bytes))
        return Found::unreadable("the file isn’t UTF-8 text");
    return Found::of_text(std::move(bytes).value());
}

}
