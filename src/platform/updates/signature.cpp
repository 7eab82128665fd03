/*
 * Decodes a signature and a key from hexadecimal text and checks an installer's bytes against them
 * with libsodium. Decoding also fixes the lengths, which matters because libsodium takes bare
 * pointers and reads a set number of bytes from them.
 */
#include "platform/updates/signature.hpp"

#include "unicode/chars.hpp"

#include <sodium.h>

namespace platform::updates {

namespace {

std::optional<std::uint8_t> digit(char c)
{
    if (c >= '0' && c <= '9')
        return std::uint8_t(c - '0');
    if (c >= 'a' && c <= 'f')
        return std::uint8_t(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return std::uint8_t(c - 'A' + 10);
    return std::nullopt;
}

std::optional<std::uint8_t> pair_value(char first, char second)
{
    // The second character has to be a digit in both forms. "a7" gives 10 * 16 + 7 = 167 and "+7"
    // gives 7, while "7+" is refused.
    auto const low = digit(second);
    if (!low)
        return std::nullopt;
    if (first == '+')
        return *low;
    auto const high = digit(first);
    if (!high)
        return std::nullopt;
    return std::uint8_t(*high * 16 + *low);
}

}

std::optional<std::vector<std::uint8_t>> decode_hex(std::string_view text, std::size_t size)
{
    text = unicode::chars::trim(text);
    // The length is compared after trimming, so a 64-byte signature needs exactly 128 characters,
    // and the loop below cannot read past the end.
    if (text.size() != size * 2)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        auto const value = pair_value(text[2 * i], text[2 * i + 1]);
        if (!value)
            return std::nullopt;
        bytes[i] = *value;
    }
    return bytes;
}

bool verify_signature(std::string_view bytes, std::string_view signature, std::string_view public_key)
{
    // Runs once, even with several threads. sodium_init returns 0 the first time, 1 when the
    // library was already set up and -1 on failure.
    static bool const ready = sodium_init() >= 0;
    if (!ready)
        return false;
    auto const sig = decode_hex(signature, crypto_sign_BYTES);
    auto const key = decode_hex(public_key, crypto_sign_PUBLICKEYBYTES);
    if (!sig || !key)
        return false;
    // libsodium's verifier is the strict form: it refuses a non-canonical scalar, an R
    // or key of small order and a key that does not decompress.
    if (!crypto_core_ed25519_is_valid_point(key->data()))
        return false;
    return crypto_sign_verify_detached(sig->data(), reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), key->data()) == 0;
}

}
