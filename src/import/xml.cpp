/*
 * Reads XML as a stream of start, end and text events, and cleans the text that importers keep.
 * `Reader::next` moves through the input and returns one event per call, keeping the names of open
 * elements on a stack to match end tags. Names and texts are views into the input, which must
 * therefore outlive the events. Attribute values stay raw until asked for, after the start tag has
 * checked their references. `read_document` prepares the input, checks the root element and passes
 * events on until the handler stops, something fails or the input ends.
 */
#include "import/xml.hpp"

#include "unicode/chars.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>

namespace import_::xml {

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The bytes that end a name; a name made of anything else is taken as it is.
bool ends_name(char c)
{
    return is_space(c) || c == '/' || c == '>' || c == '<' || c == '=' || c == '"' || c == '\'' || c == '&';
}

// Used for characters given by number: `&#0;` and the surrogate `&#xD800;` are refused.
bool is_xml_char(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// A reference starting at the "&" at `at`: its end, and either the character it
// names or, for a named entity we do not know, nothing (it stays as written).
struct Reference {
    // Offset just past the semicolon, where reading goes on.
    std::size_t end { 0 };
    std::optional<char32_t> character;
};

enum class ReferenceFault : std::uint8_t { Incomplete, InvalidCharacter };

// `&#x41;` has the digits 4 and 1, so the value is 4 * 16 + 1 = 65, the letter A, and the end is 6
// past the ampersand.
base::Result<Reference, ReferenceFault> read_reference(std::string_view text, std::size_t at)
{
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        bool hex = i < text.size() && text[i] == 'x';
        if (hex)
            ++i;
        std::size_t digits = i;
        std::uint32_t value = 0;
        bool too_large = false;
        for (; i < text.size(); ++i) {
            char c = text[i];
            int digit = c >= '0' && c <= '9' ? c - '0'
                : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
            if (digit < 0)
                break;
            value = value * (hex ? 16 : 10) + std::uint32_t(digit);
            too_large = too_large || value > 0x10FFFF;
            // Holding the value just above the limit keeps it from wrapping around 32 bits,
            // however many digits follow, and back into the valid range.
            if (too_large)
                value = 0x110000;
        }
        // Covers `&#;`, which has no digits, as well as a number that runs on without a semicolon.
        if (i == digits || i >= text.size() || text[i] != ';')
            return base::Err { ReferenceFault::Incomplete };
        if (too_large || !is_xml_char(value))
            return base::Err { ReferenceFault::InvalidCharacter };
        return Reference { i + 1, char32_t(value) };
    }
    std::size_t name = i;
    while (i < text.size() && !ends_name(text[i]) && text[i] != ';')
        ++i;
    if (i == name || i >= text.size() || text[i] != ';')
        return base::Err { ReferenceFault::Incomplete };
    std::string_view word = text.substr(name, i - name);
    // Stays empty for an entity such as `&nbsp;`, which is complete but not one of the five known
    // here; callers then copy it as written.
    std::optional<char32_t> character;
    if (word == "amp")
        character = '&';
    else if (word == "lt")
        character = '<';
    else if (word == "gt")
        character = '>';
    else if (word == "apos")
        character = '\'';
    else if (word == "quot")
        character = '"';
    return Reference { i + 1, character };
}

std::string_view reference_description(ReferenceFault fault)
{
    return fault == ReferenceFault::Incomplete ? "an ampersand does not begin a complete reference"
                                               : "a character reference names a character XML does not allow";
}

}

std::string_view Event::local_name() const
{
    auto colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Ignores the prefix of the attribute's name and takes the first match. The value is decoded anew
// on each call.
std::optional<std::string> Event::attribute(std::string_view wanted) const
{
    for (auto const& attribute : attributes) {
        auto colon = attribute.name.rfind(':');
        auto local = colon == std::string_view::npos ? attribute.name : attribute.name.substr(colon + 1);
        if (local != wanted)
            continue;
        // The start tag was checked, so every reference here reads.
        std::string value;
        std::string_view raw = attribute.raw;
        // Start of the stretch not copied yet. In `a&amp;b` the reference is found at 1, so "a"
        // and "&" are appended and this becomes 6; the last append adds "b".
        std::size_t plain = 0;
        for (std::size_t i = raw.find('&'); i != std::string_view::npos; i = raw.find('&', plain)) {
            value.append(raw.substr(plain, i - plain));
            auto reference = read_reference(raw, i);
            if (!reference) {
                plain = i;
                break;
            }
            if (reference->character)
                unicode::append_utf8(value, *reference->character);
            else
                value.append(raw.substr(i, reference->end - i));
            plain = reference->end;
        }
        value.append(raw.substr(plain));
        return value;
    }
    return std::nullopt;
}

// The offset counts from the start of the text the reader was given, after any byte order mark was
// taken off.
std::string Reader::error(std::string_view description, std::size_t at) const
{
    return fmt::format("{} (at byte {})", description, at);
}

base::Result<Event, std::string> Reader::next()
{
    // An element such as `<a/>` was reported as a start by the last call; its end follows here, so
    // handlers see the same pair as for `<a></a>`.
    if (m_close_empty) {
        m_close_empty = false;
        auto name = m_open.back();
        m_open.pop_back();
        return Event { EventKind::End, name, {}, {} };
    }
    // Comments, processing instructions and the document type yield no event; they only move
    // `m_at`, and the loop goes round again.
    while (m_at < m_text.size()) {
        char c = m_text[m_at];
        if (c == '&')
            return reference();
        if (c != '<') {
            // Text stops at an ampersand as well as at a tag, so one run of text can arrive as
            // several events that the receiver has to join.
            auto end = m_text.find_first_of("<&", m_at);
            if (end == std::string_view::npos)
                end = m_text.size();
            auto text = m_text.substr(m_at, end - m_at);
            m_at = end;
            return Event { EventKind::Text, {}, text, {} };
        }
        std::string_view rest = m_text.substr(m_at);
        // Comments and CDATA must be tested before the plain "<!" branch, which would match them
        // too. The search starts after the four opening characters, so `<!-->` does not close
        // itself.
        if (rest.starts_with("<!--")) {
            auto end = m_text.find("-->", m_at + 4);
            if (end == std::string_view::npos)
                return base::Err { error("a comment is not closed", m_at) };
            m_at = end + 3;
        } else if (rest.starts_with("<![CDATA[")) {
            auto end = m_text.find("]]>", m_at + 9);
            if (end == std::string_view::npos)
                return base::Err { error("a CDATA section is not closed", m_at) };
            // The content is passed on literally: an ampersand in it begins no reference.
            auto text = m_text.substr(m_at + 9, end - m_at - 9);
            m_at = end + 3;
            return Event { EventKind::Text, {}, text, {} };
        } else if (rest.starts_with("<!")) {
            if (auto fault = skip_declaration(m_at))
                return base::Err { std::move(*fault) };
        } else if (rest.starts_with("<?")) {
            auto end = m_text.find("?>", m_at + 2);
            if (end == std::string_view::npos)
                return base::Err { error("a processing instruction is not closed", m_at) };
            m_at = end + 2;
        } else if (rest.starts_with("</")) {
            return end_tag();
        } else {
            return start_tag();
        }
    }
    if (!m_open.empty())
        return base::Err { error("it ends before all its elements do", m_text.size()) };
    return Event {};
}

std::optional<std::string> Reader::skip_declaration(std::size_t from)
{
    if (!m_text.substr(from).starts_with("<!DOCTYPE"))
        return error("a declaration other than the document type is not understood", from);
    // The internal subset may hold "[", "]" and ">" inside quoted literals and
    // comments; its declarations are passed over unread.
    std::size_t depth = 0;
    // Skips the nine characters of "<!DOCTYPE".
    std::size_t i = from + 9;
    while (i < m_text.size()) {
        char c = m_text[i];
        // In `<!DOCTYPE a [<!ENTITY b "]>">]>` the quoted bracket is jumped over, the next ">" is
        // ignored at depth 1, and the last one ends the declaration at depth 0.
        if (c == '"' || c == '\'') {
            auto close = m_text.find(c, i + 1);
            if (close == std::string_view::npos)
                break;
            // Any quote inside a comment is passed over with it in the branch below, so an
            // apostrophe there opens no literal.
            i = close + 1;
        } else if (depth > 0 && m_text.substr(i).starts_with("<!--")) {
            auto close = m_text.find("-->", i + 4);
            if (close == std::string_view::npos)
                break;
            i = close + 3;
        } else if (c == '[') {
            ++depth;
            ++i;
        } else if (c == ']' && depth > 0) {
            --depth;
            ++i;
        } else if (c == '>' && depth == 0) {
            m_at = i + 1;
            return std::nullopt;
        } else {
            ++i;
        }
    }
    return error("the document type declaration is not closed", from);
}

// Checks the whole tag first. The element goes on the stack and the position moves only when
// nothing is wrong with it.
base::Result<Event, std::string> Reader::start_tag()
{
    std::size_t tag = m_at;
    std::size_t i = tag + 1;
    while (i < m_text.size() && !ends_name(m_text[i]))
        ++i;
    if (i == tag + 1)
        return base::Err { error("a tag has no name", tag) };
    std::string_view name = m_text.substr(tag + 1, i - tag - 1);
    m_attributes.clear();
    bool empty = false;
    while (true) {
        while (i < m_text.size() && is_space(m_text[i]))
            ++i;
        if (i >= m_text.size())
            return base::Err { error("the input ends inside a tag", tag) };
        if (m_text[i] == '>') {
            ++i;
            break;
        }
        if (m_text[i] == '/') {
            if (i + 1 >= m_text.size() || m_text[i + 1] != '>')
                return base::Err { error("a tag is not well-formed", i) };
            i += 2;
            empty = true;
            break;
        }
        std::size_t attribute = i;
        while (i < m_text.size() && !ends_name(m_text[i]))
            ++i;
        if (i == attribute)
            return base::Err { error("a tag is not well-formed", i) };
        std::string_view attribute_name = m_text.substr(attribute, i - attribute);
        while (i < m_text.size() && is_space(m_text[i]))
            ++i;
        if (i >= m_text.size() || m_text[i] != '=')
            return base::Err { error("an attribute has no value", attribute) };
        ++i;
        while (i < m_text.size() && is_space(m_text[i]))
            ++i;
        if (i >= m_text.size() || (m_text[i] != '"' && m_text[i] != '\''))
            return base::Err { error("an attribute value is not quoted", i) };
        // Only the same kind of quote ends the value, so the other kind and ">" may stand inside.
        auto close = m_text.find(m_text[i], i + 1);
        if (close == std::string_view::npos)
            return base::Err { error("the input ends inside a tag", tag) };
        std::string_view raw = m_text.substr(i + 1, close - i - 1);
        if (auto lt = raw.find('<'); lt != std::string_view::npos)
            return base::Err { error("an attribute value holds “<”", i + 1 + lt) };
        // Every reference is tried here, and the result is thrown away, so that `Event::attribute`
        // can decode later without having to report errors.
        for (auto amp = raw.find('&'); amp != std::string_view::npos; amp = raw.find('&', amp + 1)) {
            auto reference = read_reference(raw, amp);
            if (!reference)
                return base::Err { error(reference_description(reference.error()), i + 1 + amp) };
        }
        m_attributes.push_back(Attribute { attribute_name, raw });
        i = close + 1;
    }
    // Tested before the push, so the stack never holds more than `MAX_DEPTH` names. Empty elements
    // count as well.
    if (m_open.size() >= MAX_DEPTH)
        return base::Err { error("recursion limit exceeded", tag) };
    // An empty element is pushed too, since `next` takes its name from the stack for the end
    // event.
    m_open.push_back(name);
    m_close_empty = empty;
    m_at = i;
    return Event { EventKind::Start, name, {}, m_attributes };
}

base::Result<Event, std::string> Reader::end_tag()
{
    std::size_t tag = m_at;
    std::size_t i = tag + 2;
    while (i < m_text.size() && !ends_name(m_text[i]))
        ++i;
    std::string_view name = m_text.substr(tag + 2, i - tag - 2);
    while (i < m_text.size() && is_space(m_text[i]))
        ++i;
    if (i >= m_text.size())
        return base::Err { error("the input ends inside a tag", tag) };
    if (name.empty() || m_text[i] != '>')
        return base::Err { error("an end tag is not well-formed", tag) };
    if (m_open.empty())
        return base::Err { error(fmt::format("the end tag </{}> closes no element", name), tag) };
    // Compares names in full, prefix included, unlike the lookups by local name.
    if (m_open.back() != name)
        return base::Err { error(fmt::format("the end tag </{}> does not match the start tag <{}>", name, m_open.back()), tag) };
    m_open.pop_back();
    m_at = i + 1;
    return Event { EventKind::End, name, {}, {} };
}

base::Result<Event, std::string> Reader::reference()
{
    auto reference = read_reference(m_text, m_at);
    if (!reference)
        return base::Err { error(reference_description(reference.error()), m_at) };
    std::string_view text;
    if (reference->character) {
        // The character does not stand in the input, so the event points into this buffer, which
        // the next resolved reference overwrites. A handler has to copy the text before it asks
        // for more.
        m_resolved.clear();
        unicode::append_utf8(m_resolved, *reference->character);
        text = m_resolved;
    } else {
        text = m_text.substr(m_at, reference->end - m_at);
    }
    m_at = reference->end;
    return Event { EventKind::Text, {}, text, {} };
}

base::Result<std::string_view, ImportError> checked_text(std::string_view content, ImportFormat format)
{
    // The mark is valid UTF-8 and would otherwise be reported as text ahead of the root element.
    if (content.starts_with("\xEF\xBB\xBF"))
        content.remove_prefix(3);
    if (!unicode::is_valid_utf8(content))
        return base::Err { ImportError::invalid(format, "it isn’t UTF-8 text") };
    return content;
}

std::optional<ImportError> read_document(std::string_view content, ImportFormat format, std::string_view root, OnEvent const& on_event)
{
    auto text = checked_text(content, format);
    if (!text)
        return std::move(text).error();
    Reader reader(*text);
    while (true) {
        auto event = reader.next();
        if (!event)
            return ImportError::invalid(format, std::move(event).error());
        if (event->kind == EventKind::Eof)
            return std::nullopt;
        // The start tag is already on the stack when its event arrives, so depth 1 means the
        // outermost element.
        if (event->kind == EventKind::Start && reader.depth() == 1 && event->local_name() != root)
            return ImportError::invalid(format, fmt::format("it has no <{}> element", root));
        auto step = on_event(*event);
        if (!step)
            return ImportError::invalid(format, std::move(step).error());
        // The rest of the input is not read, so a fault further on does not fail the import.
        if (*step == Step::Stop)
            return std::nullopt;
    }
}

std::string clean_text(std::string_view raw)
{
    // Controls first, so that the blanks they stood between are trimmed too.
    std::string const kept = unicode::without_controls(raw);
    std::string_view text = unicode::chars::trim(kept);
    std::string cleaned;
    cleaned.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops the carriage return of a pair only: "a\r\nb" becomes "a\nb", while one standing
        // alone is copied.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        cleaned += text[i];
    }
    return cleaned;
}

}
