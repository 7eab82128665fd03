#pragma once

// The one writer of map files: compact JSON with one node per line, keys in a
// fixed order, and every key left out whose value the reader would assume
// anyway. Writing a map, reading it back and writing again gives the same bytes.

#include "mindmap/mindmap.hpp"

#include <cstdint>
#include <string>

namespace mindmap::writer {

// The file text of the map. Writing into memory cannot fail.
std::string serialize_map(Map const& map);

// A position as written: rounded half away from zero, then saturated to 32 bits
// (NaN gives 0).
std::int32_t saturate_position(float value);

}

namespace mindmap {
using writer::serialize_map;
}
