#pragma once

#include "kit/fwd.hpp"
#include "kit/core/editor.hpp"
#include "kit/core/geometry.hpp"
#include "kit/core/highlighter.hpp"
#include "kit/theme.hpp"
#include "text/font.hpp"
#include "text/paragraph.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kit::widget::text_editor {

// What a highlight looks like; what is unset keeps the editor's own.
struct Format {
    std::optional<Color> color {};
    std::optional<text::FontDescriptor> font {};
};
using FormatFn = std::function<Format(std::uint8_t style, Theme const&)>;

// How the lines are shaped: a change relays every line out.
struct Look {
    std::optional<float> width {};
    float size { 16 };
    text::LineHeight line_height {};
    text::FontDescriptor font {};
    std::uint32_t font_version { 0 };
    text::Controls controls { text::Controls::Hidden };

    bool operator==(Look const&) const = default;
};

// A text editor's layout of its content, kept with the content: one paragraph per
// line, laid out again only when the content says the line changed, and the top of
// every line. It keeps the highlighter too, which is told where edits begin.
class LineLayouts final : public core::editor::LineCache {
public:
    void lines_changed(std::size_t first, std::size_t removed, std::size_t added) override;
    std::optional<core::editor::Position> vertical(core::editor::Motion, core::editor::Position from, std::optional<float>& goal_x,
        std::span<std::string const> lines) override;

    // Takes the look and the lines' heights: shaped lines their own, the others as
    // many lines as their length fills (shaping a long text whole would stall opening
    // it); gives the height of all lines.
    float lay_out(core::editor::Content const&, Look const&);
    // Shapes the lines in [first, last] not shaped yet; the lines below move when a
    // height turns out other than thought.
    void shape_lines(core::editor::Content const&, std::size_t first, std::size_t last);
    // Highlights from the highlighter's current line to `last` and shapes again the
    // lines in [first, last] whose highlights changed.
    void highlight(core::editor::Content const&, std::size_t first, std::size_t last, Theme const&, FormatFn const&);

    void set_highlighter(std::unique_ptr<core::editor::Highlighter>, std::uint64_t settings);
    core::editor::Highlighter* highlighter() const { return m_highlighter.get(); }
    // Tells a kept highlighter of new settings; false when there is none.
    bool update_settings(std::uint64_t settings);

    std::size_t line_count() const { return m_lines.size(); }
    // False after a change of the content until the next `lay_out`.
    bool is_laid_out() const { return m_has_look && m_tops_valid == m_lines.size(); }
    // Shaped lines only (`shape_lines` first).
    text::Paragraph const& paragraph(std::size_t line) const { return *m_lines[line].paragraph; }
    text::SharedParagraph const& shared_paragraph(std::size_t line) const { return m_lines[line].paragraph; }
    float top(std::size_t line) const { return m_tops[line]; }
    float widest() const;
    // The line at a height (clamped to the lines).
    std::size_t line_at(float y) const;
    // The position nearest to a point in the layout's own coordinates.
    core::editor::Position hit(core::editor::Content const&, Point);
    // How much a page move covers: the height last shown.
    void set_page_height(float h) { m_page_height = h; }

private:
    struct Line {
        // None until the line is shown or hit: then `height` was a guess.
        text::SharedParagraph paragraph {};
        float height { 0 };
        std::vector<core::editor::Highlight> highlights {};
        // Shaped with its highlights (or has none to shape with).
        bool is_styled { true };
    };

    text::SharedParagraph shape(std::string_view line, std::vector<core::editor::Highlight> const&, Format const* formats) const;
    float guessed_height(std::string_view line) const;
    // Shapes line `i` when it is not; false when it was.
    bool shape_line(std::size_t i, std::string_view text);
    void settle_tops();

    std::vector<Line> m_lines;
    // One more entry than lines: the bottom of the last.
    std::vector<float> m_tops { 0 };
    std::size_t m_tops_valid { 0 };
    Look m_look {};
    bool m_has_look { false };
    std::optional<Theme> m_theme {};
    std::unique_ptr<core::editor::Highlighter> m_highlighter;
    std::uint64_t m_settings { 0 };
    float m_page_height { 400 };
};

}
