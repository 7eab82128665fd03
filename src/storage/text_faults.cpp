#include "storage/text_faults.hpp"

namespace storage {

std::optional<std::string> why_not_text(std::string_view bytes)
{
    if (bytes.empty())
        return "is empty";
    // A file cut short by a crash is often filled with zeros.
    if (bytes.find('\0') != std::string_view::npos)
        return "holds NUL bytes, not text";
    return std::nullopt;
}

}
