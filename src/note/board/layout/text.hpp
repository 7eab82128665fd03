#pragma once

#include "base/color.hpp"
#include "text/fwd.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The board measures its texts through a shaper the program installs at start (the
// text engine); the model lives below the text engine, so it holds what the shaper
// made without knowing its type. Without one installed, texts get an estimate of
// fixed advances, which is what the headless tests lay out with.
namespace note::board::layout {

// A laid-out text: what the canvas draws (none from the estimate) and its measure.
struct LaidText {
    text::SharedParagraph paragraph;
    float width { 0 };
    float height { 0 };
    // The laid-out text, kept for tests and for the estimate.
    std::string content;
};
using TextRef = std::shared_ptr<LaidText const>;

enum class Family : std::uint8_t {
    Inter,
    Monospace,
    Icons,
};

// One text's look. A width of none keeps it on one line; otherwise it wraps at
// words, and anywhere when a word is wider than the line.
struct TextStyle {
    float size { 14 };
    std::uint16_t weight { 400 };
    float line_height { 1.4f };
    std::optional<float> width;
    Family family { Family::Inter };
    bool italic { false };
    bool basic_shaping { false };
};

// A piece of rich text with its own font and colour.
struct StyledPiece {
    std::string text;
    std::uint16_t weight { 400 };
    bool italic { false };
    Family family { Family::Inter };
    std::optional<float> size;
    std::optional<base::Color> color;
};

class TextShaper {
public:
    virtual ~TextShaper() = default;
    // Changes whenever the texts it makes would come out differently (fonts loaded).
    virtual std::uint32_t version() const = 0;
    virtual TextRef plain(std::string_view text, TextStyle const& style) = 0;
    virtual TextRef rich(std::span<StyledPiece const> pieces, TextStyle const& style) = 0;
    // The Checklist icon of the task-count chip: 12 px in the icon font.
    virtual TextRef checklist_icon() = 0;
};

// The shaper in use; the estimate until one is installed.
TextShaper& shaper();
void install_shaper(std::shared_ptr<TextShaper> shaper);

// The estimate: each character 0.55 em wide, lines broken at words by that advance.
std::shared_ptr<TextShaper> estimate_shaper();

}
