/*
 * These tests check the two steps of trusting a download: reading hexadecimal text of a known
 * length, and verifying a detached signature over the file's bytes. Fresh key pairs from the
 * signing helper produce real signatures, which the tests then damage in one place at a time. The
 * last test builds by arithmetic a signature that differs from a good one only in the form of its
 * scalar.
 */
#include "platform/updates/signature.hpp"

#include "platform/updates/signing.hpp"

#include <gtest/gtest.h>

#include <cctype>

namespace {

using platform::updates::decode_hex;
using platform::updates::verify_signature;

TEST(UpdatesDecodeHex, ReadsPairsOfDigits)
{
    struct Case {
        char const* text;
        // The number of bytes the text has to give, neither more nor fewer.
        std::size_t size;
        std::optional<std::vector<std::uint8_t>> expected;
    };
    // White space around the digits is dropped, and a plus may stand for the first digit of a
    // pair: "+a" reads as 0x0a. A plus as second digit, a minus or an odd digit count refuses the
    // whole text.
    Case const cases[] = {
        { "00ff7A", 3, std::vector<std::uint8_t> { 0x00, 0xff, 0x7a } },
        { " \t00ff7a\n", 3, std::vector<std::uint8_t> { 0x00, 0xff, 0x7a } },
        { "+a0b", 2, std::vector<std::uint8_t> { 0x0a, 0x0b } },
        { "a+", 1, std::nullopt },
        { "++", 1, std::nullopt },
        { "-a", 1, std::nullopt },
        { "0g", 1, std::nullopt },
        { "00ff7", 3, std::nullopt },
        { "00ff7a0", 3, std::nullopt },
        { "   ", 1, std::nullopt },
        { "", 0, std::vector<std::uint8_t> {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decode_hex(c.text, c.size), c.expected);
    }
}

TEST(UpdatesVerifySignature, AcceptsOnlyTheSignerOfTheseBytes)
{
    test::SigningKey const key;
    test::SigningKey const other;
    std::string const installer = "MZ an installer's bytes";
    std::string const good = key.sign(installer);
    std::string changed = installer;
    // Flips the lowest bit of the last character, turning "s" into "r".
    changed.back() ^= 1;
    std::string upper = good;
    for (auto& c : upper)
        c = char(std::toupper(c));
    // A signature whose first pair is written with the sign the format allows.
    std::string plus = good;
    // "+a" equals "0a", so the swap keeps the value only when the first digit is 0. Keys are
    // random, so about one run in sixteen gets to check this form.
    bool const plus_possible = plus[0] == '0';
    if (plus_possible)
        plus[0] = '+';

    struct Case {
        char const* name;
        std::string bytes;
        std::string signature;
        std::string public_key;
        bool verifies;
    };
    // Rows that must fail differ from the good row in a single input, so a wrong result points at
    // that input. A good signature is 64 bytes, or 128 digits, and a key is 32 bytes, or 64
    // digits.
    Case const cases[] = {
        { "good", installer, good, key.public_hex(), true },
        { "white space around the signature and the key", installer, " \n" + good + "\t", " " + key.public_hex() + "\n", true },
        { "upper-case digits", installer, upper, key.public_hex(), true },
        { "the file changed by one bit", changed, good, key.public_hex(), false },
        { "the file cut short", installer.substr(0, installer.size() - 1), good, key.public_hex(), false },
        { "another key", installer, good, other.public_hex(), false },
        { "a signature of another file", installer, key.sign("other"), key.public_hex(), false },
        { "127 characters", installer, good.substr(0, 127), key.public_hex(), false },
        { "129 characters", installer, good + "0", key.public_hex(), false },
        { "a character that is no digit", installer, "x" + good.substr(1), key.public_hex(), false },
        { "only white space", installer, std::string(128, ' '), key.public_hex(), false },
        { "empty", installer, "", key.public_hex(), false },
        { "a key of 63 characters", installer, good, key.public_hex().substr(1), false },
        { "a key that is not a point", installer, good, "0200000000000000000000000000000000000000000000000000000000000000", false },
        // The identity point: of small order, so it could verify forged signatures.
        { "a key of small order", installer, good, "0100000000000000000000000000000000000000000000000000000000000000", false },
        { "all zero signature", installer, std::string(128, '0'), key.public_hex(), false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verify_signature(c.bytes, c.signature, c.public_key), c.verifies);
    }
    if (plus_possible) {
        EXPECT_TRUE(verify_signature(installer, plus, key.public_hex()));
    }
}

TEST(UpdatesVerifySignature, RefusesANonCanonicalScalar)
{
    test::SigningKey const key;
    std::string const installer = "bytes";
    std::string signature = key.sign(installer);
    // S + L, where L is the group order: the same point arithmetic, but a scalar that
    // is not reduced, which the strict form refuses.
    unsigned char raw[crypto_sign_BYTES];
    // The first 32 bytes are the point R and the last 32 the scalar S, least significant byte
    // first.
    ASSERT_EQ(sodium_hex2bin(raw, sizeof raw, signature.data(), signature.size(), nullptr, nullptr, nullptr), 0);
    static unsigned char const L[32] = { 0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7, 0xa2, 0xde, 0xf9, 0xde, 0x14, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0x10 };
    unsigned carry = 0;
    // Adds byte by byte from the low end. For example 0xff + 0xed gives 0x1ec: 0xec is stored and
    // 1 carried. The largest sum is 511, so the carry is at most 1.
    for (int i = 0; i < 32; ++i) {
        unsigned const sum = raw[32 + i] + L[i] + carry;
        raw[32 + i] = static_cast<unsigned char>(sum);
        carry = sum >> 8;
    }
    ASSERT_EQ(carry, 0u); // S < L, so S + L still fits in 256 bits
    EXPECT_FALSE(verify_signature(installer, test::to_hex(raw, sizeof raw), key.public_hex()));
}

}
