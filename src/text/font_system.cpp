/*
 * Keeps one process-wide table of font faces, addressed by ids counted from 1, and answers which
 * face suits a description or a character. Added fonts go through FreeType, which splits them into
 * plain single-face fonts, and then through HarfBuzz, which gives each its shaping objects.
 * Matching tries registered families, then a cache, then fontconfig, whose chosen files join the
 * same table when first needed. Faces and their bytes are only added, so pointers and spans handed
 * out outlive the locks. Where both are taken, m_mutex comes before m_ft_mutex; the fontconfig
 * calls that lead back into the table run with neither held.
 */
#include "text/font_system.hpp"

#include "text/embedded_data.hpp"
#include "text/face.hpp"
#include "unicode/case.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <fstream>
#include <ft2build.h>
#include <hb-ot.h>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

namespace text {

std::string_view message(FontError error)
{
    switch (error) {
    case FontError::Unreadable:
        return "the font data cannot be read";
    }
    // Reached only by a value outside the enumerators; with no default case the compiler can point
    // out an enumerator the switch lacks.
    return "the font data cannot be read";
}

namespace {

using Bytes = std::vector<std::byte>;

// Numbers in an sfnt file are big-endian. Reading byte by byte works at any alignment and on any
// host: 00 01 00 00 gives 0x00010000. The caller must have four bytes to give.
std::uint32_t read_u32(std::byte const* p)
{
    return (std::to_integer<std::uint32_t>(p[0]) << 24) | (std::to_integer<std::uint32_t>(p[1]) << 16)
        | (std::to_integer<std::uint32_t>(p[2]) << 8) | std::to_integer<std::uint32_t>(p[3]);
}

// High byte first, the order read_u32 expects.
void write_u16(Bytes& out, std::uint16_t value)
{
    out.push_back(std::byte(value >> 8));
    out.push_back(std::byte(value & 0xFF));
}

void write_u32(Bytes& out, std::uint32_t value)
{
    write_u16(out, static_cast<std::uint16_t>(value >> 16));
    write_u16(out, static_cast<std::uint16_t>(value & 0xFFFF));
}

// The sfnt table checksum: the sum of the big-endian words, wrapping at 32 bits. A length of 6
// gives two words, the second made of the last two bytes and two zeros, so the sum equals that of
// the padded table.
std::uint32_t table_checksum(std::byte const* data, std::size_t length)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; i += 4) {
        std::byte word[4] {};
        std::memcpy(word, data + i, std::min<std::size_t>(4, length - i));
        sum += read_u32(word);
    }
    return sum;
}

// A WOFF or WOFF2 font rebuilt as the plain sfnt that HarfBuzz and the screen's
// font loader read, from the tables FreeType decoded.
std::optional<Bytes> to_sfnt(FT_Face face)
{
    FT_ULong count = 0;
    // Without a tag to fill, FreeType puts the number of tables in count instead of a length.
    if (FT_Sfnt_Table_Info(face, 0, nullptr, &count) != 0 || count == 0)
        return std::nullopt;
    struct Table {
        FT_ULong tag;
        Bytes data;
    };
    std::vector<Table> tables;
    bool is_cff = false;
    for (FT_UInt i = 0; i < count; ++i) {
        FT_ULong tag = 0, length = 0;
        if (FT_Sfnt_Table_Info(face, i, &tag, &length) != 0)
            return std::nullopt;
        // The buffer has exactly the table's length. An empty table skips the load, since a length
        // of zero asks FreeType for the size rather than for data.
        Bytes data(length);
        if (length > 0 && FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(data.data()), &length) != 0)
            return std::nullopt;
        // One CFF table of either kind is enough to change the signature written below.
        is_cff = is_cff || tag == FT_MAKE_TAG('C', 'F', 'F', ' ') || tag == FT_MAKE_TAG('C', 'F', 'F', '2');
        tables.push_back({ tag, std::move(data) });
    }
    // The directory must be in tag order, because readers may search it by halving.
    std::sort(tables.begin(), tables.end(), [](Table const& a, Table const& b) { return a.tag < b.tag; });
    auto n = static_cast<std::uint16_t>(tables.size());
    // The header's search fields come from the largest power of two not above n. Ten tables give
    // power 8 and log 3, so the fields are 128, 3 and 160 - 128 = 32.
    std::uint16_t power = 1, log = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log;
    }
    Bytes out;
    // The signature tells readers whether the outlines are in a CFF table or in TrueType ones.
    write_u32(out, is_cff ? 0x4F54544F : 0x00010000);
    write_u16(out, n);
    write_u16(out, static_cast<std::uint16_t>(power * 16));
    write_u16(out, log);
    write_u16(out, static_cast<std::uint16_t>(n * 16 - power * 16));
    // Table data starts after the 12-byte header and one 16-byte entry per table: at 172 for ten
    // tables.
    std::size_t offset = 12 + 16 * tables.size();
    for (auto const& table : tables) {
        write_u32(out, static_cast<std::uint32_t>(table.tag));
        write_u32(out, table_checksum(table.data.data(), table.data.size()));
        write_u32(out, static_cast<std::uint32_t>(offset));
        write_u32(out, static_cast<std::uint32_t>(table.data.size()));
        // The entry holds the true length, but the next offset counts the padding: a table of 54
        // bytes moves it by 56.
        offset += (table.data.size() + 3) & ~std::size_t(3);
    }
    // The same order and the same rounding as in the directory loop, or the offsets written there
    // would point elsewhere. The resize fills the gaps with zeros, as the checksum assumed.
    for (auto const& table : tables) {
        out.insert(out.end(), table.data.begin(), table.data.end());
        out.resize((out.size() + 3) & ~std::size_t(3));
    }
    return out;
}

// One name of the face as UTF-8. A Microsoft name in the wanted language is returned as soon as it
// is met; the first Macintosh Roman one is held back for when there is none. Empty when the face
// has neither.
std::string sfnt_name(FT_Face face, FT_UShort wanted)
{
    std::string mac;
    FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != wanted)
            continue;
        // The mask drops the region from the language id, so 0x0409 and 0x0809 both pass.
        if (name.platform_id == TT_PLATFORM_MICROSOFT && (name.language_id & 0x3FF) == 0x009) {
            std::u16string units;
            // The name is big-endian UTF-16. Testing j + 1 leaves out an odd last byte instead of
            // reading past the end.
            for (FT_UInt j = 0; j + 1 < name.string_len; j += 2)
                units += static_cast<char16_t>((name.string[j] << 8) | name.string[j + 1]);
            return unicode::from_utf16_lossy(units);
        }
        if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN && mac.empty())
            mac = unicode::from_utf8_lossy(std::string_view(reinterpret_cast<char const*>(name.string), name.string_len));
    }
    return mac;
}

// Brings the spellings of a weight to one form: "Semi-Bold" and "semi bold" both become
// "semibold", as the word table writes it.
std::string squeeze(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '-')
            out += c;
    return unicode::to_ascii_lower(out);
}

// A face without a typographic family name often names its weight in the family
// ("Literata SemiBold"); the weight is its own field here, so the family loses it.
std::string family_without_weight(std::string family, std::uint16_t weight)
{
    // Keyed by the hundreds of the weight. 400 has no entry, so a family of regular weight keeps
    // its whole name.
    static std::map<std::uint16_t, std::vector<std::string_view>> const words {
        { 100, { "thin", "hairline" } },
        { 200, { "extralight", "ultralight" } },
        { 300, { "light" } },
        { 500, { "medium" } },
        { 600, { "semibold", "demibold" } },
        { 700, { "bold" } },
        { 800, { "extrabold", "ultrabold" } },
        { 900, { "black", "heavy" } },
    };
    // Rounds to the nearest hundred: 649 looks up 600 and 650 looks up 700.
    auto found = words.find(static_cast<std::uint16_t>((weight + 50) / 100 * 100));
    if (found == words.end())
        return family;
    // A name of one word is kept even if it is a weight word, so the family cannot become empty
    // this way.
    auto space = family.rfind(' ');
    if (space == std::string::npos)
        return family;
    std::string last = squeeze(std::string_view(family).substr(space + 1));
    // "Semi Bold" splits over two words.
    auto space2 = space > 0 ? family.rfind(' ', space - 1) : std::string::npos;
    // For weight 600, "Literata SemiBold" matches on its last word. "Literata Semi Bold" ends in
    // "bold", which is no word for 600, and matches on its last two words; both leave "Literata".
    for (auto word : found->second) {
        if (last == word)
            return family.substr(0, space);
        if (space2 != std::string::npos && squeeze(std::string_view(family).substr(space2 + 1)) == word)
            return family.substr(0, space2);
    }
    return family;
}

// What describe reads from an open FreeType face, copied so that it outlives the face. The
// defaults stand where the font has no usable OS/2 table.
struct FaceDescription {
    std::string family;
    std::uint16_t weight { WEIGHT_NORMAL };
    Stretch stretch { Stretch::Normal };
    Style style { Style::Normal };
    std::uint16_t units_per_em { 1000 };
};

// The weight must be settled before the family, because the family is trimmed by the word for that
// weight.
FaceDescription describe(FT_Face face)
{
    FaceDescription result;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Version 0xFFFF is FreeType's mark for a font that has no OS/2 table.
    if (os2 != nullptr && os2->version != 0xFFFF) {
        // Fonts may carry values out of range. Clamping keeps the weight within what weight_rank's
        // penalties allow for and makes the width one of Stretch's enumerators: a width of 0
        // becomes UltraCondensed.
        result.weight = static_cast<std::uint16_t>(std::clamp<int>(os2->usWeightClass, 1, 1000));
        result.stretch = static_cast<Stretch>(std::clamp<int>(os2->usWidthClass, 1, 9));
    }
    // A face that calls itself its family's bold is bold, whatever lighter class it
    // gives (some Korean bolds say 600), as fontconfig takes it when it picks the
    // face; else a bold run would embolden it once more.
    if (face->style_flags & FT_STYLE_FLAG_BOLD)
        result.weight = std::max(result.weight, WEIGHT_BOLD);
    // Bits 0 and 9 of fsSelection are italic and oblique, so an oblique face counts as italic and
    // is not slanted again.
    bool italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 || (os2 != nullptr && os2->version != 0xFFFF && (os2->fsSelection & 0x201) != 0);
    result.style = italic ? Style::Italic : Style::Normal;
    // The typographic family is shared by all weights and is taken as it stands. Only the older
    // family name, or failing that FreeType's own, has a weight word removed.
    std::string typographic = sfnt_name(face, TT_NAME_ID_TYPOGRAPHIC_FAMILY);
    if (!typographic.empty()) {
        result.family = typographic;
    } else {
        std::string family = sfnt_name(face, TT_NAME_ID_FONT_FAMILY);
        if (family.empty() && face->family_name != nullptr)
            family = face->family_name;
        result.family = family_without_weight(family, result.weight);
    }
    result.units_per_em = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    return result;
}

// Only a plain sfnt of one face is kept as it is: the screen's font loader reads
// neither WOFF nor a chosen face of a collection.
bool needs_rebuild(std::span<std::byte const> bytes)
{
    // Too short to hold a signature; FreeType decides whether it is a font.
    if (bytes.size() < 4)
        return false;
    std::uint32_t tag = read_u32(bytes.data());
    // Only the leading tag is looked at, so a collection is rebuilt even if it holds a single
    // face.
    return tag == 0x774F4646 || tag == 0x774F4632 || tag == 0x74746366;
}

// The key of m_matches: a lower-case family and the rest of the descriptor. The defaulted
// comparison supplies the order std::map needs.
struct FamilyKey {
    std::string family;
    std::uint16_t weight;
    Stretch stretch;
    Style style;
    auto operator<=>(FamilyKey const&) const = default;
};

// CSS's rule for the nearest weight: from 400 to 500 look up to 500 first, above 500
// look up, below 400 look down; then the other way.
int weight_rank(std::uint16_t wanted, std::uint16_t have)
{
    // A lower rank is better. Weights from 1 to 1000 differ by 999 at most, so adding 1000 puts a
    // face on the wrong side behind all those on the right side.
    int distance = std::abs(int(have) - int(wanted));
    bool preferred_side;
    // Three tiers: for a wanted 450, a 500 ranks 50, a 400 ranks 1050 and a 600 ranks 2150.
    if (wanted >= 400 && wanted <= 500) {
        if (have >= wanted && have <= 500)
            return distance;
        preferred_side = have < wanted;
        return preferred_side ? 1000 + distance : 2000 + distance;
    }
    // For a wanted 600, a 700 ranks 100 and a 500 ranks 1100; for a wanted 300, a 200 ranks 100
    // and a 400 ranks 1100.
    preferred_side = wanted > 500 ? have >= wanted : have <= wanted;
    return preferred_side ? distance : 1000 + distance;
}

// Names that stand for a choice made by fontconfig. The comparison is exact, so the family must
// already be lower case.
bool is_generic(std::string_view family)
{
    return family == "monospace" || family == "sans-serif" || family == "serif" || family == "sans" || family == "mono";
}

// The faces, their bytes and the lookup tables behind FontSystem. m_mutex guards the tables,
// m_ft_mutex the shared FreeType library and m_fc_mutex the fontconfig calls that match and sort.
// Methods that take m_mutex themselves must not be called with it held, since it is not recursive.
class Registry {
public:
    Registry()
    {
        FT_Init_FreeType(&m_library);
        FcInit();
    }

    // The lock covers the parsing as well, so other threads see either none of a file's faces or
    // all of them.
    base::Result<std::vector<FontId>, FontError> add(std::span<std::byte const> input, bool is_static, bool is_registered)
    {
        std::unique_lock lock(m_mutex);
        return add_locked(input, is_static, is_registered);
    }

    detail::Face const* face(FontId id) const
    {
        std::shared_lock lock(m_mutex);
        // Ids count from 1, so id 1 is element 0. The pointer stays good after the lock is gone:
        // each face has its own allocation, which growth of the vector does not move.
        return id == 0 || id > m_faces.size() ? nullptr : m_faces[id - 1].get();
    }

    // Pairs with the increment in add_locked.
    std::uint32_t version() const { return m_version.load(std::memory_order_acquire); }

    // Registered families answer first, then the cache, then fontconfig through system_match.
    FontMatch match(FontDescriptor const& descriptor)
    {
        std::string family = unicode::to_lower(descriptor.family);
        {
            // Shared, and released before system_match, which ends in system_face and its
            // exclusive lock. Two threads may therefore work out the same match; the later one
            // overwrites the entry.
            std::shared_lock lock(m_mutex);
            // A generic name goes to fontconfig even if a registered family bears it.
            if (auto found = m_families.find(family); found != m_families.end() && !is_generic(family))
                return best_of(found->second, descriptor);
            auto cached = m_matches.find(key_of(family, descriptor));
            if (cached != m_matches.end())
                return cached->second;
        }
        FontMatch result = system_match(family, descriptor);
        std::unique_lock lock(m_mutex);
        // Also stores what an unknown family fell back to, so fontconfig is not asked about it at
        // each call.
        m_matches[key_of(family, descriptor)] = result;
        return result;
    }

    // Looks for a face that has c: in the primary's own registered family, then the cache, then
    // the installed fonts, then all registered faces. If nobody has it the primary comes back,
    // whose missing glyph then shows.
    FontId fallback(FontId primary, char32_t c, std::uint16_t weight, Style style)
    {
        {
            std::shared_lock lock(m_mutex);
            auto const* face = primary == 0 || primary > m_faces.size() ? nullptr : m_faces[primary - 1].get();
            // This search comes before the cache because its answer depends on the primary, which
            // the cache key leaves out.
            if (face != nullptr && face->info.is_registered) {
                auto found = m_families.find(unicode::to_lower(face->info.family));
                if (found != m_families.end()) {
                    // Faces of the same look first (a family split by script), then the rest.
                    for (int pass = 0; pass < 2; ++pass) {
                        for (FontId id : found->second) {
                            auto const& candidate = *m_faces[id - 1];
                            bool same = candidate.info.weight == face->info.weight && candidate.info.style == face->info.style;
                            if (same == (pass == 0) && candidate.has_glyph(c))
                                return id;
                        }
                    }
                }
            }
            // A stored 0 means that nobody has the character. It is turned into the primary here,
            // as that differs from call to call.
            auto cached = m_fallbacks.find(fallback_key(c, weight, style));
            if (cached != m_fallbacks.end())
                return cached->second != 0 ? cached->second : primary;
        }
        FontId found = system_fallback(c, weight, style);
        std::unique_lock lock(m_mutex);
        if (found == 0) {
            for (auto const& face : m_faces) {
                if (face->info.is_registered && face->has_glyph(c)) {
                    // The loop variable refers to the element itself, so its distance from data()
                    // is the index; ids are one higher.
                    found = static_cast<FontId>(&face - m_faces.data()) + 1;
                    break;
                }
            }
        }
        // Stores 0 too, which spares a repeat of a long search that found nothing.
        m_fallbacks[fallback_key(c, weight, style)] = found;
        return found != 0 ? found : primary;
    }

private:
    static FamilyKey key_of(std::string const& family, FontDescriptor const& descriptor)
    {
        return { family, descriptor.weight, descriptor.stretch, descriptor.style };
    }

    // Packs the style into the low 8 bits, the weight into the next 16 and the character above
    // them, so the parts cannot overlap. 'A' at weight 400 in Normal gives 0x41019000.
    static std::uint64_t fallback_key(char32_t c, std::uint16_t weight, Style style)
    {
        return (std::uint64_t(c) << 24) | (std::uint64_t(weight) << 8) | std::uint64_t(style);
    }

    // Compares style first, then stretch, then weight, as the tuple is ordered: for italic 600, an
    // italic 400 ranks (0, 0, 1200) and beats an upright 600 at (1, 0, 0). On a tie the earlier
    // face stays. The caller holds m_mutex and ids must not be empty, or best would stay 0 and
    // index before the first face.
    FontMatch best_of(std::vector<FontId> const& ids, FontDescriptor const& descriptor) const
    {
        FontId best = 0;
        std::tuple<int, int, int> best_rank {};
        for (FontId id : ids) {
            auto const& info = m_faces[id - 1]->info;
            std::tuple<int, int, int> rank { info.style == descriptor.style ? 0 : 1,
                std::abs(int(info.stretch) - int(descriptor.stretch)), weight_rank(descriptor.weight, info.weight) };
            if (best == 0 || rank < best_rank) {
                best = id;
                best_rank = rank;
            }
        }
        // Only a missing italic is faked. An italic face taken for upright text is left as it is.
        bool slant = descriptor.style == Style::Italic && m_faces[best - 1]->info.style != Style::Italic;
        return { best, slant };
    }

    // The caller holds m_mutex exclusively. Unreadable faces are left out by load; it is an error
    // only if none remain.
    base::Result<std::vector<FontId>, FontError> add_locked(std::span<std::byte const> input, bool is_static, bool is_registered)
    {
        std::scoped_lock ft_lock(m_ft_mutex);
        std::vector<FontId> ids;
        for (auto const& [description, bytes] : load(input, -1, nullptr, is_static))
            ids.push_back(insert(description, bytes, is_registered));
        if (ids.empty())
            return base::Err { FontError::Unreadable };
        if (is_registered) {
            m_matches.clear();
            m_version.fetch_add(1, std::memory_order_acq_rel);
        }
        return ids;
    }

    // The faces of a font file (all, or only the one numbered `only`), each as a plain
    // sfnt kept for the life of the process. `owner` holds the input when it is not static.
    std::vector<std::pair<FaceDescription, std::span<std::byte const>>> load(
        std::span<std::byte const> input, FT_Long only, std::shared_ptr<Bytes> owner, bool is_static)
    {
        std::vector<std::pair<FaceDescription, std::span<std::byte const>>> result;
        // Opening with index -1 yields no usable face, only a check of the format and the number
        // of faces.
        FT_Face probe = nullptr;
        if (input.empty() || FT_New_Memory_Face(m_library, reinterpret_cast<FT_Byte const*>(input.data()), FT_Long(input.size()), -1, &probe) != 0)
            return result;
        FT_Long count = probe->num_faces;
        FT_Done_Face(probe);
        bool rebuild = needs_rebuild(input);
        std::span<std::byte const> kept = input;
        // Static input is used in place. Other plain input must be kept, in a copy or in the
        // owner's buffer that it already views. Input to be rebuilt is needed only during this
        // call.
        if (!rebuild && !is_static) {
            if (!owner)
                owner = std::make_shared<Bytes>(input.begin(), input.end());
            m_storage.push_back(owner);
            kept = *owner;
        }
        // With only = 2 and five faces the loop runs once, for index 2. A number past the last
        // face, such as 7 of 3, runs it not at all and gives an empty result.
        for (FT_Long index = only < 0 ? 0 : only; index < (only < 0 ? count : std::min(only + 1, count)); ++index) {
            FT_Face face = nullptr;
            if (FT_New_Memory_Face(m_library, reinterpret_cast<FT_Byte const*>(input.data()), FT_Long(input.size()), index, &face) != 0)
                continue;
            FaceDescription description = describe(face);
            std::span<std::byte const> bytes = kept;
            if (rebuild) {
                auto sfnt = to_sfnt(face);
                if (!sfnt) {
                    FT_Done_Face(face);
                    continue;
                }
                // Growth of m_storage moves the shared pointers but not the buffers, so spans
                // given out earlier still hold.
                m_storage.push_back(std::make_shared<Bytes>(std::move(*sfnt)));
                bytes = *m_storage.back();
            }
            FT_Done_Face(face);
            result.emplace_back(std::move(description), bytes);
        }
        return result;
    }

    // Builds the HarfBuzz side of a face and appends it. The caller holds m_mutex exclusively, and
    // bytes must live as long as the process, because the blob refers to them without copying.
    FontId insert(FaceDescription const& description, std::span<std::byte const> bytes, bool is_registered)
    {
        auto face = std::make_unique<detail::Face>();
        face->info = { description.family, description.weight, description.stretch, description.style, bytes,
            description.units_per_em, is_registered };
        hb_blob_t* blob = hb_blob_create(reinterpret_cast<char const*>(bytes.data()), static_cast<unsigned>(bytes.size()),
            HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        face->hb_face = hb_face_create(blob, 0);
        // Gives up this function's reference only; the HarfBuzz face keeps its own.
        hb_blob_destroy(blob);
        // Immutable here, as the font is below, because all threads share these objects.
        hb_face_make_immutable(face->hb_face);
        face->info.has_color = hb_ot_color_has_png(face->hb_face) || hb_ot_color_has_layers(face->hb_face);
        face->hb_font = hb_font_create(face->hb_face);
        int upem = static_cast<int>(hb_face_get_upem(face->hb_face));
        // HarfBuzz's value replaces the described one, so that it agrees with the scale set next.
        // With that scale, HarfBuzz gives positions and outlines in font units.
        face->info.units_per_em = static_cast<std::uint16_t>(upem);
        hb_font_set_scale(face->hb_font, upem, upem);
        hb_font_make_immutable(face->hb_font);
        hb_font_extents_t extents {};
        hb_font_get_h_extents(face->hb_font, &extents);
        // One bit for each of the first 256 characters the face has: 'A', which is 65, sets bit 1
        // of word 1.
        for (char32_t c = 0; c < 256; ++c) {
            hb_codepoint_t glyph = 0;
            if (hb_font_get_nominal_glyph(face->hb_font, c, &glyph))
                face->latin1[c / 64] |= std::uint64_t(1) << (c % 64);
        }
        face->ascender = static_cast<float>(extents.ascender);
        // HarfBuzz counts the descender upwards, so it is negative below the baseline; it is
        // stored as a positive depth.
        face->descender = static_cast<float>(-extents.descender);
        m_faces.push_back(std::move(face));
        // Taken after the push, so the id is the index plus one and 0 stays free to mean none.
        FontId id = m_faces.size();
        // System faces are kept out of m_families; otherwise they would shadow fontconfig and take
        // part in the fallback within a family.
        if (is_registered)
            m_families[unicode::to_lower(description.family)].push_back(id);
        return id;
    }

    // A system face by file, loaded once.
    FontId system_face(std::string const& file, int index)
    {
        // The newline keeps the two parts apart: without it, file "a" with index 10 and file "a1"
        // with index 0 would share a key.
        std::string key = file + '\n' + std::to_string(index);
        {
            std::shared_lock lock(m_mutex);
            if (auto found = m_system_files.find(key); found != m_system_files.end())
                return found->second;
        }
        // Read with no lock held, so a slow disk does not hold up other threads. A file that
        // cannot be opened or read is not remembered and is tried again next time.
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return 0;
        auto bytes = std::make_shared<Bytes>();
        in.seekg(0, std::ios::end);
        // tellg gives -1 on failure, which becomes a size of 0 rather than a huge one.
        bytes->resize(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        if (!in)
            return 0;
        std::unique_lock lock(m_mutex);
        // Another thread may have loaded the same face during the read; its id is used and these
        // bytes are dropped.
        if (auto found = m_system_files.find(key); found != m_system_files.end())
            return found->second;
        std::scoped_lock ft_lock(m_ft_mutex);
        // The buffer is passed both as input and as owner, so load keeps it instead of copying it.
        auto faces = load(*bytes, index, bytes, false);
        // The file was read but has no such face. Storing 0 prevents further attempts.
        if (faces.empty())
            return m_system_files[key] = 0;
        return m_system_files[key] = insert(faces.front().first, faces.front().second, false);
    }

    // Must run before the pattern is destroyed: the path belongs to the pattern and is copied only
    // in the call to system_face. The index stays 0 if the pattern has none.
    FontId face_of_pattern(FcPattern* pattern)
    {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch)
            return 0;
        FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
        return system_face(reinterpret_cast<char const*>(file), index);
    }

    static void add_style(FcPattern* pattern, std::uint16_t weight, Style style, Stretch stretch)
    {
        // Fontconfig has its own weight scale, on which 400 is 80 and 700 is 200.
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
        FcPatternAddInteger(pattern, FC_SLANT, style == Style::Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        // Indexed by Stretch, which starts at 1, so the first entry is only a filler:
        // SemiCondensed is 4 and gives 87, Normal is 5 and gives 100.
        static constexpr std::array<int, 10> widths { 100, 50, 63, 75, 87, 100, 113, 125, 150, 200 };
        FcPatternAddInteger(pattern, FC_WIDTH, widths[static_cast<std::size_t>(stretch)]);
    }

    // Both substitutions have to come before the match, which expects a completed pattern. The
    // caller destroys the result, which may be null.
    FcPattern* fc_match(FcPattern* pattern)
    {
        std::scoped_lock lock(m_fc_mutex);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        return FcFontMatch(nullptr, pattern, &result);
    }

    // FcTrue trims the list: fonts that add no characters to those before them are left out. The
    // caller destroys the set.
    FcFontSet* fc_sort(FcPattern* pattern)
    {
        std::scoped_lock lock(m_fc_mutex);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        return FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    }

    FontMatch system_match(std::string const& family, FontDescriptor const& descriptor)
    {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<FcChar8 const*>(family.c_str()));
        add_style(pattern, descriptor.weight, descriptor.style, descriptor.stretch);
        FcPattern* matched = fc_match(pattern);
        FcPatternDestroy(pattern);
        FontMatch result;
        if (matched != nullptr) {
            // Fontconfig offers some font even for a family nobody has, so the answer counts only
            // if one of its family names is the one asked for. A generic name accepts whatever it
            // gives.
            bool named = is_generic(family);
            FcChar8* name = nullptr;
            for (int i = 0; !named && FcPatternGetString(matched, FC_FAMILY, i, &name) == FcResultMatch; ++i)
                named = unicode::to_lower(reinterpret_cast<char const*>(name)) == family;
            int slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(matched, FC_SLANT, 0, &slant);
            // Fontconfig may answer an italic request with an upright font, which then needs the
            // slant.
            if (named)
                result = { face_of_pattern(matched), descriptor.style == Style::Italic && slant == FC_SLANT_ROMAN };
            FcPatternDestroy(matched);
        }
        if (result.font != 0 || is_generic(family))
            return result;
        // A family nobody has: the interface family, else the system's sans serif.
        FontDescriptor fallback = descriptor;
        // The calls through match end: an unknown family asks for Inter, a missing Inter asks for
        // "sans-serif", and a generic family returned above, even with font 0.
        fallback.family = family == "inter" ? "sans-serif" : "Inter";
        return match(fallback);
    }

    // The installed fonts in fontconfig's order of preference for the style, and the
    // first that has the character: the best match alone may be a family that lacks
    // it while another installed font has it.
    FontId system_fallback(char32_t c, std::uint16_t weight, Style style)
    {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, c);
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        // The pattern holds its own reference to the set.
        FcCharSetDestroy(wanted);
        add_style(pattern, weight, style, Stretch::Normal);
        FcFontSet* sorted = fc_sort(pattern);
        FcPatternDestroy(pattern);
        if (sorted == nullptr)
            return 0;
        FontId id = 0;
        for (int i = 0; id == 0 && i < sorted->nfont; ++i) {
            FcCharSet* have = nullptr;
            // The listed characters are checked first, so that fonts without c are not opened.
            if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &have) != FcResultMatch || !FcCharSetHasChar(have, c))
                continue;
            id = face_of_pattern(sorted->fonts[i]);
            // The loaded face has the last word, as it is what will be drawn. If it lacks c the
            // search goes on. face() takes the lock itself, so m_mutex must not be held here.
            if (id != 0 && (face(id) == nullptr || !face(id)->has_glyph(c)))
                id = 0;
        }
        FcFontSetDestroy(sorted);
        return id;
    }

    // Mutable so that the const lookup in face() can lock it.
    mutable std::shared_mutex m_mutex;
    std::mutex m_ft_mutex;
    std::mutex m_fc_mutex;
    FT_Library m_library { nullptr };
    std::vector<std::unique_ptr<detail::Face>> m_faces;
    // Holds copied and rebuilt font bytes, which the spans in the faces point into; nothing is
    // removed from it.
    std::vector<std::shared_ptr<Bytes>> m_storage;
    std::unordered_map<std::string, std::vector<FontId>> m_families;
    std::map<FamilyKey, FontMatch> m_matches;
    std::unordered_map<std::string, FontId> m_system_files;
    std::unordered_map<std::uint64_t, FontId> m_fallbacks;
    std::atomic<std::uint32_t> m_version { 0 };
};

// Deliberately never destroyed: worker threads may still lay out text while the
// process exits.
Registry& registry()
{
    static Registry* instance = new Registry();
    return *instance;
}

}

base::Result<std::vector<FontId>, FontError> FontSystem::add_font(std::span<std::byte const> bytes)
{
    // Not static, so the registry keeps bytes of its own and the caller may free these after the
    // call.
    return registry().add(bytes, false, true);
}

base::Result<std::vector<FontId>, FontError> FontSystem::add_font(std::string_view bytes)
{
    return add_font(std::as_bytes(std::span(bytes.data(), bytes.size())));
}

std::uint32_t FontSystem::version() const
{
    return registry().version();
}

FontMatch FontSystem::match(FontDescriptor const& descriptor)
{
    return registry().match(descriptor);
}

std::optional<FaceInfo> FontSystem::face(FontId id) const
{
    auto const* found = registry().face(id);
    if (found == nullptr)
        return std::nullopt;
    // A copy of the record, though its bytes still view the registry's storage.
    return found->info;
}

FontSystem& font_system()
{
    static FontSystem* instance = new FontSystem();
    return *instance;
}

std::span<EmbeddedFont const> embedded_fonts()
{
    static std::vector<EmbeddedFont> const fonts = [] {
        std::vector<EmbeddedFont> result;
        for (auto const& blob : embedded::blobs())
            result.push_back({ blob.name, std::span<std::byte const>(blob.begin, blob.end) });
        return result;
    }();
    return fonts;
}

bool register_embedded_fonts()
{
    // The static runs this once; threads that call meanwhile wait for it and get the same result.
    static bool const ok = [] {
        // In the loop add() stands before all, so one failure does not keep the later fonts from
        // being registered. The data is static and is used without a copy.
        bool all = true;
        for (auto const& font : embedded_fonts())
            all = registry().add(font.bytes, true, true).has_value() && all;
        return all;
    }();
    return ok;
}

namespace detail {

Face const* face(FontId id)
{
    return registry().face(id);
}

FontId fallback(FontId primary, char32_t c, std::uint16_t weight, Style style)
{
    return registry().fallback(primary, c, weight, style);
}

}

}

#ifdef __SANITIZE_ADDRESS__
// Fontconfig keeps a little of its configuration unreachable once it has read it;
// that is fontconfig's, once per process, and not ours to report.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
