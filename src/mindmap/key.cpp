/*
 * Draws node keys by hashing an empty message under a per-thread key pair, and converts keys to
 * and from base-32 text. The first draw on a thread seeds the pair; after that only the pair
 * changes between draws, so it alone decides the sequence.
 */
#include "mindmap/key.hpp"

#include "base/siphash.hpp"

#include <sys/random.h>

#include <cerrno>
#include <random>

namespace mindmap::key {

namespace {

std::uint64_t little_endian(unsigned char const* bytes)
{
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i)
        word = (word << 8) | bytes[i];
    return word;
}

void seed(RandomState& state)
{
    unsigned char bytes[16];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        auto got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // An error other than an interruption, or no progress, leaves the buffer short and leads
        // to the fallback, which overwrites all 16 bytes.
        if (got <= 0)
            break;
        filled += std::size_t(got);
    }
    if (filled < sizeof bytes) {
        // No getrandom (old kernel, sandbox): the library's device is the next best source.
        std::random_device device;
        for (auto& byte : bytes)
            byte = static_cast<unsigned char>(device());
    }
    state.k0 = little_endian(bytes);
    state.k1 = little_endian(bytes + 8);
    state.seeded = true;
}

void append_digits(std::uint64_t value, std::string& out)
{
    // Shifts run from 35 down to 0, so the top five bits come first: 33 gives 00000011.
    for (std::size_t i = 0; i < TEXT_LENGTH; ++i)
        out += ALPHABET[(value >> (35 - 5 * i)) & 31];
}

int digit_of(char c)
{
    auto at = ALPHABET.find(c);
    return at == std::string_view::npos ? -1 : int(at);
}

}

RandomState& thread_random_state()
{
    thread_local RandomState state;
    return state;
}

NodeKey NodeKey::random()
{
    auto& state = thread_random_state();
    if (!state.seeded)
        seed(state);
    auto hash = base::siphash13({}, state.k0, state.k1);
    // The hashed message is the same each time, so without this step every draw would repeat.
    ++state.k0;
    return NodeKey { hash >> 24 };
}

std::optional<NodeKey> NodeKey::parse(std::string_view text)
{
    if (text.empty() || text.size() > TEXT_LENGTH)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        int digit = digit_of(c);
        if (digit < 0)
            return std::nullopt;
        // Short text reads as if padded with zeros: "11" gives 1 * 32 + 1 = 33. Eight digits fill
        // 40 bits, so this cannot overflow.
        value = value * 32 + std::uint64_t(digit);
    }
    return NodeKey { value };
}

std::string NodeKey::to_text() const
{
    std::string text;
    text.reserve(TEXT_LENGTH);
    append_digits(value, text);
    return text;
}

void key_to_text(NodeKey key, std::string& out)
{
    out += '"';
    append_digits(key.value, out);
    out += '"';
}

}
