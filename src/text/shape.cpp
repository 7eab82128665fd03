#include "text/shaped.hpp"

#include "text/face.hpp"
#include "unicode/bidi.hpp"
#include "unicode/properties.hpp"
#include "unicode/segment.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>

namespace text {

namespace {

// The resolved style of a stretch of text.
struct Segment {
    std::uint32_t start { 0 };
    std::uint32_t end { 0 };
    std::uint32_t run { NO_RUN };
    FontDescriptor const* font { nullptr };
    float size { 0 };
    float line_height { 0 };
};

struct Piece {
    std::uint32_t start { 0 };
    std::uint32_t end { 0 };
    FontId font { 0 };
    // FLAG_SYNTHETIC_ITALIC and FLAG_SYNTHETIC_BOLD.
    std::uint32_t flags { 0 };
    hb_script_t script { HB_SCRIPT_COMMON };
    std::uint8_t level { 0 };
};

// A face without the style asked for is slanted, and one a weight step or more
// lighter than asked is emboldened, the run's own family's as a fallback's (bold in a
// semibold heading, where Inter has no bold), so that a run keeps one look across the
// fonts that draw it. A heavier face is the nearest there is and stays as it is.
std::uint32_t synthetic_flags(detail::Face const* chosen, FontDescriptor const& wanted)
{
    if (chosen == nullptr)
        return 0;
    constexpr int WEIGHT_STEP = 100;
    std::uint32_t flags = 0;
    if (wanted.style == Style::Italic && chosen->info.style != Style::Italic)
        flags |= FLAG_SYNTHETIC_ITALIC;
    if (!chosen->info.has_color && int(wanted.weight) - int(chosen->info.weight) >= WEIGHT_STEP)
        flags |= FLAG_SYNTHETIC_BOLD;
    return flags;
}

hb_buffer_t* shaping_buffer()
{
    struct Holder {
        hb_buffer_t* buffer { hb_buffer_create() };
        ~Holder() { hb_buffer_destroy(buffer); }
    };
    thread_local Holder holder;
    return holder.buffer;
}

bool is_ignorable(char32_t c)
{
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)
        || u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_EXTEND;
}

constexpr char32_t DOTTED_CIRCLE = 0x25CC;

bool covers(detail::Face const& face, std::string_view cluster)
{
    for (std::size_t offset = 0; offset < cluster.size();) {
        std::size_t start = offset;
        char32_t c = unicode::decode_utf8(cluster, offset);
        if (!face.has_glyph(c) && (start == 0 || !is_ignorable(c)))
            return false;
    }
    return true;
}

// The mark a control character shows as where controls are marked: a C0 control's or
// DEL's picture (NUL U+2400, DEL U+2421), U+FFFD for a C1 control; none for tabs, line
// breaks and every other character.
char32_t control_mark(char32_t c)
{
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r' ? 0 : 0x2400 + c;
    if (c == 0x7F)
        return 0x2421;
    return c >= 0x80 && c <= 0x9F ? unicode::REPLACEMENT_CHARACTER : 0;
}

// What a face draws for a character where controls are marked: the mark of a control,
// its picture when the face has it, else U+FFFD.
char32_t marked(detail::Face const& face, char32_t c)
{
    char32_t const mark = control_mark(c);
    if (mark == 0)
        return c;
    return face.has_glyph(mark) ? mark : unicode::REPLACEMENT_CHARACTER;
}

// Whether a text holds a control that shows a mark where controls are marked.
bool holds_marked_control(std::string_view text)
{
    for (std::size_t offset = 0; offset < text.size();) {
        if (control_mark(unicode::decode_utf8(text, offset)) != 0)
            return true;
    }
    return false;
}

// The face that draws a control's mark: the run's own or a fallback, with the control's
// picture, else with U+FFFD; the run's own (its missing-glyph box) when none has either.
FontId mark_face(FontId own, char32_t mark, FontDescriptor const& font)
{
    auto has = [](FontId id, char32_t c) {
        auto const* face = detail::face(id);
        return face != nullptr && face->has_glyph(c);
    };
    for (char32_t c : { mark, unicode::REPLACEMENT_CHARACTER }) {
        if (has(own, c))
            return own;
        if (FontId const other = detail::fallback(own, c, font.weight, font.style); has(other, c))
            return other;
    }
    return own;
}

// Embedding levels per byte of a logical line holding right-to-left text, and
// whether its base direction (from its first strong letter) is right to left.
std::vector<std::uint8_t> bidi_levels(std::string_view line, bool& base_rtl)
{
    std::vector<std::uint8_t> levels(line.size(), 0);
    std::u16string units = unicode::to_utf16(line);
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_openSized(static_cast<int32_t>(units.size()), 0, &status);
    if (U_FAILURE(status))
        return levels;
    ubidi_setPara(bidi, reinterpret_cast<UChar const*>(units.data()), static_cast<int32_t>(units.size()), UBIDI_DEFAULT_LTR, nullptr, &status);
    if (U_SUCCESS(status)) {
        base_rtl = ubidi_getParaLevel(bidi) % 2 == 1;
        std::size_t unit = 0;
        for (std::size_t offset = 0; offset < line.size();) {
            std::size_t start = offset;
            char32_t c = unicode::decode_utf8(line, offset);
            std::uint8_t level = ubidi_getLevelAt(bidi, static_cast<int32_t>(unit));
            std::fill(levels.begin() + static_cast<std::ptrdiff_t>(start), levels.begin() + static_cast<std::ptrdiff_t>(offset), level);
            unit += c >= 0x10000 ? 2 : 1;
        }
    }
    ubidi_close(bidi);
    return levels;
}

hb_script_t script_of(char32_t c)
{
    return hb_unicode_script(hb_unicode_funcs_get_default(), c);
}

bool is_real_script(hb_script_t script)
{
    return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN;
}

// Whether the face lacks a mark of `marks` that belongs to a script other than its
// letter's; a mark of no script of its own (an accent) may still compose with it.
bool lacks_foreign_mark(detail::Face const& face, std::string_view marks, hb_script_t letter)
{
    for (std::size_t offset = 0; offset < marks.size();) {
        char32_t const c = unicode::decode_utf8(marks, offset);
        hb_script_t const own = script_of(c);
        if (is_real_script(own) && own != letter && !face.has_glyph(c))
            return true;
    }
    return false;
}

// Shaping word by word through a cache: documents repeat their words, and a word
// shapes the same wherever it stands. Words are cut at spaces only, so ligatures,
// kerning and joining inside a word are kept.
struct CachedGlyph {
    hb_codepoint_t id;
    std::uint32_t cluster;
    hb_position_t x_advance;
    hb_position_t x_offset;
    hb_position_t y_offset;
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

class WordCache {
public:
    // Words longer than this are shaped every time: they rarely repeat.
    static constexpr std::size_t LONGEST_WORD = 48;
    // Beyond this many words the cache starts over.
    static constexpr std::size_t CAPACITY = 20000;

    // The word [from, to) of `line`. A word cut by a change of style is shaped with
    // the letters around it as context, so that Arabic keeps its joined forms
    // across the cut; such a word is not kept, as its neighbours shape it.
    // With `marks`, the controls of the word draw their marks.
    std::vector<CachedGlyph> const& shape(detail::Face const& face, FontId font, std::string_view line, std::uint32_t from,
        std::uint32_t to, bool rtl, hb_script_t script, bool marks)
    {
        std::string_view word = line.substr(from, to - from);
        marks = marks && holds_marked_control(word);
        bool cut = (from > 0 && line[from - 1] != ' ') || (to < line.size() && line[to] != ' ');
        if (cut)
            return shaped(face, line, from, to, rtl, script, marks);
        m_key.clear();
        m_key.append(reinterpret_cast<char const*>(&font), sizeof font);
        m_key.append(reinterpret_cast<char const*>(&script), sizeof script);
        // A word without controls to mark shapes alike either way and keeps one entry.
        m_key += marks ? (rtl ? 'R' : 'L') : (rtl ? 'r' : 'l');
        m_key.append(word);
        if (word.size() <= LONGEST_WORD) {
            if (auto found = m_words.find(std::string_view(m_key)); found != m_words.end())
                return found->second;
        }
        shaped(face, word, 0, static_cast<std::uint32_t>(word.size()), rtl, script, marks);
        if (word.size() > LONGEST_WORD)
            return m_scratch;
        if (m_words.size() >= CAPACITY)
            m_words.clear();
        return m_words.emplace(m_key, m_scratch).first->second;
    }

private:
    // Shapes [from, to) of `text`, the rest of it as context; clusters count from `from`.
    std::vector<CachedGlyph> const& shaped(detail::Face const& face, std::string_view text, std::uint32_t from, std::uint32_t to,
        bool rtl, hb_script_t script, bool marks)
    {
        hb_buffer_t* buffer = shaping_buffer();
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), from, static_cast<int>(to - from));
        if (marks) {
            // Put in place of the characters, so the clusters stay their byte offsets.
            unsigned added = 0;
            hb_glyph_info_t* characters = hb_buffer_get_glyph_infos(buffer, &added);
            for (unsigned i = 0; i < added; ++i)
                characters[i].codepoint = marked(face, characters[i].codepoint);
        }
        // Shaped without the text before it, a word begins the text: a mark that opens
        // it has no letter and is drawn on a dotted circle.
        if (from == 0)
            hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_BOT);
        hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, script);
        hb_buffer_set_language(buffer, hb_language_get_default());
        hb_shape(face.hb_font, buffer, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        m_scratch.clear();
        for (unsigned i = 0; i < count; ++i)
            m_scratch.push_back(
                { infos[i].codepoint, infos[i].cluster - from, positions[i].x_advance, positions[i].x_offset, positions[i].y_offset });
        return m_scratch;
    }

    std::unordered_map<std::string, std::vector<CachedGlyph>, StringHash, std::equal_to<>> m_words;
    std::string m_key;
    std::vector<CachedGlyph> m_scratch;
};

WordCache& word_cache()
{
    thread_local WordCache cache;
    return cache;
}

class LineShaper {
public:
    static constexpr float TAB_SPACES = 4;

    LineShaper(Paragraph::Shaped& shaped, ParagraphSettings const& settings, std::size_t line)
        : m_shaped(shaped)
        , m_settings(settings)
        , m_logical(shaped.lines[line])
        , m_text(std::string_view(shaped.text).substr(m_logical.offset, m_logical.length))
    {
    }

    void run()
    {
        m_logical.first_item = static_cast<std::uint32_t>(m_shaped.items.size());
        m_logical.first_cluster = static_cast<std::uint32_t>(m_shaped.clusters.size());
        if (!m_text.empty()) {
            if (unicode::may_hold_right_to_left(m_text)) {
                m_levels = bidi_levels(m_text, m_logical.base_rtl);
                m_logical.has_rtl = std::any_of(m_levels.begin(), m_levels.end(), [](std::uint8_t l) { return l % 2 == 1; });
            }
            m_boundaries = cluster_boundaries();
            for (auto const& segment : segments())
                shape_segment(segment);
            collect_clusters();
        }
        m_logical.item_count = static_cast<std::uint32_t>(m_shaped.items.size()) - m_logical.first_item;
        m_logical.cluster_count = static_cast<std::uint32_t>(m_shaped.clusters.size()) - m_logical.first_cluster;
    }

private:
    std::vector<std::size_t> cluster_boundaries() const
    {
        // Characters without a cluster-break property of their own stand alone, which
        // covers most text without the segmenter's cost.
        std::vector<std::size_t> result { 0 };
        for (std::size_t offset = 0; offset < m_text.size();) {
            char32_t c = unicode::decode_utf8(m_text, offset);
            bool alone = c < 0x300 ? c != '\r' : u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_OTHER;
            if (!alone)
                return unicode::grapheme_boundaries(m_text);
            result.push_back(offset);
        }
        return result;
    }

    std::vector<Segment> segments() const
    {
        std::vector<Segment> result;
        float default_height = m_settings.line_height.pixels(m_settings.size);
        std::size_t begin = m_logical.offset, end = m_logical.offset + m_logical.length;
        std::size_t at = begin;
        auto push = [&](std::size_t from, std::size_t to, std::uint32_t run) {
            if (from >= to)
                return;
            Segment segment { static_cast<std::uint32_t>(from - begin), static_cast<std::uint32_t>(to - begin), run,
                &m_settings.font, m_settings.size, default_height };
            if (run != NO_RUN) {
                auto const& style = m_shaped.runs[run].style;
                segment.font = &style.font;
                segment.size = style.size.value_or(m_settings.size);
                segment.line_height = style.line_height.value_or(default_height);
            }
            result.push_back(segment);
        };
        // Runs are ordered and apart once clipped, so a line's first run is found by search.
        auto const& runs = m_shaped.runs;
        auto first = std::partition_point(runs.begin(), runs.end(), [&](Run const& run) { return run.end <= begin; });
        for (auto i = static_cast<std::size_t>(first - runs.begin()); i < runs.size() && runs[i].start < end; ++i) {
            auto const& run = runs[i];
            std::size_t from = std::max(run.start, begin), to = std::min(run.end, end);
            if (from >= to)
                continue;
            push(at, from, NO_RUN);
            push(from, to, static_cast<std::uint32_t>(i));
            at = to;
        }
        push(at, end, NO_RUN);
        return result;
    }

    bool marks() const { return m_settings.controls == Controls::Marked; }

    std::uint8_t level_at(std::size_t offset) const { return m_levels.empty() ? 0 : m_levels[offset]; }

    // Cuts a segment where the face (by coverage), the script or the direction changes.
    std::vector<Piece> pieces(Segment const& segment) const
    {
        FontMatch match = font_system().match(*segment.font);
        auto const* primary = detail::face(match.font);
        std::vector<Piece> result;
        hb_script_t script = HB_SCRIPT_COMMON;
        // The face for a cluster: the run's own, else a fallback that has its first
        // character; for a marked control, the face of its mark.
        auto face_for = [&](std::string_view cluster, char32_t base) {
            if (char32_t const mark = marks() ? control_mark(base) : 0) {
                FontId const font = mark_face(match.font, mark, *segment.font);
                return std::pair { font, synthetic_flags(detail::face(font), *segment.font) };
            }
            // A mark that opens a cluster has no letter: it draws on a dotted circle,
            // from a face that has the circle and the mark.
            if (unicode::is_mark(base) && (primary == nullptr || !primary->has_glyph(DOTTED_CIRCLE) || !covers(*primary, cluster))) {
                FontId const circle = detail::fallback(match.font, DOTTED_CIRCLE, segment.font->weight, segment.font->style);
                auto const* face = detail::face(circle);
                if (face != nullptr && covers(*face, cluster))
                    return std::pair { circle, synthetic_flags(face, *segment.font) };
            }
            if (primary == nullptr || covers(*primary, cluster) || unicode::is_white_space(base) || base < 0x20)
                return std::pair { match.font, synthetic_flags(primary, *segment.font) };
            FontId font = detail::fallback(match.font, base, segment.font->weight, segment.font->style);
            return std::pair { font, synthetic_flags(detail::face(font), *segment.font) };
        };
        // A run may end inside a cluster; its part of the cluster is shaped on its own.
        auto next = std::upper_bound(m_boundaries.begin(), m_boundaries.end(), segment.start);
        for (std::size_t start = segment.start, end = 0; start < segment.end; start = end) {
            end = std::min<std::size_t>(next != m_boundaries.end() ? *next : m_text.size(), segment.end);
            std::string_view cluster = m_text.substr(start, end - start);
            std::size_t cursor = 0;
            char32_t base = unicode::decode_utf8(cluster, cursor);
            auto [font, flags] = face_for(cluster, base);
            // Marks that follow a space, or a letter of another script whose face lacks
            // them, have no letter to sit on: they are shaped apart, from a face that
            // has them, and draw on a dotted circle as a mark that opens a text does.
            if (cursor < cluster.size()) {
                auto const* chosen = detail::face(font);
                if (unicode::is_white_space(base) || base < 0x20 || (chosen != nullptr && lacks_foreign_mark(*chosen, cluster.substr(cursor), script_of(base)))) {
                    end = start + cursor;
                    cluster = cluster.substr(0, cursor);
                    std::tie(font, flags) = face_for(cluster, base);
                }
            }
            if (next != m_boundaries.end() && *next <= end)
                ++next;
            hb_script_t own = script_of(base);
            if (is_real_script(own))
                script = own;
            std::uint8_t level = level_at(start);
            if (!result.empty() && result.back().font == font && result.back().level == level
                && (result.back().script == script || !is_real_script(own) || !is_real_script(result.back().script))) {
                result.back().end = static_cast<std::uint32_t>(end);
                if (!is_real_script(result.back().script))
                    result.back().script = script;
                continue;
            }
            result.push_back({ static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end), font, flags, script, level });
        }
        return result;
    }

    void shape_segment(Segment const& segment)
    {
        for (auto const& piece : pieces(segment))
            shape_piece(segment, piece);
    }

    void shape_piece(Segment const& segment, Piece const& piece)
    {
        auto const* face = detail::face(piece.font);
        if (face == nullptr)
            return;
        float scale = segment.size / static_cast<float>(face->info.units_per_em);
        float em = 1.0f / static_cast<float>(face->info.units_per_em);
        Item item;
        item.start = piece.start;
        item.end = piece.end;
        item.first_glyph = static_cast<std::uint32_t>(m_shaped.glyphs.size());
        item.ascent = face->ascender * scale;
        item.descent = face->descender * scale;
        item.line_height = segment.line_height;
        item.level = piece.level;
        ShapedGlyph model;
        model.font = piece.font;
        model.size = segment.size;
        model.flags = piece.flags;
        model.run = segment.run;
        model.weight = segment.font->weight;

        if (m_settings.shaping == Shaping::Basic) {
            for (std::size_t offset = piece.start; offset < piece.end;) {
                std::size_t start = offset;
                char32_t c = unicode::decode_utf8(m_text, offset);
                if (marks())
                    c = marked(*face, c);
                hb_codepoint_t glyph = 0;
                hb_font_get_nominal_glyph(face->hb_font, c, &glyph);
                ShapedGlyph out = model;
                out.id = static_cast<std::uint16_t>(glyph);
                out.advance = static_cast<float>(hb_font_get_glyph_h_advance(face->hb_font, glyph)) * scale;
                out.start = static_cast<std::uint32_t>(start);
                out.end = static_cast<std::uint32_t>(std::min<std::size_t>(offset, piece.end));
                m_shaped.glyphs.push_back(out);
            }
        } else {
            bool rtl = piece.level % 2 == 1;
            hb_script_t script = is_real_script(piece.script) ? piece.script : HB_SCRIPT_LATIN;
            // Words and the spaces between them, in logical order; drawn right to left
            // they are taken from the last.
            std::vector<std::pair<std::uint32_t, std::uint32_t>> words;
            for (std::uint32_t at = piece.start; at < piece.end;) {
                bool space = m_text[at] == ' ';
                std::uint32_t end = at + 1;
                while (end < piece.end && (m_text[end] == ' ') == space)
                    ++end;
                words.emplace_back(at, end);
                at = end;
            }
            if (rtl)
                std::reverse(words.begin(), words.end());
            for (auto [from, to] : words) {
                auto const& glyphs = word_cache().shape(*face, piece.font, m_text, from, to, rtl, script, marks());
                for (auto const& cached : glyphs) {
                    ShapedGlyph out = model;
                    out.id = static_cast<std::uint16_t>(cached.id);
                    out.advance = static_cast<float>(cached.x_advance) * scale;
                    out.x_offset = static_cast<float>(cached.x_offset) * em;
                    out.y_offset = static_cast<float>(cached.y_offset) * em;
                    out.start = from + cached.cluster;
                    m_shaped.glyphs.push_back(out);
                }
            }
            std::vector<std::uint32_t> starts;
            starts.reserve(m_shaped.glyphs.size() - item.first_glyph);
            for (std::size_t g = item.first_glyph; g < m_shaped.glyphs.size(); ++g)
                starts.push_back(m_shaped.glyphs[g].start);
            std::sort(starts.begin(), starts.end());
            starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
            for (std::size_t g = item.first_glyph; g < m_shaped.glyphs.size(); ++g) {
                auto next = std::upper_bound(starts.begin(), starts.end(), m_shaped.glyphs[g].start);
                m_shaped.glyphs[g].end = next != starts.end() ? *next : piece.end;
            }
        }
        hide_controls(*face, item.first_glyph, scale);
        item.glyph_count = static_cast<std::uint32_t>(m_shaped.glyphs.size()) - item.first_glyph;
        m_shaped.items.push_back(item);
    }

    // Control characters (C0, DEL and C1) draw nothing, but those marked: a tab is as
    // wide as four spaces (code keeps its indentation), every other one has no width.
    // None shows a missing glyph.
    void hide_controls(detail::Face const& face, std::size_t first, float scale)
    {
        hb_codepoint_t space = 0;
        hb_font_get_nominal_glyph(face.hb_font, ' ', &space);
        float space_advance = static_cast<float>(hb_font_get_glyph_h_advance(face.hb_font, space)) * scale;
        for (std::size_t g = first; g < m_shaped.glyphs.size(); ++g) {
            auto& glyph = m_shaped.glyphs[g];
            // Of the controls only C1 (U+0080 to U+009F) takes two bytes, all led by 0xC2.
            auto lead = static_cast<unsigned char>(m_text[glyph.start]);
            std::size_t at = glyph.start;
            if (lead >= 0x20 && lead != 0x7F && lead != 0xC2)
                continue;
            char32_t const c = unicode::decode_utf8(m_text, at);
            if (!unicode::is_control(c) || (marks() && control_mark(c) != 0))
                continue;
            glyph.id = static_cast<std::uint16_t>(space);
            glyph.advance = lead == '\t' ? space_advance * TAB_SPACES : 0;
            glyph.x_offset = 0;
            glyph.y_offset = 0;
        }
    }

    void collect_clusters()
    {
        std::vector<Cluster> clusters;
        for (std::uint32_t i = m_logical.first_item; i < m_shaped.items.size(); ++i) {
            auto const& item = m_shaped.items[i];
            for (std::uint32_t g = item.first_glyph; g < item.first_glyph + item.glyph_count; ++g) {
                auto const& glyph = m_shaped.glyphs[g];
                clusters.push_back({ glyph.start, glyph.end, glyph.advance, false, false });
            }
        }
        std::stable_sort(clusters.begin(), clusters.end(), [](Cluster const& a, Cluster const& b) { return a.start < b.start; });
        std::vector<Cluster> merged;
        for (auto const& cluster : clusters) {
            if (!merged.empty() && merged.back().start == cluster.start) {
                merged.back().advance += cluster.advance;
                merged.back().end = std::max(merged.back().end, cluster.end);
                continue;
            }
            merged.push_back(cluster);
        }
        std::vector<unicode::LineBreak> breaks = unicode::line_breaks(m_text);
        std::size_t next_break = 0;
        for (auto& cluster : merged) {
            std::size_t cursor = cluster.start;
            cluster.is_space = unicode::is_white_space(unicode::decode_utf8(m_text, cursor));
            while (next_break < breaks.size() && breaks[next_break].offset < cluster.start)
                ++next_break;
            cluster.is_word_break = next_break < breaks.size() && breaks[next_break].offset == cluster.start;
        }
        m_shaped.clusters.insert(m_shaped.clusters.end(), merged.begin(), merged.end());
    }

    Paragraph::Shaped& m_shaped;
    ParagraphSettings const& m_settings;
    LogicalLine& m_logical;
    std::string_view m_text;
    std::vector<std::uint8_t> m_levels;
    std::vector<std::size_t> m_boundaries;
};

}

void shape(Paragraph::Shaped& shaped, ParagraphSettings const& settings)
{
    shaped.line_starts.clear();
    shaped.lines.clear();
    std::string_view text = shaped.text;
    std::size_t start = 0;
    while (true) {
        shaped.line_starts.push_back(start);
        std::size_t newline = text.find('\n', start);
        std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        shaped.lines.push_back({ start, end - start });
        if (newline == std::string_view::npos)
            break;
        start = newline + 1;
    }
    for (std::size_t i = 0; i < shaped.lines.size(); ++i)
        LineShaper(shaped, settings, i).run();

    FontMatch match = font_system().match(settings.font);
    if (auto const* face = detail::face(match.font)) {
        float scale = settings.size / static_cast<float>(face->info.units_per_em);
        shaped.ascent = face->ascender * scale;
        shaped.descent = face->descender * scale;
    }
    shaped.line_height = settings.line_height.pixels(settings.size);
}

}
