/*
 * Carries either a value or an error out of a fallible operation. The general form keeps both in
 * one variant and goes by index, 0 for the value and 1 for the error, so it works even when the
 * two types are the same. The void form has no value to keep and stores an error beside a flag.
 * Callers test the result first, then read the side the test showed.
 */
#pragma once

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace base {

// The error side of a Result, so `return base::Err{...};` reads as what it is.
template<typename E>
struct Err {
    E error;
};
// Deduces by value, so Err{"text"} holds a char const*, which a Result then converts to its own
// error type.
template<typename E>
Err(E) -> Err<E>;

// A value or an error: how every fallible operation reports expected failures.
// Reading the wrong side is a bug, checked by an assertion.
template<typename T, typename E>
class [[nodiscard]] Result {
public:
    Result(T value)
        : m_data(std::in_place_index<0>, std::move(value))
    {
    }
    // Accepts an Err of another type as long as E can be constructed from it, explicit
    // constructors included.
    template<typename F>
        requires std::is_constructible_v<E, F>
    Result(Err<F> err)
        : m_data(std::in_place_index<1>, E(std::move(err.error)))
    {
    }

    bool has_value() const { return m_data.index() == 0; }
    bool has_error() const { return m_data.index() == 1; }
    explicit operator bool() const { return has_value(); }

    T& value() &
    {
        // With assertions compiled out, std::get still throws std::bad_variant_access for the
        // wrong side.
        assert(has_value());
        return std::get<0>(m_data);
    }
    T const& value() const&
    {
        assert(has_value());
        return std::get<0>(m_data);
    }
    // Lets a caller move the value out of an expiring result; the reference points into that
    // result and must be used before it is gone.
    T&& value() &&
    {
        assert(has_value());
        return std::get<0>(std::move(m_data));
    }
    E& error() &
    {
        assert(has_error());
        return std::get<1>(m_data);
    }
    E const& error() const&
    {
        assert(has_error());
        return std::get<1>(m_data);
    }
    E&& error() &&
    {
        assert(has_error());
        return std::get<1>(std::move(m_data));
    }

    T& operator*() & { return value(); }
    T const& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    T const* operator->() const { return &value(); }

    // Copies the value even from a temporary, and the fallback argument is evaluated whether or
    // not it is needed.
    template<typename U>
    T value_or(U&& fallback) const&
    {
        return has_value() ? std::get<0>(m_data) : T(std::forward<U>(fallback));
    }

private:
    std::variant<T, E> m_data;
};

// Success without a value.
struct Ok {
};

template<typename E>
class [[nodiscard]] Result<void, E> {
public:
    // A default-made result is a success, the same as one made from Ok.
    Result() = default;
    Result(Ok) { }
    template<typename F>
        requires std::is_constructible_v<E, F>
    Result(Err<F> err)
        : m_error(E(std::move(err.error)))
        , m_failed(true)
    {
    }

    bool has_value() const { return !m_failed; }
    bool has_error() const { return m_failed; }
    explicit operator bool() const { return has_value(); }

    E& error() &
    {
        assert(m_failed);
        return m_error;
    }
    E const& error() const&
    {
        assert(m_failed);
        return m_error;
    }
    E&& error() &&
    {
        assert(m_failed);
        return std::move(m_error);
    }

private:
    // Exists on success too, so E must be default-constructible here; m_failed alone tells whether
    // it means anything.
    E m_error {};
    bool m_failed { false };
};

}
