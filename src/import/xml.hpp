#pragma once

// The XML pull reader of the import formats. It reads elements, text and CDATA;
// skips comments, processing instructions, the XML declaration and the document
// type declaration, whose entity declarations are never read, so no reference is
// ever expanded. In character data each reference is a text event of its own:
// the five predefined entities and character references give their character, any
// other named entity stays as written ("&name;").
//
// Well-formedness it checks: end tags match their start tags, every "&" begins a
// complete reference, character references name characters XML allows, elements
// nest at most `MAX_DEPTH` deep, and the input does not end inside an element.
// Errors read "{description} (at byte {offset})".

#include "base/result.hpp"
#include "import/error.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace import_::xml {

// As the JSON reader: a 128th level of nesting is refused.
inline constexpr std::size_t MAX_DEPTH = 127;

struct Attribute {
    std::string_view name; // as written, prefix included
    std::string_view raw; // between the quotes, references unresolved
};

enum class EventKind : std::uint8_t { Start, End, Text, Eof };

struct Event {
    EventKind kind { EventKind::Eof };
    std::string_view name; // Start and End: as written, prefix included
    std::string_view text; // Text; valid until the next call of `next`
    std::span<Attribute const> attributes; // Start; valid until the next call of `next`

    // The part of the name after its last colon.
    std::string_view local_name() const;
    // The value of the first attribute whose local name is `name`, references resolved.
    std::optional<std::string> attribute(std::string_view name) const;
};

class Reader {
public:
    explicit Reader(std::string_view text)
        : m_text(text)
    {
    }

    // An empty-element tag gives a Start and then an End.
    base::Result<Event, std::string> next();
    // The number of open elements, the last Start's included.
    std::size_t depth() const { return m_open.size(); }

private:
    base::Result<Event, std::string> markup();
    base::Result<Event, std::string> start_tag();
    base::Result<Event, std::string> end_tag();
    base::Result<Event, std::string> reference();
    std::optional<std::string> skip_declaration(std::size_t from);
    std::string error(std::string_view description, std::size_t at) const;

    std::string_view m_text;
    std::size_t m_at { 0 };
    std::vector<std::string_view> m_open; // names of the open elements
    std::vector<Attribute> m_attributes;
    std::string m_resolved; // the character of the last reference
    bool m_close_empty { false }; // the last Start was an empty-element tag
};

enum class Step : std::uint8_t { Next, Stop };

// A reader of one format: gives, for each event, whether to read on, or the
// message the import fails with.
using OnEvent = std::function<base::Result<Step, std::string>(Event const&)>;

// The text check, then every event but the end through `on_event`: the first
// error of either (as `ImportError::Invalid` of the format), or nothing. A root
// element of another local name than `root` is "it has no <root> element".
std::optional<ImportError> read_document(std::string_view content, ImportFormat format, std::string_view root, OnEvent const& on_event);

// The outline walk of a reader: an entry for each open element, made as the
// element starts from the entries open around it (outermost first), handed back
// as it ends; character data comes with the entries open around it.
template <class Entry>
struct Walk {
    std::function<Entry(Event const&, std::span<Entry const> open)> start;
    std::function<Step(Entry const&)> end;
    std::function<void(std::string_view text, std::span<Entry const> open)> text;
};

// `read_document` through a walk.
template <class Entry>
std::optional<ImportError> walk_document(std::string_view content, ImportFormat format, std::string_view root, Walk<Entry> const& walk)
{
    std::vector<Entry> open;
    return read_document(content, format, root, [&](Event const& event) -> base::Result<Step, std::string> {
        switch (event.kind) {
        case EventKind::Start:
            open.push_back(walk.start(event, open));
            break;
        case EventKind::End: {
            Entry const entry = open.back();
            open.pop_back();
            return walk.end(entry);
        }
        case EventKind::Text:
            walk.text(event.text, open);
            break;
        case EventKind::Eof:
            break;
        }
        return Step::Next;
    });
}

// The text check of the XML formats: a byte order mark dropped, then valid UTF-8
// ("it isn’t UTF-8 text").
base::Result<std::string_view, ImportError> checked_text(std::string_view content, ImportFormat format);

// A text value as the readers keep it: without the controls pasting drops,
// trimmed of White_Space, "\r\n" as "\n".
std::string clean_text(std::string_view text);

}
