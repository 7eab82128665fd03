#pragma once

// Node keys: a random 40-bit number per node that names it across saves and
// copies of a map, written as eight characters of a base-32 alphabet.

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mindmap::key {

// The digits, then the lower-case letters without i, l, o and u. Read back
// exactly: no case folding and no look-alike mapping.
inline constexpr std::string_view ALPHABET = "0123456789abcdefghjkmnpqrstvwxyz";
inline constexpr std::size_t TEXT_LENGTH = 8;

struct NodeKey {
    std::uint64_t value { 0 }; // only the low 40 bits are ever set

    // A fresh key from the calling thread's random state. It does not look at
    // any map: `Map::add_node` draws again when the key is taken.
    static NodeKey random();
    // Up to eight alphabet characters, most significant first; nothing for any
    // other text.
    static std::optional<NodeKey> parse(std::string_view text);
    std::string to_text() const;

    auto operator<=>(NodeKey const&) const = default;
};

// Appends the key as a JSON string (its eight characters in double quotes).
void key_to_text(NodeKey key, std::string& out);

// The calling thread's draw state: SipHash-1-3 keys, seeded from the system's
// random source on the thread's first draw. Tests replay draws through it.
struct RandomState {
    std::uint64_t k0 { 0 };
    std::uint64_t k1 { 0 };
    bool seeded { false };
};
RandomState& thread_random_state();

}

namespace mindmap {
using key::key_to_text;
using key::NodeKey;
}

template<>
struct std::hash<mindmap::NodeKey> {
    std::size_t operator()(mindmap::NodeKey key) const noexcept { return std::hash<std::uint64_t> {}(key.value); }
};
