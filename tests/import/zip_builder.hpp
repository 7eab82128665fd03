/*
 * Builds an archive in memory in one pass over the entries: each adds its header and data to the
 * output and a matching record to a separate directory string, which is appended afterwards,
 * followed by the end record. Values are taken from the real content unless an entry or the
 * options state others, and a stated value changes only the headers, never the data.
 */
#pragma once

// Zip archives written by the tests from the format's description: local
// headers, data, the central directory and the end record, each field settable
// so that a test can state what a broken archive would.

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test {

struct ZipEntry {
    std::string name;
    std::string content;
    std::uint16_t method { 8 }; // 0 stored, 8 deflated
    std::uint16_t flags { 0 };
    std::optional<std::uint32_t> stated_size {}; // the uncompressed size the headers claim
};

// Negative window bits make zlib write a bare deflate stream without its own header and checksum,
// which is the form zip entries hold. The buffer has the size of deflateBound, so one call with
// Z_FINISH can write everything.
inline std::string deflate_raw(std::string const& data)
{
    z_stream stream {};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Zip numbers are little-endian: 0x1234 is written as 34 12. Bits above the lowest 16 are dropped.
inline void put16(std::string& out, std::uint32_t v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

inline void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

struct ZipOptions {
    std::string comment {};
    std::optional<std::uint16_t> stated_entries {};
};

inline std::string make_zip(std::vector<ZipEntry> const& entries, ZipOptions const& options = {})
{
    std::string out;
    std::string directory;
    for (auto const& entry : entries) {
        // Only method 8 compresses. Any other number, such as 12, is written to the headers over
        // plain data.
        std::string data = entry.method == 8 ? deflate_raw(entry.content) : entry.content;
        std::uint32_t size = entry.stated_size.value_or(std::uint32_t(entry.content.size()));
        // The checksum covers the uncompressed content, whatever the method.
        std::uint32_t crc = std::uint32_t(crc32(0, reinterpret_cast<Bytef const*>(entry.content.data()), uInt(entry.content.size())));
        // Taken before the local header is appended, because the directory has to point at the
        // start of that header.
        std::uint32_t offset = std::uint32_t(out.size());
        out += "PK\x03\x04";
        put16(out, 20);
        put16(out, entry.flags);
        put16(out, entry.method);
        put32(out, 0); // time and date
        put32(out, crc);
        put32(out, std::uint32_t(data.size()));
        put32(out, size);
        put16(out, std::uint32_t(entry.name.size()));
        put16(out, 0);
        out += entry.name;
        out += data;

        directory += "PK\x01\x02";
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, entry.flags);
        put16(directory, entry.method);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, std::uint32_t(data.size()));
        put32(directory, size);
        put16(directory, std::uint32_t(entry.name.size()));
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += entry.name;
    }
    std::uint32_t directory_offset = std::uint32_t(out.size());
    out += directory;
    out += "PK\x05\x06";
    put16(out, 0);
    put16(out, 0);
    // The count is written twice, for this disk and for the whole archive.
    put16(out, options.stated_entries.value_or(std::uint16_t(entries.size())));
    put16(out, options.stated_entries.value_or(std::uint16_t(entries.size())));
    put32(out, std::uint32_t(directory.size()));
    put32(out, directory_offset);
    // The length field has 16 bits, so a comment can have at most 65,535 bytes.
    put16(out, std::uint32_t(options.comment.size()));
    out += options.comment;
    return out;
}

}
