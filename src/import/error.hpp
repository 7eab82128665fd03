#pragma once

// The import formats and why an import fails. Every error text is worded to end
// the sentence "“{name}” couldn’t be made into a map, as {text}."

#include "base/io_error.hpp"
#include "mindmap/file.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace import_ {

enum class ImportFormat : std::uint8_t { Opml = 0, FreeMind = 1, XMind = 2, Markdown = 3 };

// "OPML", "FreeMind", "XMind", "Markdown": the name in "it isn’t a valid {} file".
std::string_view display_name(ImportFormat);

class ImportError {
public:
    enum class Kind : std::uint8_t { Unreadable, Invalid, NoTopics, SaveFailed };

    static ImportError unreadable(base::SharedIoError error);
    // `message` ends the sentence: "it has no <body>", "its zip archive is damaged".
    static ImportError invalid(ImportFormat format, std::string message);
    static ImportError no_topics();
    static ImportError save_failed(mindmap::MapFileError error);

    Kind kind() const { return m_kind; }
    ImportFormat format() const { return m_format; }
    // The reader's message of an `Invalid` error.
    std::string const& message() const { return m_message; }

    // "it couldn’t be read (…)", "it isn’t a valid OPML file: …",
    // "it has no topics to make a map from", "the map couldn’t be saved (…)".
    std::string text() const;

private:
    explicit ImportError(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    ImportFormat m_format { ImportFormat::Opml };
    std::string m_message;
    base::SharedIoError m_io_error;
    std::optional<mindmap::MapFileError> m_save_error;
};

}
