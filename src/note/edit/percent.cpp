#include "note/edit/percent.hpp"

#include "unicode/percent.hpp"

namespace note::edit {

std::string percent_decode(std::string_view text)
{
    // A link that does not decode is still a name the user wrote, so it is kept.
    return unicode::percent_decode(text, unicode::PercentSign::Rejected).value_or(std::string(text));
}

}
