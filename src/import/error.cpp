/*
 * Builds import failures and words them for the user. One factory per kind fills just the fields
 * that kind needs, and `text` switches on the kind to read those same fields back, so a new kind
 * needs both a factory and a case.
 */
#include "import/error.hpp"

#include <fmt/format.h>

#include <array>

namespace import_ {

std::string_view display_name(ImportFormat format)
{
    static constexpr std::array<std::string_view, 4> NAMES { "OPML", "FreeMind", "XMind", "Markdown" };
    // Indexed by the enumerator's value, so the names must stay in the order of `ImportFormat`:
    // Markdown is 3 and reads the last one.
    return NAMES[std::size_t(format)];
}

ImportError ImportError::unreadable(base::SharedIoError error)
{
    ImportError e(Kind::Unreadable);
    e.m_io_error = std::move(error);
    return e;
}

ImportError ImportError::invalid(ImportFormat format, std::string message)
{
    ImportError e(Kind::Invalid);
    e.m_format = format;
    e.m_message = std::move(message);
    return e;
}

ImportError ImportError::no_topics()
{
    return ImportError(Kind::NoTopics);
}

ImportError ImportError::save_failed(mindmap::MapFileError error)
{
    ImportError e(Kind::SaveFailed);
    e.m_save_error = std::move(error);
    return e;
}

std::string ImportError::text() const
{
    switch (m_kind) {
    case Kind::Unreadable:
        // A null error leaves the parentheses empty instead of being dereferenced.
        return fmt::format("it couldn’t be read ({})", m_io_error ? m_io_error->text : std::string());
    case Kind::Invalid:
        return fmt::format("it isn’t a valid {} file: {}", display_name(m_format), m_message);
    case Kind::NoTopics:
        return "it has no topics to make a map from";
    case Kind::SaveFailed:
        return fmt::format("the map couldn’t be saved ({})", m_save_error ? m_save_error->message() : std::string());
    }
    return {};
}

}
