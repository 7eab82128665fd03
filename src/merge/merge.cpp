#include "merge/merge.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace merge {

namespace {

// ---- Lines ----

// Lines with their terminator; the last line may have none.
std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto end = text.find('\n');
        auto length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

// Lines become small integers, equal for equal lines, so the diff compares numbers.
class LineIds {
public:
    std::vector<std::uint32_t> ids_of(std::vector<std::string_view> const& lines)
    {
        std::vector<std::uint32_t> ids;
        ids.reserve(lines.size());
        for (auto line : lines)
            ids.push_back(m_ids.try_emplace(line, static_cast<std::uint32_t>(m_ids.size())).first->second);
        return ids;
    }

private:
    std::unordered_map<std::string_view, std::uint32_t> m_ids;
};

// ---- Myers diff in linear space ----

constexpr std::size_t NONE = SIZE_MAX;

struct Snake {
    std::ptrdiff_t x0, y0, x1, y1;
};

class Differ {
public:
    Differ(std::vector<std::uint32_t> const& a, std::vector<std::uint32_t> const& b)
        : m_a(a)
        , m_b(b)
        , m_match(a.size(), NONE)
    {
    }

    // For each line of a, the line of b it is kept as, or NONE.
    std::vector<std::size_t> run()
    {
        std::size_t capacity = 2 * (m_a.size() + m_b.size()) + 4;
        m_forward.assign(capacity, 0);
        m_backward.assign(capacity, 0);
        // The halves shrink with every step, so the stack stays shallow (log of the
        // edit distance), but it is explicit all the same.
        std::vector<Snake> pending { { 0, 0, static_cast<std::ptrdiff_t>(m_a.size()), static_cast<std::ptrdiff_t>(m_b.size()) } };
        while (!pending.empty()) {
            auto [a0, b0, a1, b1] = pending.back();
            pending.pop_back();
            while (a0 < a1 && b0 < b1 && m_a[a0] == m_b[b0])
                keep(a0++, b0++);
            while (a0 < a1 && b0 < b1 && m_a[a1 - 1] == m_b[b1 - 1])
                keep(--a1, --b1);
            if (a0 == a1 || b0 == b1)
                continue;
            auto found = middle_snake(a0, b0, a1, b1);
            if (!found)
                continue;
            auto snake = *found;
            for (auto x = snake.x0, y = snake.y0; x < snake.x1; ++x, ++y)
                keep(x, y);
            pending.push_back({ a0, b0, snake.x0, snake.y0 });
            pending.push_back({ snake.x1, snake.y1, a1, b1 });
        }
        return std::move(m_match);
    }

private:
    void keep(std::ptrdiff_t x, std::ptrdiff_t y) { m_match[static_cast<std::size_t>(x)] = static_cast<std::size_t>(y); }

    // The snake in the middle of a shortest edit script of a[a0, a1) to b[b0, b1),
    // in absolute positions. Both ranges are non-empty and differ at both ends.
    std::optional<Snake> middle_snake(std::ptrdiff_t a0, std::ptrdiff_t b0, std::ptrdiff_t a1, std::ptrdiff_t b1)
    {
        std::ptrdiff_t const n = a1 - a0;
        std::ptrdiff_t const m = b1 - b0;
        std::ptrdiff_t const delta = n - m;
        bool const odd = (delta & 1) != 0;
        std::ptrdiff_t const limit = (n + m + 1) / 2;
        std::ptrdiff_t const offset = limit + 1;
        // forward[k]: furthest x on diagonal k = x - y from the start; backward[k]:
        // furthest distance from the end on diagonal k of the reversed problem.
        auto v = [&](std::vector<std::ptrdiff_t>& array, std::ptrdiff_t k) -> std::ptrdiff_t& { return array[static_cast<std::size_t>(k + offset)]; };
        for (std::ptrdiff_t k = -limit - 1; k <= limit + 1; ++k) {
            v(m_forward, k) = 0;
            v(m_backward, k) = 0;
        }
        for (std::ptrdiff_t d = 0; d <= limit; ++d) {
            for (std::ptrdiff_t k = -d; k <= d; k += 2) {
                std::ptrdiff_t x = (k == -d || (k != d && v(m_forward, k - 1) < v(m_forward, k + 1))) ? v(m_forward, k + 1) : v(m_forward, k - 1) + 1;
                std::ptrdiff_t y = x - k;
                std::ptrdiff_t const x_start = x, y_start = y;
                while (x < n && y < m && m_a[a0 + x] == m_b[b0 + y])
                    ++x, ++y;
                v(m_forward, k) = x;
                std::ptrdiff_t const reverse_k = delta - k;
                if (odd && reverse_k >= -(d - 1) && reverse_k <= d - 1 && x + v(m_backward, reverse_k) >= n)
                    return Snake { a0 + x_start, b0 + y_start, a0 + x, b0 + y };
            }
            for (std::ptrdiff_t k = -d; k <= d; k += 2) {
                std::ptrdiff_t x = (k == -d || (k != d && v(m_backward, k - 1) < v(m_backward, k + 1))) ? v(m_backward, k + 1) : v(m_backward, k - 1) + 1;
                std::ptrdiff_t y = x - k;
                std::ptrdiff_t const x_start = x, y_start = y;
                while (x < n && y < m && m_a[a1 - 1 - x] == m_b[b1 - 1 - y])
                    ++x, ++y;
                v(m_backward, k) = x;
                std::ptrdiff_t const forward_k = delta - k;
                if (!odd && forward_k >= -d && forward_k <= d && x + v(m_forward, forward_k) >= n)
                    return Snake { a1 - x, b1 - y, a1 - x_start, b1 - y_start };
            }
        }
        // Unreachable: the two searches always meet. Should they not, the region is
        // left unmatched, which costs a clean merge, never a wrong one.
        return std::nullopt;
    }

    std::vector<std::uint32_t> const& m_a;
    std::vector<std::uint32_t> const& m_b;
    std::vector<std::size_t> m_match;
    std::vector<std::ptrdiff_t> m_forward;
    std::vector<std::ptrdiff_t> m_backward;
};

std::vector<std::size_t> matches(std::vector<std::uint32_t> const& a, std::vector<std::uint32_t> const& b)
{
    return Differ(a, b).run();
}

// ---- diff3 ----

using Lines = std::vector<std::string_view>;

bool same_lines(Lines const& x, std::size_t x0, std::size_t x1, Lines const& y, std::size_t y0, std::size_t y1)
{
    if (x1 - x0 != y1 - y0)
        return false;
    for (std::size_t i = 0; i < x1 - x0; ++i)
        if (x[x0 + i] != y[y0 + i])
            return false;
    return true;
}

void append(std::string& out, Lines const& lines, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i)
        out += lines[i];
}

}

std::optional<std::string> three_way(std::string_view base_text, std::string_view ours_text, std::string_view theirs_text)
{
    auto base = split_lines(base_text);
    auto ours = split_lines(ours_text);
    auto theirs = split_lines(theirs_text);
    LineIds ids;
    auto base_ids = ids.ids_of(base);
    auto to_ours = matches(base_ids, ids.ids_of(ours));
    auto to_theirs = matches(base_ids, ids.ids_of(theirs));

    std::string merged;
    merged.reserve(std::max(ours_text.size(), theirs_text.size()));
    std::size_t o = 0, a = 0, b = 0;
    while (o < base.size() || a < ours.size() || b < theirs.size()) {
        // A stable run: base lines kept, in step, on both sides.
        std::size_t run = 0;
        while (o + run < base.size() && to_ours[o + run] == a + run && to_theirs[o + run] == b + run)
            ++run;
        if (run > 0) {
            append(merged, base, o, o + run);
            o += run, a += run, b += run;
            continue;
        }
        // An unstable chunk reaches to the next base line kept on both sides.
        std::size_t next = o;
        while (next < base.size() && (to_ours[next] == NONE || to_theirs[next] == NONE))
            ++next;
        std::size_t a_end = next < base.size() ? to_ours[next] : ours.size();
        std::size_t b_end = next < base.size() ? to_theirs[next] : theirs.size();
        if (same_lines(base, o, next, ours, a, a_end))
            append(merged, theirs, b, b_end);
        else if (same_lines(base, o, next, theirs, b, b_end) || same_lines(ours, a, a_end, theirs, b, b_end))
            append(merged, ours, a, a_end);
        else
            return std::nullopt;
        o = next, a = a_end, b = b_end;
    }
    return merged;
}

}
