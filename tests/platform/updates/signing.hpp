#pragma once

// A signing key made by libsodium for the test, and the signatures it gives, in the
// hexadecimal text of the update manifest.

#include <sodium.h>

#include <string>
#include <string_view>

namespace test {

inline std::string to_hex(unsigned char const* bytes, std::size_t size)
{
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, size);
    out.pop_back();
    return out;
}

struct SigningKey {
    unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
    unsigned char secret_key[crypto_sign_SECRETKEYBYTES];

    SigningKey()
    {
        if (sodium_init() < 0)
            std::abort();
        crypto_sign_keypair(public_key, secret_key);
    }
    std::string public_hex() const { return to_hex(public_key, sizeof public_key); }
    std::string sign(std::string_view bytes) const
    {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), secret_key);
        return to_hex(signature, sizeof signature);
    }
};

}
