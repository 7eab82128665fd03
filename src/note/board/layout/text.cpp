/*
 * Supplies text sizes through one replaceable shaper, starting with an estimate that needs no
 * fonts. The estimate multiplies character counts by a fixed advance, and its results carry a null
 * first member where a real layout could go.
 */
#include "note/board/layout/text.hpp"

#include "unicode/utf8.hpp"

#include <cmath>

namespace note::board::layout {

namespace {

constexpr float ADVANCE_EM = 0.55f;
// Stands for "no fonts": no text engine version equals it.
constexpr std::uint32_t ESTIMATE_VERSION = 0xFFFFFFFF;

class Estimate final : public TextShaper {
public:
    std::uint32_t version() const override { return ESTIMATE_VERSION; }

    TextRef plain(std::string_view text, TextStyle const& style) override { return measure(text, style.size, style); }

    // Pieces are joined without separators and measured in the common style; their own styles do
    // not affect the size.
    TextRef rich(std::span<StyledPiece const> pieces, TextStyle const& style) override
    {
        std::string text;
        for (auto const& piece : pieces)
            text += piece.text;
        return measure(text, style.size, style);
    }

    TextRef checklist_icon() override
    {
        TextStyle style;
        style.size = 12;
        style.line_height = 1;
        return std::make_shared<LaidText const>(LaidText { nullptr, 12, 12, {} });
    }

private:
    // Each line break starts a new line, so empty text is still one line high and a trailing break
    // adds another. At size 14 a character takes 7.7 px: 40 characters make 308 px, which in a
    // width of 232 counts as two lines, 232 px wide.
    static TextRef measure(std::string_view text, float size, TextStyle const& style)
    {
        float const advance = ADVANCE_EM * size;
        float widest = 0;
        std::size_t lines = 0;
        std::size_t start = 0;
        while (true) {
            std::size_t const end = std::min(text.find('\n', start), text.size());
            float const width = static_cast<float>(unicode::char_count(text.substr(start, end - start))) * advance;
            if (style.width && *style.width > 0 && width > *style.width) {
                lines += static_cast<std::size_t>(std::ceil(width / *style.width));
                widest = std::max(widest, *style.width);
            } else {
                lines += 1;
                widest = std::max(widest, width);
            }
            if (end >= text.size())
                break;
            start = end + 1;
        }
        return std::make_shared<LaidText const>(LaidText { nullptr, widest, static_cast<float>(lines) * size * style.line_height, std::string(text) });
    }
};

std::shared_ptr<TextShaper>& installed()
{
    // Created on first use, so measuring works before anything is installed.
    static std::shared_ptr<TextShaper> shaper = estimate_shaper();
    return shaper;
}

}

std::shared_ptr<TextShaper> estimate_shaper() { return std::make_shared<Estimate>(); }

// Do not keep the reference across install_shaper, which may destroy the shaper behind it.
TextShaper& shaper() { return *installed(); }

// Null brings the estimate back, so the pointer shaper() dereferences is never empty.
void install_shaper(std::shared_ptr<TextShaper> shaper) { installed() = shaper ? std::move(shaper) : estimate_shaper(); }

}
