#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <variant>

namespace kit::core {

// A window of the application. Ids come from one process-wide counter starting at 1.
struct WindowId {
    std::uint64_t value { 0 };

    static WindowId unique();
    auto operator<=>(WindowId const&) const = default;
};

// Names a widget for operations: a number from one process-wide counter, or a string
// the view chose ("board-task-" + id).
class Id {
public:
    explicit Id(std::string name)
        : m_value(std::move(name))
    {
    }
    explicit Id(char const* name)
        : m_value(std::string(name))
    {
    }

    // A fresh id no widget carries yet.
    static Id unique();

    bool operator==(Id const&) const = default;

private:
    explicit Id(std::uint64_t number)
        : m_value(number)
    {
    }

    std::variant<std::uint64_t, std::string> m_value;
};

}
