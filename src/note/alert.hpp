#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Callouts: quotes whose first line is a tag such as "[!NOTE]".
namespace note::alert {

enum class AlertKind : std::uint8_t {
    Note = 0,
    Tip = 1,
    Important = 2,
    Warning = 3,
    Caution = 4,
};
// Where a one-byte field holds an optional kind.
inline constexpr std::uint8_t NO_ALERT = 255;

struct Alert {
    AlertKind kind { AlertKind::Note };
    // The kind's name in the text: from just after "[!" to the closing "]".
    std::size_t name_start { 0 };
    std::size_t name_end { 0 };

    bool operator==(Alert const&) const = default;
};

// The callout a quote's text opens with, when its first line is a tag alone.
std::optional<Alert> detect(std::string_view text);

}
