#pragma once

#include <optional>
#include <string>
#include <string_view>

// A three-way merge on lines in the manner of diff3, for a note changed both here
// and elsewhere since it was last read.
namespace merge {

// Merges the changes of `ours` and `theirs` against their common `base`: a region
// changed on one side only takes that side's lines, the same change on both sides is
// taken once, and different changes of one region are a conflict (nothing). Lines
// keep their line breaks, so the merged text is exactly the lines it is made of.
std::optional<std::string> three_way(std::string_view base, std::string_view ours, std::string_view theirs);

}
