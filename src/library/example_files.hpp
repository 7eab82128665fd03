#pragma once

#include "library/file_job.hpp"
#include "mindmap/mindmap.hpp"

#include <optional>
#include <string>

// The example documents of a new notebook: the Getting Started note and map, written
// only into a folder that holds nothing a user would see.
namespace library {

// The note's path, or none when the folder was in use and nothing was written.
using ExamplesResult = base::Result<std::optional<Path>, MapFileError>;

struct ExamplesAdded {
    ExamplesResult result;
    Path notebook; // as the task was given it
};

// The note is written before the map; a failed map save leaves the note in place.
ExamplesResult write_examples(Path const& folder, mindmap::Map const& example_map, std::string_view example_note, std::string_view example_title);

kit::core::Task<ExamplesAdded> save_into_folder(Path notebook, Path folder, mindmap::Map example_map, std::string example_note, std::string example_title);

}
