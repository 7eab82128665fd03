/*
 * Parses JSON with nlohmann's SAX parser and reports errors with a line and column. `read_events`
 * drives the parser over a `CountingIterator`, which publishes how far reading has got; `Events`
 * uses that to add offsets, limits the depth and forwards to a `Handler`. `parse` plugs in
 * `Builder`, a handler that assembles a `Value` tree, and returns it in a `Document`. The
 * accessors of `Value` then read the tree, while `Document` and `FieldsSeen` word the errors of
 * code that interprets it.
 */
#include "json/json.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace json {

namespace {

// nlohmann's lexer keeps its position to itself; the SAX events need it for
// their messages, so the input iterator publishes how far reading has got.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = char const*;
    using reference = char const&;

    CountingIterator(char const* at, char const** reached)
        : m_at(at)
        , m_reached(reached)
    {
    }
    char const& operator*() const { return *m_at; }
    // The parser may copy the iterator, but the copies share `m_reached`, so the published
    // position follows whichever copy advances. After the step it points just past the last byte
    // consumed.
    CountingIterator& operator++()
    {
        *m_reached = ++m_at;
        return *this;
    }
    bool operator==(CountingIterator const& other) const { return m_at == other.m_at; }

private:
    char const* m_at;
    char const** m_reached;
};

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
// loses its decorations; the position is added back in our own form.
std::string lexer_message(std::string_view what)
{
    // Each cut is made only if its marker is found, so a message of another shape passes through
    // whole. The example above ends up as "syntax error ...", without the part from "; last read:
    // " on.
    if (what.starts_with("[json.exception.")) {
        auto close = what.find("] ");
        if (close != std::string_view::npos)
            what.remove_prefix(close + 2);
    }
    if (what.starts_with("parse error")) {
        auto colon = what.find(": ");
        if (colon != std::string_view::npos)
            what.remove_prefix(colon + 2);
    }
    // The lexer's token string runs back to wherever its buffer was last
    // cleared; the position says more.
    auto last_read = what.find("; last read: ");
    if (last_read != std::string_view::npos)
        what = what.substr(0, last_read);
    return std::string(what);
}

// Keeps a float recognizable as one: 1.0 formats as "1" and becomes "1.0", while "1.5", "1e+20",
// "nan" and "inf" already contain one of the searched characters and stay as they are.
std::string float_text(double value)
{
    auto text = fmt::format("{}", value);
    if (text.find_first_of(".eEni") == std::string::npos)
        text += ".0";
    return text;
}

}

// Turns nlohmann's SAX events into the events of `Handler`, with positions,
// the depth limit and the reader's error texts.
class Events {
public:
    using json_t = nlohmann::json;

    Events(std::string_view text, char const** reached, Handler& handler)
        : m_text(text)
        , m_reached(reached)
        , m_handler(handler)
    {
    }

    bool null() { return scalar(std::monostate {}, scalar_end()); }
    bool boolean(bool value) { return scalar(value, scalar_end()); }
    bool number_integer(json_t::number_integer_t value) { return scalar(std::int64_t(value), number_end()); }
    bool number_unsigned(json_t::number_unsigned_t value) { return scalar(std::uint64_t(value), number_end()); }
    bool number_float(json_t::number_float_t value, json_t::string_t const&) { return scalar(double(value), number_end()); }
    bool string(json_t::string_t& value) { return scalar(std::move(value), scalar_end()); }
    bool binary(json_t::binary_t&) { return fail(scalar_end(), "binary values are not JSON"); }

    // The element count the parser passes is ignored, since JSON text doesn't announce one.
    bool start_object(std::size_t) { return open(Kind::Object); }
    bool start_array(std::size_t) { return open(Kind::Array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    // The parser reports a key before it reads the colon, so the offset is just past the closing
    // quote.
    bool key(json_t::string_t& key) { return go_on(m_handler.key(std::move(key), scalar_end())); }

    // The parser's own position is dropped in favour of `scalar_end`, so syntax errors are placed
    // by the same count as the others.
    bool parse_error(std::size_t, std::string const&, nlohmann::detail::exception const& ex)
    {
        return fail(scalar_end(), lexer_message(ex.what()));
    }

    std::optional<Error>& error() { return m_error; }

private:
    std::size_t scalar_end() const { return std::size_t(*m_reached - m_text.data()); }
    // The lexer reads one byte past a number unless the text ends with it.
    std::size_t number_end() const
    {
        // In "12," the comma has been read, so reached is 3 and the number ends at 2. In "12"
        // alone nothing follows, reached is 2 and stays. In "12 " the last byte isn't a digit, so
        // 3 becomes 2 again.
        auto reached = scalar_end();
        bool at_end_of_text = reached == m_text.size() && reached > 0 && m_text[reached - 1] >= '0' && m_text[reached - 1] <= '9';
        return at_end_of_text ? reached : reached - 1;
    }

    bool fail(std::size_t offset, std::string what) { return go_on(Error { std::move(what), position_at(m_text, offset) }); }

    // Translates an optional error into the parser's protocol, where true means go on and false
    // stops the parse. The first error is kept; `read_events` picks it up afterwards.
    bool go_on(std::optional<Error> error)
    {
        if (!error)
            return true;
        if (!m_error)
            m_error = std::move(error);
        return false;
    }

    // A scalar gets its end as its offset too, so errors about it point just past its text: in
    // `{"a": 12}` the 12 has offset 8. Containers differ, with an offset just past the opening
    // bracket.
    template<typename T>
    bool scalar(T data, std::size_t end)
    {
        return go_on(m_handler.scalar(Value(std::move(data), end, end)));
    }

    // The depth is tested before it is raised, so MAX_DEPTH containers may be open at once and the
    // next one fails without reaching the handler.
    bool open(Kind kind)
    {
        auto offset = scalar_end();
        if (m_depth >= MAX_DEPTH)
            return fail(offset, "recursion limit exceeded");
        ++m_depth;
        return go_on(m_handler.open(kind, offset));
    }

    // The parser reports an end only for a container it has started, so the depth can't drop below
    // zero.
    bool close()
    {
        --m_depth;
        return go_on(m_handler.close(scalar_end()));
    }

    std::string_view m_text;
    char const** m_reached;
    Handler& m_handler;
    std::size_t m_depth { 0 };
    std::optional<Error> m_error;

public:
    // The tree builder makes containers from the scalars and members it gathered.
    template<typename T>
    static Value make(T data, std::size_t offset, std::size_t end)
    {
        return Value(std::move(data), offset, end);
    }
};

namespace {

// Builds the tree with an explicit stack. Members and items of the open
// containers wait on two scratch stacks and move into an exactly sized vector
// when their container closes.
class Builder final : public Handler {
public:
    std::optional<Error> scalar(Value&& value) override
    {
        place(std::move(value));
        return std::nullopt;
    }

    // The member waits with a placeholder value; the next `place` at this level fills it in.
    std::optional<Error> key(std::string&& key, std::size_t key_end) override
    {
        m_members.push_back(Member { std::move(key), key_end, Value() });
        return std::nullopt;
    }

    std::optional<Error> open(Kind kind, std::size_t offset) override
    {
        bool object = kind == Kind::Object;
        m_frames.push_back(Frame { object, object ? m_members.size() : m_items.size(), offset });
        return std::nullopt;
    }

    // For `{"a":[1,2]}`, the array's frame starts at item 0. Its close moves items 0 and 1 into an
    // `Array`, empties the item stack and places the array in member "a". The object's close then
    // gathers that member and, with no frame left, becomes the root.
    std::optional<Error> close(std::size_t end) override
    {
        // The frame is popped and the scratch stack cut back before `place` runs, because `place`
        // looks at the top frame and last member. Otherwise a closed object would be stored in one
        // of its own former members.
        auto frame = m_frames.back();
        m_frames.pop_back();
        if (frame.object) {
            Object members(std::make_move_iterator(m_members.begin() + std::ptrdiff_t(frame.first)), std::make_move_iterator(m_members.end()));
            m_members.resize(frame.first);
            place(Events::make(std::move(members), frame.offset, end));
        } else {
            Array items(std::make_move_iterator(m_items.begin() + std::ptrdiff_t(frame.first)), std::make_move_iterator(m_items.end()));
            m_items.resize(frame.first);
            place(Events::make(std::move(items), frame.offset, end));
        }
        return std::nullopt;
    }

    // Moves the tree out, so it is meant to be called once, after `read_events` has succeeded.
    Value take_root() { return std::move(m_root); }

private:
    struct Frame {
        bool object;
        std::size_t first; // index of its first member or item on the scratch stack
        std::size_t offset;
    };

    // Stores a finished value where the innermost open container wants it: as the root if none is
    // open, in the member its key has just pushed, or as a new item.
    void place(Value value)
    {
        if (m_frames.empty())
            m_root = std::move(value);
        else if (m_frames.back().object)
            m_members.back().value = std::move(value);
        else
            m_items.push_back(std::move(value));
    }

    std::vector<Frame> m_frames;
    std::vector<Member> m_members;
    std::vector<Value> m_items;
    Value m_root;
};

}

// Makes an empty container; a kind other than Object gives an array.
Value Value::container(Kind kind, std::size_t offset, std::size_t end)
{
    if (kind == Kind::Object)
        return Value(Object {}, offset, end);
    return Value(Array {}, offset, end);
}

std::optional<bool> Value::as_bool() const
{
    if (auto const* value = std::get_if<bool>(&m_data))
        return *value;
    return std::nullopt;
}

// The parser delivers integers without a minus sign as unsigned, so those are accepted up to
// 9223372036854775807. Larger ones and floats give nothing, even a float such as 1.0.
std::optional<std::int64_t> Value::as_i64() const
{
    if (auto const* value = std::get_if<std::int64_t>(&m_data))
        return *value;
    if (auto const* value = std::get_if<std::uint64_t>(&m_data); value && *value <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return std::int64_t(*value);
    return std::nullopt;
}

std::optional<std::uint64_t> Value::as_u64() const
{
    if (auto const* value = std::get_if<std::uint64_t>(&m_data))
        return *value;
    // "-0" is the only signed text that names an unsigned value.
    if (auto const* value = std::get_if<std::int64_t>(&m_data); value && *value == 0)
        return 0;
    return std::nullopt;
}

// Takes any number, but integers beyond 2^53 may be rounded: 9007199254740993 becomes
// 9007199254740992.
std::optional<double> Value::as_double() const
{
    if (auto const* value = std::get_if<double>(&m_data))
        return *value;
    if (auto const* value = std::get_if<std::int64_t>(&m_data))
        return double(*value);
    if (auto const* value = std::get_if<std::uint64_t>(&m_data))
        return double(*value);
    return std::nullopt;
}

// Searches in document order, so the first of several equal keys wins. A value that isn't an
// object gives null, just as an absent key does.
Value const* Value::find(std::string_view key) const
{
    auto const* members = as_object();
    if (!members)
        return nullptr;
    for (auto const& member : *members) {
        if (member.key == key)
            return &member.value;
    }
    return nullptr;
}

// Casting the const away is allowed because this overload is called on a non-const value, whose
// members aren't const either.
Value* Value::find(std::string_view key)
{
    return const_cast<Value*>(std::as_const(*this).find(key));
}

std::string Value::describe() const
{
    switch (kind()) {
    case Kind::Null:
        return "null";
    case Kind::Bool:
        return fmt::format("boolean `{}`", std::get<bool>(m_data));
    case Kind::Integer:
        return fmt::format("integer `{}`", std::get<std::int64_t>(m_data));
    case Kind::Unsigned:
        return fmt::format("integer `{}`", std::get<std::uint64_t>(m_data));
    case Kind::Float:
        return fmt::format("floating point `{}`", float_text(std::get<double>(m_data)));
    case Kind::String:
        return fmt::format("string \"{}\"", std::get<std::string>(m_data));
    case Kind::Array:
        return "sequence";
    case Kind::Object:
        return "map";
    }
    return "value";
}

Position position_at(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    auto before = text.substr(0, offset);
    Position position;
    position.line = 1 + std::size_t(std::count(before.begin(), before.end(), '\n'));
    auto line_start = before.rfind('\n');
    position.column = line_start == std::string_view::npos ? offset : offset - line_start - 1;
    return position;
}

std::string Error::message() const
{
    return fmt::format("{} at line {} column {}", what, position.line, position.column);
}

Error Document::error_at(std::size_t offset, std::string what) const
{
    return Error { std::move(what), position_at(text, offset) };
}

Error Document::invalid_type(Value const& value, std::string_view expected) const
{
    return error_at(value.offset(), fmt::format("invalid type: {}, expected {}", value.describe(), expected));
}

Error Document::invalid_value(Value const& value, std::string_view expected) const
{
    return error_at(value.offset(), fmt::format("invalid value: {}, expected {}", value.describe(), expected));
}

// Points at the object's end, since only there is it certain that the field didn't come.
Error Document::missing_field(Value const& object, std::string_view key) const
{
    return error_at(object.end(), fmt::format("missing field `{}`", key));
}

Error Document::duplicate_field(Member const& member) const
{
    return error_at(member.key_end, fmt::format("duplicate field `{}`", member.key));
}

// Each name owns the bit of its index in `m_names`, the third one 1 << 2 = 4, so there can be at
// most 64 names. A key outside the list passes unreported, even when repeated. Bits are never
// cleared here, so each object needs its own fresh state.
std::optional<Error> FieldsSeen::check(Document const& doc, Member const& member)
{
    auto named = std::find(m_names.begin(), m_names.end(), member.key);
    if (named == m_names.end())
        return std::nullopt;
    auto bit = std::uint64_t(1) << std::size_t(named - m_names.begin());
    if (m_seen & bit)
        return doc.duplicate_field(member);
    m_seen |= bit;
    return std::nullopt;
}

// Two words read "`a` or `b`"; any other count reads "one of `a`, `b`, `c`". A value that isn't a
// string is named by its description instead.
Error Document::unknown_variant(Value const& value, std::span<std::string_view const> words) const
{
    std::string expected;
    if (words.size() == 2) {
        expected = fmt::format("`{}` or `{}`", words[0], words[1]);
    } else {
        expected = "one of ";
        for (std::size_t i = 0; i < words.size(); ++i)
            expected += fmt::format("{}`{}`", i == 0 ? "" : ", ", words[i]);
    }
    auto const* word = value.as_string();
    return error_at(value.offset(), fmt::format("unknown variant `{}`, expected {}", word ? *word : value.describe(), expected));
}

std::optional<Error> read_events(std::string_view text, Handler& handler)
{
    // nlohmann skips a byte order mark silently; in these formats it is not JSON.
    if (text.starts_with("\xEF\xBB\xBF"))
        return Error { "expected value", position_at(text, 1) };

    // The iterators write here and `events` reads it during the parse, so it has to outlive both.
    // It starts at the text's beginning, which makes the offset 0 before anything is read.
    char const* reached = text.data();
    Events events(text, &reached, handler);
    CountingIterator first(text.data(), &reached);
    CountingIterator last(text.data() + text.size(), &reached);
    // The two flags make the parser demand that nothing but white space follows the value, and
    // refuse comments.
    bool ok = nlohmann::json::sax_parse(first, last, &events, nlohmann::json::input_format_t::json, true, false);
    // A stored error comes first because it has the exact message and position; a bare false gets
    // only the general text below.
    if (auto& error = events.error())
        return std::move(*error);
    if (!ok)
        return Error { "invalid JSON", position_at(text, std::size_t(reached - text.data())) };
    // The lexer takes a NUL byte for the end of the input. A string cannot hold a raw
    // NUL, so one in accepted text is after the value, where only white space may be.
    if (auto nul = text.find('\0'); nul != std::string_view::npos)
        return Error { "trailing characters", position_at(text, nul + 1) };
    return std::nullopt;
}

// The root is taken only if the whole text was accepted, so a half-built tree never leaves this
// function.
base::Result<Document, Error> parse(std::string_view text)
{
    Builder builder;
    if (auto error = read_events(text, builder))
        return base::Err { std::move(*error) };
    return Document { text, builder.take_root() };
}

}
