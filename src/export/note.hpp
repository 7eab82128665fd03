#pragma once

// A note as one self-contained HTML page: a fixed template, a style sheet from
// the colour theme, and the Markdown rendered with its code coloured, its local
// images embedded as data URLs, its wiki links pointing at the note files they
// name, and every other link kept only when its scheme is harmless.

#include "theme/theme.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace export_::note {

// An image file larger than this is not embedded, as the page would not load it
// either.
inline constexpr std::uint64_t MAX_EMBEDDED_IMAGE = 512ull * 1024 * 1024;

struct NoteExport {
    std::string text; // the Markdown, front matter included
    std::string title;
    std::filesystem::path folder; // relative image paths are resolved against it
    // Each wiki-link target as written, to the note file it resolves to.
    std::unordered_map<std::string, std::filesystem::path> note_paths;
    theme::ThemeId theme { 0 };
};

std::string note_to_html(NoteExport const& note);

// Whether a link destination may stay a link: without a scheme, or with http,
// https, file or mailto in any case, once white space and control characters are
// removed.
bool is_allowed_link(std::string_view destination);

}
