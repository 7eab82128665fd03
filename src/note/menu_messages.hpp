#pragma once

#include "dates/dates.hpp"

#include <cstdint>
#include <string>

// What the find bar and the three inline menus of a note send its pane.
namespace note {

// Keys and presses for whichever note menu is open, or the slash menu opened.
enum class MenuCode : std::uint8_t {
    OpenSlashMenu,
    Dismiss,
    Previous,
    Next,
    Accept,
};

struct FindMessage {
    enum class Kind : std::uint8_t { Open, QueryChanged, Next, Previous, Submit, Close };
    Kind kind { Kind::Open };
    std::string query {};

    bool operator==(FindMessage const&) const = default;
};

struct PickerMessage {
    enum class Kind : std::uint8_t { Query, Submit, Choose };
    Kind kind { Kind::Query };
    std::string query {};
    std::size_t position { 0 };

    bool operator==(PickerMessage const&) const = default;
};

struct DueMenuMessage {
    enum class Kind : std::uint8_t { Query, Submit, Choose, Pick, Month };
    Kind kind { Kind::Query };
    std::string query {};
    std::size_t position { 0 };
    dates::Date date {};
    std::int8_t step { 0 };

    bool operator==(DueMenuMessage const&) const = default;
};

struct TagMenuMessage {
    enum class Kind : std::uint8_t { Query, Submit, Choose };
    Kind kind { Kind::Query };
    std::string query {};
    std::size_t position { 0 };

    bool operator==(TagMenuMessage const&) const = default;
};

}
