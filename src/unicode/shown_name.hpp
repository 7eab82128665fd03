#pragma once

#include <string>
#include <string_view>
#include <vector>

// A file or folder name is bytes: it may hold bytes that are not UTF-8, a bidi
// control that reorders what follows it, or a control (a line break, a tab) that would
// break a row or hide between two names that read alike. Every road that shows a name (lists, titles,
// notices, dialogs, suggested names) shows it through `shown_name`, and every road that
// makes a name from an edited one maps the edit back through the same pieces, so what
// the user left alone keeps its bytes.
namespace unicode {

// One character of a name as the disk holds it. A marked piece is a run of bytes that
// is not UTF-8 (one maximal ill-formed subpart), a bidi control or a control character:
// it shows as U+FFFD.
struct NamePiece {
    std::string_view bytes;
    bool marked { false };

    std::string_view shown() const;
};

// The pieces of `name`, one per character, in order; their bytes make up the name.
std::vector<NamePiece> name_pieces(std::string_view name);

// The name as it is shown: each marked piece as U+FFFD, the rest as it is.
std::string shown_name(std::string_view name);

}
