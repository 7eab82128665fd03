/*
 * Hashes bytes with a state of four 64-bit words seeded from two keys. Whole 8-byte blocks are
 * compressed in order, then one last block with the leftover bytes and the length, and three
 * closing rounds are folded into a single number.
 */
#include "base/siphash.hpp"

#include <cstring>

namespace base {

namespace {

// b must lie in 1..63, because a shift by 64 is undefined.
constexpr std::uint64_t rotl(std::uint64_t x, int b)
{
    return (x << b) | (x >> (64 - b));
}

struct State {
    std::uint64_t v0, v1, v2, v3;

    void round()
    {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }

    void compress(std::uint64_t m)
    {
        v3 ^= m;
        round();
        v0 ^= m;
    }
};

// Needs 8 readable bytes but no alignment; going from p[7] down to p[0] gives the same value on
// machines of either byte order.
std::uint64_t load_le64(unsigned char const* p)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

}

std::uint64_t siphash13(std::string_view bytes, std::uint64_t k0, std::uint64_t k1)
{
    State s { k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull, k1 ^ 0x7465646279746573ull };
    auto const* data = reinterpret_cast<unsigned char const*>(bytes.data());
    std::size_t const length = bytes.size();
    std::size_t const whole = length - length % 8;
    for (std::size_t i = 0; i < whole; i += 8)
        s.compress(load_le64(data + i));

    // The last block holds the remaining bytes and the length's low byte on top.
    std::uint64_t last = static_cast<std::uint64_t>(length & 0xff) << 56;
    // At most 7 bytes are left, so they never reach the length in bits 56..63. For 10 bytes,
    // data[8] fills bits 0..7, data[9] bits 8..15, and 10 goes on top.
    for (std::size_t i = 0; i < length % 8; ++i)
        last |= static_cast<std::uint64_t>(data[whole + i]) << (8 * i);
    s.compress(last);

    s.v2 ^= 0xff;
    s.round();
    s.round();
    s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}
