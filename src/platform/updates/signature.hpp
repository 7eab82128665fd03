#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::updates {

// Hexadecimal text, trimmed of white space, of exactly `size` bytes: two characters
// a byte, either digit in either case, or "+" and one digit (a sign the server's
// format has always allowed). None for any other text.
std::optional<std::vector<std::uint8_t>> decode_hex(std::string_view text, std::size_t size);

// Whether `signature` (128 hexadecimal digits) is a strict Ed25519 signature of
// `bytes` by `public_key` (64 digits): canonical scalar, no point of small order, a
// key that is a valid point. Any malformed input is simply not verified.
bool verify_signature(std::string_view bytes, std::string_view signature, std::string_view public_key);

}
