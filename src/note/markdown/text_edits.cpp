#include "note/markdown/text_edits.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace note::markdown::text_edits {

using doc::Block;
using doc::Span;

namespace {

// Bytes compared at a time, and the length of the pieces of the old text looked up to
// find where the texts meet again after an edit.
constexpr std::size_t CHUNK = 64;
// How far past an edit's start, in each text, the texts are first looked at for
// where they meet again: most edits are a few characters typed or deleted.
constexpr std::size_t NEAR = 64;
// The bytes that must agree for the texts to count as met again near an edit.
constexpr std::size_t MEET = 16;
constexpr std::uint64_t FACTOR = 0x100000001B3ULL;

bool is_continuation_byte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::uint64_t hash_of(std::string_view chunk)
{
    std::uint64_t h = 0;
    for (char c : chunk)
        h = h * FACTOR + static_cast<unsigned char>(c);
    return h;
}

// The pieces of the old text at every multiple of `CHUNK`, by their hash, made the
// first time an edit is too long to be met near its start.
class Index {
public:
    explicit Index(std::string_view text)
        : m_text(text)
    {
    }

    // The first place from `after_from` on where a piece of the old text at or past
    // `before_from` stands in `after`: (old, new).
    std::optional<std::pair<std::size_t, std::size_t>> meet(std::size_t before_from, std::string_view after, std::size_t after_from)
    {
        if (after.size() < after_from + CHUNK)
            return std::nullopt;
        build();
        std::uint64_t power = 1;
        for (std::size_t k = 1; k < CHUNK; ++k)
            power *= FACTOR;
        std::uint64_t h = hash_of(after.substr(after_from, CHUNK));
        for (std::size_t p = after_from;; ++p) {
            auto range = std::equal_range(m_pieces.begin(), m_pieces.end(), std::pair(h, std::size_t { 0 }),
                [](auto const& a, auto const& b) { return a.first < b.first; });
            for (auto it = range.first; it != range.second; ++it) {
                if (it->second >= before_from && std::memcmp(m_text.data() + it->second, after.data() + p, CHUNK) == 0)
                    return std::pair(it->second, p);
            }
            if (p + CHUNK >= after.size())
                return std::nullopt;
            h = (h - power * static_cast<unsigned char>(after[p])) * FACTOR + static_cast<unsigned char>(after[p + CHUNK]);
        }
    }

private:
    void build()
    {
        if (m_built)
            return;
        m_built = true;
        m_pieces.reserve(m_text.size() / CHUNK);
        for (std::size_t at = 0; at + CHUNK <= m_text.size(); at += CHUNK)
            m_pieces.emplace_back(hash_of(m_text.substr(at, CHUNK)), at);
        std::sort(m_pieces.begin(), m_pieces.end());
    }

    std::string_view m_text;
    bool m_built { false };
    std::vector<std::pair<std::uint64_t, std::size_t>> m_pieces;
};

// Where the texts meet again after they part at `i` and `j`: the nearest place past
// both where `MEET` bytes (or the two ends) agree, else a piece of the old text found
// further on in the new.
std::pair<std::size_t, std::size_t> meet_again(std::string_view before, std::size_t i, std::string_view after, std::size_t j, Index& index)
{
    for (std::size_t total = 1; total <= 2 * NEAR; ++total) {
        for (std::size_t d = total > NEAR ? total - NEAR : 0; d <= std::min(total, NEAR); ++d) {
            std::size_t const e = total - d;
            std::size_t const q = i + e;
            std::size_t const p = j + d;
            if (q > before.size() || p > after.size())
                continue;
            std::size_t const m = std::min({ MEET, before.size() - q, after.size() - p });
            bool const whole = m == MEET || (q + m == before.size() && p + m == after.size());
            if (whole && std::memcmp(before.data() + q, after.data() + p, m) == 0)
                return { q, p };
        }
    }
    if (auto const met = index.meet(i, after, j)) {
        auto [q, p] = *met;
        while (q > i && p > j && before[q - 1] == after[p - 1])
            --q, --p;
        return { q, p };
    }
    return { before.size(), after.size() };
}

// The spans of a block, walked forward: the span over a byte and where it ends.
class SpanWalk {
public:
    explicit SpanWalk(Block const& block)
        : m_spans(block.spans)
    {
    }

    // `at` never goes back.
    std::pair<Span const*, std::size_t> at(std::size_t offset)
    {
        while (m_index < m_spans.size() && m_start + m_spans[m_index].len <= offset)
            m_start += m_spans[m_index++].len;
        // Spans always cover the text; a model that lost that has no styles to compare.
        static Span const plain;
        if (m_index == m_spans.size())
            return { &plain, SIZE_MAX };
        return { &m_spans[m_index], m_start + m_spans[m_index].len };
    }

private:
    std::vector<Span> const& m_spans;
    std::size_t m_index { 0 };
    std::size_t m_start { 0 };
};

// The parts of a run of text the two blocks share whose styles differ.
void restyled(std::size_t b, std::size_t a, std::size_t len, SpanWalk& before, SpanWalk& after, std::vector<Edit>& out)
{
    std::size_t x = 0;
    while (x < len) {
        auto const [sb, b_end] = before.at(b + x);
        auto const [sa, a_end] = after.at(a + x);
        std::size_t const piece = std::min({ b_end - (b + x), a_end - (a + x), len - x });
        if (sb->style != sa->style) {
            if (!out.empty() && out.back().removed_end == b + x && out.back().typed_end == a + x) {
                out.back().removed_end += piece;
                out.back().typed_end += piece;
            } else {
                out.push_back({ b + x, b + x + piece, a + x, a + x + piece });
            }
        }
        x += piece;
    }
}

// The bytes of the two parts of an edit found (as long as `before[i, q)` by `after[j,
// p)`), past which the parts are told apart byte by byte: the texts they keep between
// edits closer than `MEET` bytes are kept then, each of them as written.
constexpr std::size_t SPLIT_AREA = 1 << 16;

// The edit that replaced `before[i, q)` by `after[j, p)`, as the edits of a longest run
// of bytes the two parts share, where they are small enough: the bytes between edits
// close together are kept (their styles compared), not written anew with them.
void split_edit(std::string_view before, std::size_t i, std::size_t q, std::string_view after, std::size_t j, std::size_t p, SpanWalk& before_spans,
    SpanWalk& after_spans, std::vector<Edit>& out)
{
    std::size_t const n = q - i;
    std::size_t const m = p - j;
    if (n == 0 || m == 0 || (n + 1) * (m + 1) > SPLIT_AREA) {
        out.push_back({ i, q, j, p });
        return;
    }
    // shared[x][y]: the longest run of bytes `before[i + x, q)` and `after[j + y, p)` share.
    std::vector<std::uint16_t> shared((n + 1) * (m + 1), 0);
    auto const at = [&](std::size_t x, std::size_t y) -> std::uint16_t& { return shared[x * (m + 1) + y]; };
    for (std::size_t x = n; x-- > 0;)
        for (std::size_t y = m; y-- > 0;)
            at(x, y) = before[i + x] == after[j + y] ? static_cast<std::uint16_t>(at(x + 1, y + 1) + 1) : std::max(at(x + 1, y), at(x, y + 1));
    std::size_t x = 0;
    std::size_t y = 0;
    while (x < n || y < m) {
        std::size_t const x0 = x;
        std::size_t const y0 = y;
        while ((x < n || y < m) && !(x < n && y < m && before[i + x] == after[j + y] && at(x, y) == at(x + 1, y + 1) + 1)) {
            if (y == m || (x < n && at(x + 1, y) >= at(x, y + 1)))
                ++x;
            else
                ++y;
        }
        if (x > x0 || y > y0)
            out.push_back({ i + x0, i + x, j + y0, j + y });
        std::size_t run = 0;
        while (x + run < n && y + run < m && before[i + x + run] == after[j + y + run] && at(x + run, y + run) == at(x + run + 1, y + run + 1) + 1)
            ++run;
        restyled(i + x, j + y, run, before_spans, after_spans, out);
        x += run;
        y += run;
    }
}

}

std::size_t common_length(std::string_view a, std::string_view b)
{
    std::size_t const n = std::min(a.size(), b.size());
    std::size_t k = 0;
    while (k + CHUNK <= n && std::memcmp(a.data() + k, b.data() + k, CHUNK) == 0)
        k += CHUNK;
    while (k < n && a[k] == b[k])
        ++k;
    return k;
}

std::vector<Edit> edits(Block const& before_block, Block const& after_block)
{
    std::string_view const before = before_block.text;
    std::string_view const after = after_block.text;
    SpanWalk before_spans(before_block);
    SpanWalk after_spans(after_block);
    Index index(before);
    std::vector<Edit> found;
    std::size_t i = 0;
    std::size_t j = 0;
    while (true) {
        std::size_t const run = common_length(before.substr(i), after.substr(j));
        restyled(i, j, run, before_spans, after_spans, found);
        i += run;
        j += run;
        if (i == before.size() && j == after.size())
            break;
        auto const [q, p] = meet_again(before, i, after, j, index);
        split_edit(before, i, q, after, j, p, before_spans, after_spans, found);
        i = q;
        j = p;
    }

    // On character boundaries, with a character kept between each two.
    std::vector<Edit> out;
    for (Edit e : found) {
        while (e.removed_begin > 0
            && ((e.removed_begin < before.size() && is_continuation_byte(before[e.removed_begin]))
                || (e.typed_begin < after.size() && is_continuation_byte(after[e.typed_begin]))))
            --e.removed_begin, --e.typed_begin;
        while (e.removed_end < before.size() && is_continuation_byte(before[e.removed_end]))
            ++e.removed_end, ++e.typed_end;
        if (!out.empty() && e.removed_begin <= out.back().removed_end) {
            out.back().removed_end = std::max(out.back().removed_end, e.removed_end);
            out.back().typed_end = std::max(out.back().typed_end, e.typed_end);
        } else {
            out.push_back(e);
        }
    }
    return out;
}

}
