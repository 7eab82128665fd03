#pragma once

#include "note/doc.hpp"

#include <utility>
#include <vector>

// Tab, Shift+Tab, moving and duplicating: on the lines of a code or raw block
// when the selection lies in one, else on whole blocks, a folded section moving
// and copied as one unit. Each returns the selection after it.
namespace note::edit {

// The whole lines of a block text a selection inside it covers: a selection
// ending just after a line feed leaves the next line out.
std::pair<std::uint64_t, std::uint64_t> line_range(std::string_view text, doc::DocSelection selection);

doc::DocSelection indent(doc::DocModel& model, doc::DocSelection selection, bool outdent);
// `hidden` is the fold mask of the blocks before the change.
doc::DocSelection move_lines(doc::DocModel& model, doc::DocSelection selection, bool up, std::vector<bool> const& hidden);
doc::DocSelection duplicate(doc::DocModel& model, doc::DocSelection selection, std::vector<bool> const& hidden);

}
