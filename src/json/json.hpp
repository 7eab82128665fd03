#pragma once

// The one strict JSON reader of the program. Every file format that is JSON
// (map files, the keymap, unsaved work, the update manifest, imported
// content.json) is read through `json::parse` into a `Document`, then walked by
// the format's own reader, which reports its complaints through the Document so
// that every message ends with the line and column of the fault.
//
// Strictness:
// - RFC 8259 JSON only: no comments, no trailing commas, no byte order mark
//   (a format that allows them strips them first and keeps every line feed,
//   so line numbers still count the original text's lines), nothing but white
//   space after the value, strings must be valid UTF-8.
// - An object may repeat a key: each occurrence stays a member of its own, in
//   text order. Only a format's reader knows which keys it names, so it refuses
//   a repeated named key itself (`FieldsSeen`); a value it skips is accepted as
//   whatever JSON it holds.
// - Arrays and objects nest at most `MAX_DEPTH` levels ("recursion limit
//   exceeded"); the reader itself never recurses, so no input can exhaust the
//   stack, and a tree it gives is at most that deep.
// - Integers are exact: a number without fraction or exponent is kept as a
//   signed 64-bit value when it starts with "-" and as an unsigned 64-bit value
//   otherwise; only integers outside both ranges become floating point.
//
// Positions: lines count from 1; the column is the byte count into the line up
// to and including the last byte read when the fault was found (so it points
// at the end of the offending token, 0 right after a line feed). A value's
// `offset` is the end of a scalar, or the opening bracket of an array or
// object; `end` is just past the value.

#include "base/result.hpp"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace json {

inline constexpr std::size_t MAX_DEPTH = 127;

enum class Kind : std::uint8_t {
    Null,
    Bool,
    Integer, // written with a leading "-": int64
    Unsigned, // written without: uint64
    Float,
    String,
    Array,
    Object,
};

struct Member;
class Value;
using Array = std::vector<Value>;
using Object = std::vector<Member>; // in text order; keys may repeat

class Value {
public:
    Value() = default;

    Kind kind() const { return static_cast<Kind>(m_data.index()); }
    bool is_null() const { return kind() == Kind::Null; }

    // Each gives nothing when the value is of another kind or out of range.
    std::optional<bool> as_bool() const;
    std::optional<std::int64_t> as_i64() const;
    std::optional<std::uint64_t> as_u64() const;
    // Any number; integers are converted, so large ones may round.
    std::optional<double> as_double() const;
    std::string const* as_string() const { return std::get_if<std::string>(&m_data); }
    // Mutable so a reader can move long texts out instead of copying them.
    std::string* as_string() { return std::get_if<std::string>(&m_data); }
    Array const* as_array() const { return std::get_if<Array>(&m_data); }
    Array* as_array() { return std::get_if<Array>(&m_data); }
    Object const* as_object() const { return std::get_if<Object>(&m_data); }
    Object* as_object() { return std::get_if<Object>(&m_data); }

    // The first member of an object with that key, or null for a missing key
    // or a value that is not an object.
    Value const* find(std::string_view key) const;
    Value* find(std::string_view key);

    // What the value is, for messages: "null", "boolean `true`", "integer `5`",
    // "floating point `1.5`", "string \"abc\"", "sequence", "map".
    std::string describe() const;

    std::size_t offset() const { return m_offset; }
    std::size_t end() const { return m_end; }

    // An empty array or object at the offsets of one a reader of events was handed
    // (`Handler`), for the Document's messages about it.
    static Value container(Kind kind, std::size_t offset, std::size_t end);

private:
    friend class Events;

    using Data = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object>;
    template<typename T>
    Value(T data, std::size_t offset, std::size_t end)
        : m_data(std::move(data))
        , m_offset(offset)
        , m_end(end)
    {
    }

    Data m_data;
    std::size_t m_offset { 0 };
    std::size_t m_end { 0 };
};

struct Member {
    std::string key;
    std::size_t key_end { 0 }; // just past the key's closing quote
    Value value;
};

struct Position {
    std::size_t line { 1 };
    std::size_t column { 0 };
    bool operator==(Position const&) const = default;
};

Position position_at(std::string_view text, std::size_t offset);

struct Error {
    std::string what; // without the position
    Position position;

    // `what` followed by " at line L column C".
    std::string message() const;
};

// A parsed text: the tree and the text its offsets point into. The text is
// borrowed and must outlive the Document.
struct Document {
    std::string_view text;
    Value root;

    Error error_at(std::size_t offset, std::string what) const;
    // "invalid type: <value described>, expected <expected>", at the value.
    Error invalid_type(Value const& value, std::string_view expected) const;
    // "invalid value: <value described>, expected <expected>", at the value.
    Error invalid_value(Value const& value, std::string_view expected) const;
    // "missing field `key`", at the end of the object.
    Error missing_field(Value const& object, std::string_view key) const;
    // "duplicate field `key`", just past the repeated key.
    Error duplicate_field(Member const& member) const;
    // "unknown variant `w`, expected `a` or `b`" (two words) or
    // "..., expected one of `a`, `b`, `c`", at the string.
    Error unknown_variant(Value const& value, std::span<std::string_view const> words) const;
};

// The keys of one object that a format names, and which of them it has met:
// the second occurrence of a named key is the format's "duplicate field"
// error, while keys it does not name may repeat, as their values are skipped.
class FieldsSeen {
public:
    // At most 64 names.
    explicit FieldsSeen(std::span<std::string_view const> names)
        : m_names(names)
    {
        assert(names.size() <= 64);
    }

    // The error for a named key met before in this object, else nothing.
    std::optional<Error> check(Document const& doc, Member const& member);

private:
    std::span<std::string_view const> m_names;
    std::uint64_t m_seen { 0 }; // bit i: m_names[i] met
};

base::Result<Document, Error> parse(std::string_view text);

// Reading without a tree, for a reader that keeps a few fields of a large text:
// the events of the text in order, with the strictness, depth limit and
// positions of `parse` (which is this reader building a tree).
class Handler {
public:
    virtual ~Handler() = default;
    // Each gives an error to stop the reading, or nothing to go on.
    // A scalar, its offset and end set.
    virtual std::optional<Error> scalar(Value&& value) = 0;
    // A key of the innermost open object; `key_end` just past its closing quote.
    virtual std::optional<Error> key(std::string&& key, std::size_t key_end) = 0;
    // An array or object opens at `offset`.
    virtual std::optional<Error> open(Kind kind, std::size_t offset) = 0;
    // The innermost open array or object closes just before `end`.
    virtual std::optional<Error> close(std::size_t end) = 0;
};

// The handler's first error, or the reader's.
std::optional<Error> read_events(std::string_view text, Handler& handler);

}
