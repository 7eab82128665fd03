/*
 * Packs the spots where a text differs from its folded form into one byte string, and rebuilds any
 * slice of the text from the two. Packing walks both texts together from one difference to the
 * next and writes a gap, a length and the original bytes for each run. Unpacking must read the
 * fields in that same order, adding gaps to lengths to know where it stands.
 */
#include "library/case_differences.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace library {

namespace {

// Seven bits a byte, lowest first, the top bit meaning more follow: 300 becomes 0xAC 0x02.
void put_number(std::string& out, std::size_t value)
{
    while (value >= 0x80) {
        out += static_cast<char>(0x80 | (value & 0x7F));
        value >>= 7;
    }
    out += static_cast<char>(value);
}

std::size_t take_number(std::string_view in, std::size_t& at)
{
    std::size_t value = 0;
    for (unsigned shift = 0; at < in.size(); shift += 7) {
        auto byte = static_cast<unsigned char>(in[at++]);
        value |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (byte < 0x80)
            break;
    }
    return value;
}

// The first offset from `at` where the two texts differ, eight bytes at a time while
// they agree (most of a note does).
std::size_t next_difference(std::string_view a, std::string_view b, std::size_t at)
{
    // Only the size of `a` is checked, so `b` must be at least as long.
    for (; at + 8 <= a.size(); at += 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a.data() + at, 8);
        std::memcpy(&y, b.data() + at, 8);
        if (x != y)
            break;
    }
    while (at < a.size() && a[at] == b[at])
        ++at;
    return at;
}

}

std::string case_differences(std::string_view written, std::string_view folded)
{
    std::string out;
    std::size_t previous_end = 0;
    for (std::size_t at = next_difference(written, folded, 0); at < written.size(); at = next_difference(written, folded, at)) {
        std::size_t end = at;
        while (end < written.size() && written[end] != folded[end])
            ++end;
        // For "Hello World" against "hello world" the runs are 0, 1, "H" and 5, 1, "W".
        put_number(out, at - previous_end);
        put_number(out, end - at);
        out.append(written.substr(at, end - at));
        previous_end = end;
        at = end;
    }
    out.shrink_to_fit();
    return out;
}

std::string unfold(std::string_view folded, std::string_view differences, std::size_t from, std::size_t to)
{
    to = std::min(to, folded.size());
    from = std::min(from, to);
    std::string out(folded.substr(from, to - from));
    std::size_t position = 0;
    for (std::size_t at = 0; at < differences.size();) {
        position += take_number(differences, at);
        std::size_t length = std::min(take_number(differences, at), differences.size() - at);
        // Runs are in rising order, so none after this one can reach the slice.
        if (position >= to)
            break;
        // Clips the run to the slice. For bytes 3 to 8 of "Hello World", the "W" at 6 lands at
        // index 3 of "lo wo".
        std::size_t start = std::max(position, from);
        std::size_t end = std::min(position + length, to);
        if (start < end)
            out.replace(start - from, end - start, differences.substr(at + (start - position), end - start));
        at += length;
        position += length;
    }
    return out;
}

}
