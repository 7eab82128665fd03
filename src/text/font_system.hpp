#pragma once

#include "base/result.hpp"
#include "text/font.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace text {

enum class FontError : std::uint8_t {
    Unreadable,
};
std::string_view message(FontError);

// What the registry knows of one face. `bytes` is a complete sfnt font (TrueType or
// OpenType) of this one face, whatever form it was registered in (WOFF, WOFF2, a
// collection), and lives as long as the process.
struct FaceInfo {
    std::string family;
    std::uint16_t weight { WEIGHT_NORMAL };
    Stretch stretch { Stretch::Normal };
    Style style { Style::Normal };
    std::span<std::byte const> bytes;
    std::uint16_t units_per_em { 1000 };
    // Registered by the program rather than found on the system.
    bool is_registered { false };
    // Its glyphs are colour images (emoji): drawn from the engine's own rasters, as
    // they have no outline to fill with the text colour.
    bool has_color { false };
};

// The process-wide font registry. Faces are immutable and never removed, so a
// FontId stays valid everywhere. Every member is safe from any thread: adding takes
// the registry's lock exclusively for a moment; matching, metrics and glyph work
// share it, so no export stalls screen layout.
class FontSystem {
public:
    // Every face of a font held in memory (TrueType, OpenType, a collection, WOFF or
    // WOFF2), registered in file order. Registered families shadow system families
    // of the same name.
    base::Result<std::vector<FontId>, FontError> add_font(std::span<std::byte const>);
    base::Result<std::vector<FontId>, FontError> add_font(std::string_view bytes);

    // Changes whenever fonts are added.
    std::uint32_t version() const;

    // The nearest face of the family: nearest weight (a weight above the family's
    // heaviest face takes the heaviest below it), then style; italic without an italic
    // face gives the upright face and synthetic italic.
    FontMatch match(FontDescriptor const&);

    std::optional<FaceInfo> face(FontId) const;

    FontSystem(FontSystem const&) = delete;
    FontSystem& operator=(FontSystem const&) = delete;

private:
    FontSystem() = default;
    friend FontSystem& font_system();
};

FontSystem& font_system();

// The fonts built into the program, in the order they are registered: the icon font
// "lucide", "Literata" Regular, Italic, SemiBold and SemiBold Italic (each split into
// faces per script), and "Inter" Regular, Medium and SemiBold.
struct EmbeddedFont {
    std::string_view name;
    std::span<std::byte const> bytes;
};
std::span<EmbeddedFont const> embedded_fonts();

// Registers every embedded font once; later calls do nothing. Gives false when a
// font could not be read (a broken build).
bool register_embedded_fonts();

}
