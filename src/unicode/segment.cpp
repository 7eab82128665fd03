/*
 * Splits UTF-8 text into grapheme clusters, words and possible line breaks with ICU's break
 * iterators. The three splitters go through `for_each_boundary`, which borrows the thread's cached
 * iterator, points it at the text and reports each boundary as a byte offset. Grapheme boundaries
 * are then filtered by `is_conjunct_join`, which keeps Indic conjuncts whole. When ICU fails, each
 * splitter falls back to a coarser or simpler division, so callers always get a usable result.
 */
#include "unicode/segment.hpp"

#include "unicode/utf8.hpp"

#include <memory>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>

namespace unicode {

namespace {

// Closes a cached iterator when its thread ends.
struct BreakIteratorCloser {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
using BreakIterator = std::unique_ptr<UBreakIterator, BreakIteratorCloser>;

// One iterator per kind and thread: opening one loads rules, which is far dearer
// than a segmentation.
UBreakIterator* iterator_for(UBreakIteratorType type)
{
    thread_local BreakIterator iterators[4];
    // The kind is the index: character, word, line and sentence are 0 to 3 in ICU. A further kind
    // would need a larger array.
    auto& slot = iterators[type];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(ubrk_open(type, "", nullptr, 0, &status));
        // A failed slot stays empty, so the next call tries to open the iterator again.
        if (U_FAILURE(status))
            slot.reset();
    }
    return slot.get();
}

// Runs `visit(boundary, rule_status)` over every boundary after 0.
template<typename Visit>
bool for_each_boundary(UBreakIteratorType type, std::string_view text, Visit&& visit)
{
    // The iterator is shared by all calls of this kind on the thread, so `visit` must not start
    // another pass of the same kind: that would move the iterator to another text in the middle of
    // this loop. False tells the caller to use its fallback.
    UBreakIterator* iterator = iterator_for(type);
    if (iterator == nullptr)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status))
        return false;
    ubrk_setUText(iterator, utext, &status);
    if (U_SUCCESS(status)) {
        ubrk_first(iterator);
        for (int32_t boundary = ubrk_next(iterator); boundary != UBRK_DONE; boundary = ubrk_next(iterator))
            visit(static_cast<std::size_t>(boundary), ubrk_getRuleStatus(iterator));
    }
    // The iterator must not keep a pointer to the freed UText.
    UErrorCode reset_status = U_ZERO_ERROR;
    UText* empty = utext_openUTF8(nullptr, "", 0, &reset_status);
    ubrk_setUText(iterator, empty, &reset_status);
    utext_close(empty);
    utext_close(utext);
    return U_SUCCESS(status);
}

// The Indic conjunct classes of Unicode 15.1, derived from the Indic syllabic
// category in the six scripts the rule covers.
enum class Conjunct { None, Consonant, Linker, Extend };

bool is_conjunct_script(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
    switch (script) {
    case USCRIPT_DEVANAGARI:
    case USCRIPT_BENGALI:
    case USCRIPT_GUJARATI:
    case USCRIPT_ORIYA:
    case USCRIPT_TELUGU:
    case USCRIPT_MALAYALAM:
        return true;
    default:
        return false;
    }
}

Conjunct conjunct_class(char32_t c)
{
    auto category = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_INDIC_SYLLABIC_CATEGORY);
    if (is_conjunct_script(c)) {
        // Script and category are asked first because a virama is also an extending character:
        // tested later, it would come out as Extend and no conjunct would ever be joined. A virama
        // of a script outside the six does end as Extend.
        if (category == U_INSC_CONSONANT)
            return Conjunct::Consonant;
        if (category == U_INSC_VIRAMA)
            return Conjunct::Linker;
    }
    // The zero width non-joiner has the Extend break property too, but it keeps letters apart, so
    // it must leave before that test.
    if (c == 0x200C)
        return Conjunct::None;
    auto cluster = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    if (cluster == U_GCB_EXTEND || cluster == U_GCB_ZWJ)
        return Conjunct::Extend;
    return Conjunct::None;
}

// GB9c: Consonant [Extend Linker]* Linker [Extend Linker]* × Consonant.
bool is_conjunct_join(std::string_view text, std::size_t boundary)
{
    // The start and the end of the text are never joins, so the final boundary always survives the
    // filter.
    if (boundary == 0 || boundary >= text.size())
        return false;
    std::size_t after = boundary;
    if (conjunct_class(decode_utf8(text, after)) != Conjunct::Consonant)
        return false;
    bool saw_linker = false;
    std::size_t offset = boundary;
    // Walks back over linkers and extending characters to the nearest consonant. In U+0915 U+094D
    // U+0937 (3 bytes each), boundary 6 has a consonant after it; the walk meets the virama, then
    // U+0915, and returns true. Without the virama it meets U+0915 with no linker seen and returns
    // false.
    while (offset > 0) {
        std::size_t start = prev_char(text, offset);
        std::size_t cursor = start;
        Conjunct kind = conjunct_class(decode_utf8(text, cursor));
        if (kind == Conjunct::Linker) {
            saw_linker = true;
        } else if (kind == Conjunct::Consonant) {
            return saw_linker;
        } else if (kind != Conjunct::Extend) {
            return false;
        }
        offset = start;
    }
    return false;
}

// Every code point on its own, for the (never seen) case that ICU cannot open
// an iterator.
std::vector<std::size_t> char_boundaries(std::string_view text)
{
    std::vector<std::size_t> result { 0 };
    for (std::size_t offset = 0; offset < text.size();) {
        decode_utf8(text, offset);
        result.push_back(offset);
    }
    return result;
}

}

std::vector<std::size_t> grapheme_boundaries(std::string_view text)
{
    // The list starts with 0 and, for a text that is not empty, ends with its size. An empty text
    // gives just 0, which `grapheme_count` relies on when it subtracts one.
    std::vector<std::size_t> result { 0 };
    bool ok = for_each_boundary(UBRK_CHARACTER, text, [&](std::size_t boundary, int32_t) {
        if (!is_conjunct_join(text, boundary))
            result.push_back(boundary);
    });
    if (!ok)
        return char_boundaries(text);
    return result;
}

bool extends_cluster(char32_t c)
{
    if (c < 0x300)
        return false;
    auto const kind = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind == U_GCB_EXTEND || kind == U_GCB_ZWJ || kind == U_GCB_SPACING_MARK;
}

bool may_start_cluster(std::string_view text, std::size_t offset)
{
    // Looks at no more than the character here and the byte before it, so it costs far less than a
    // segmentation. True is therefore only "perhaps": a consonant that a virama joins to the one
    // before also gets true.
    if (offset == 0 || offset >= text.size())
        return true;
    if (static_cast<unsigned char>(text[offset]) < 0x80)
        return !(text[offset] == '\n' && text[offset - 1] == '\r');
    return !extends_cluster(decode_utf8(text, offset));
}

std::size_t next_grapheme(std::string_view text, std::size_t offset)
{
    if (offset >= text.size())
        return text.size();
    // Each call segments the whole text from its start. For "e", U+0301, "x" the boundaries are 0,
    // 3 and 4, so offsets 0 to 2 all lead to 3.
    for (std::size_t boundary : grapheme_boundaries(text))
        if (boundary > offset)
            return boundary;
    return text.size();
}

std::size_t prev_grapheme(std::string_view text, std::size_t offset)
{
    if (offset == 0)
        return 0;
    std::size_t previous = 0;
    for (std::size_t boundary : grapheme_boundaries(text)) {
        // Stops at the first boundary not below `offset`, so from inside a cluster the answer is
        // that cluster's own start.
        if (boundary >= offset)
            break;
        previous = boundary;
    }
    return previous;
}

std::size_t grapheme_count(std::string_view text)
{
    return grapheme_boundaries(text).size() - 1;
}

std::vector<WordSegment> word_segments(std::string_view text)
{
    std::vector<WordSegment> result;
    std::size_t start = 0;
    bool ok = for_each_boundary(UBRK_WORD, text, [&](std::size_t boundary, int32_t status) {
        // ICU gives spaces and punctuation a status below this limit. "hi, you" yields 0-2 and 4-7
        // as words, with 2-3 and 3-4 between them marked as none, so the segments cover the text
        // without gaps.
        result.push_back({ start, boundary, status >= UBRK_WORD_NONE_LIMIT });
        start = boundary;
    });
    if (!ok) {
        result.clear();
        if (!text.empty())
            result.push_back({ 0, text.size(), true });
    }
    return result;
}

std::vector<LineBreak> line_breaks(std::string_view text)
{
    std::vector<LineBreak> result;
    bool ok = for_each_boundary(UBRK_LINE, text, [&](std::size_t boundary, int32_t) {
        // A break falls after the spaces that precede it: "ab cd" gives 3 and 5. The status is
        // dropped, so forced and optional breaks look alike in the result.
        result.push_back({ boundary });
    });
    if (!ok) {
        result.clear();
        if (!text.empty())
            result.push_back({ text.size() });
    }
    return result;
}

}
