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

std::string float_text(double value)
{
    auto text = fmt::format("{}", value);
    if (text.find_first_of(".eEni") == std::string::npos)
        text += ".0";
    return text;
}

}

// Builds the tree from nlohmann's SAX events with an explicit stack. Members and
// items of the open containers wait on two scratch stacks and move into an
// exactly sized vector when their container closes.
class Builder {
public:
    using json_t = nlohmann::json;

    Builder(std::string_view text, char const** reached)
        : m_text(text)
        , m_reached(reached)
    {
    }

    bool null() { return add(std::monostate {}, scalar_end()); }
    bool boolean(bool value) { return add(value, scalar_end()); }
    bool number_integer(json_t::number_integer_t value) { return add(std::int64_t(value), number_end()); }
    bool number_unsigned(json_t::number_unsigned_t value) { return add(std::uint64_t(value), number_end()); }
    bool number_float(json_t::number_float_t value, json_t::string_t const&) { return add(double(value), number_end()); }
    bool string(json_t::string_t& value) { return add(std::move(value), scalar_end()); }
    bool binary(json_t::binary_t&) { return fail(scalar_end(), "binary values are not JSON"); }

    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(json_t::string_t& key)
    {
        m_members.push_back(Member { std::move(key), scalar_end(), Value() });
        return true;
    }

    bool parse_error(std::size_t, std::string const&, nlohmann::detail::exception const& ex)
    {
        return fail(scalar_end(), lexer_message(ex.what()));
    }

    std::optional<Error>& error() { return m_error; }
    Value take_root() { return std::move(m_root); }

private:
    struct Frame {
        bool object;
        std::size_t first; // index of its first member or item on the scratch stack
        std::size_t offset;
    };

    std::size_t scalar_end() const { return std::size_t(*m_reached - m_text.data()); }
    // The lexer reads one byte past a number unless the text ends with it.
    std::size_t number_end() const
    {
        auto reached = scalar_end();
        bool at_end_of_text = reached == m_text.size() && reached > 0 && m_text[reached - 1] >= '0' && m_text[reached - 1] <= '9';
        return at_end_of_text ? reached : reached - 1;
    }

    bool fail(std::size_t offset, std::string what)
    {
        if (!m_error)
            m_error = Error { std::move(what), position_at(m_text, offset) };
        return false;
    }

    template<typename T>
    bool add(T data, std::size_t end)
    {
        place(Value(std::move(data), end, end));
        return true;
    }

    void place(Value value)
    {
        if (m_frames.empty())
            m_root = std::move(value);
        else if (m_frames.back().object)
            m_members.back().value = std::move(value);
        else
            m_items.push_back(std::move(value));
    }

    bool open(bool object)
    {
        auto offset = scalar_end();
        if (m_frames.size() >= MAX_DEPTH)
            return fail(offset, "recursion limit exceeded");
        m_frames.push_back(Frame { object, object ? m_members.size() : m_items.size(), offset });
        return true;
    }

    bool close()
    {
        auto frame = m_frames.back();
        m_frames.pop_back();
        auto end = scalar_end();
        if (frame.object) {
            Object members(std::make_move_iterator(m_members.begin() + std::ptrdiff_t(frame.first)), std::make_move_iterator(m_members.end()));
            m_members.resize(frame.first);
            place(Value(std::move(members), frame.offset, end));
        } else {
            Array items(std::make_move_iterator(m_items.begin() + std::ptrdiff_t(frame.first)), std::make_move_iterator(m_items.end()));
            m_items.resize(frame.first);
            place(Value(std::move(items), frame.offset, end));
        }
        return true;
    }

    std::string_view m_text;
    char const** m_reached;
    std::vector<Frame> m_frames;
    std::vector<Member> m_members;
    std::vector<Value> m_items;
    Value m_root;
    std::optional<Error> m_error;
};

std::optional<bool> Value::as_bool() const
{
    if (auto const* value = std::get_if<bool>(&m_data))
        return *value;
    return std::nullopt;
}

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

Error Document::missing_field(Value const& object, std::string_view key) const
{
    return error_at(object.end(), fmt::format("missing field `{}`", key));
}

Error Document::duplicate_field(Member const& member) const
{
    return error_at(member.key_end, fmt::format("duplicate field `{}`", member.key));
}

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

base::Result<Document, Error> parse(std::string_view text)
{
    // nlohmann skips a byte order mark silently; in these formats it is not JSON.
    if (text.starts_with("\xEF\xBB\xBF"))
        return base::Err { Error { "expected value", position_at(text, 1) } };

    char const* reached = text.data();
    Builder builder(text, &reached);
    CountingIterator first(text.data(), &reached);
    CountingIterator last(text.data() + text.size(), &reached);
    bool ok = nlohmann::json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true, false);
    if (!ok || builder.error()) {
        if (auto& error = builder.error())
            return base::Err { std::move(*error) };
        return base::Err { Error { "invalid JSON", position_at(text, std::size_t(reached - text.data())) } };
    }
    return Document { text, builder.take_root() };
}

}
