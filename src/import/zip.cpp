/*
 * Finds the end record of a zip archive held in memory and extracts one named entry from it.
 * `open` scans backward for that record and turns it into an `Archive`, which borrows the bytes
 * and holds the bounds of the central directory. `read_entry` walks the directory to the wanted
 * name, follows it to the local header, and copies a stored entry or passes a deflated one to
 * `inflate_raw`. It counts on the bounds `open` has checked, so an `Archive` has to come from
 * there.
 */
#include "import/zip.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace import_::zip {

namespace {

constexpr std::string_view NOT_ZIP = "it isn’t a zip archive";
constexpr std::string_view TOO_LARGE_ARCHIVE = "its zip archive is too large";
constexpr std::string_view DAMAGED = "its zip archive is damaged";

constexpr std::uint64_t END_RECORD_SIZE = 22;
constexpr std::uint64_t LONGEST_COMMENT = 65'535;
constexpr std::uint64_t CENTRAL_HEADER_SIZE = 46;
constexpr std::uint64_t LOCAL_HEADER_SIZE = 30;

// Little-endian fields; callers have checked that they lie inside the data.
std::uint32_t u16(std::string_view data, std::uint64_t at)
{
    auto const* p = reinterpret_cast<unsigned char const*>(data.data() + at);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

std::uint32_t u32(std::string_view data, std::uint64_t at)
{
    return u16(data, at) | u16(data, at + 2) << 16;
}

// Unlike `u16` and `u32`, this checks the range itself, so an offset near or past the end of the
// data gives false.
bool has_signature(std::string_view data, std::uint64_t at, char kind_a, char kind_b)
{
    return at + 4 <= data.size() && data[at] == 'P' && data[at + 1] == 'K' && data[at + 2] == kind_a && data[at + 3] == kind_b;
}

// Gives DAMAGED when the stream is broken, cut short or longer than `limit`. The limit is an upper
// bound: a stream that ends below it is accepted.
base::Result<std::string, std::string> inflate_raw(std::string_view compressed, std::uint64_t limit)
{
    z_stream stream {};
    // Negative window bits ask zlib for raw deflate data, since zip entries carry no zlib header
    // or checksum trailer.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return base::Err { std::string(DAMAGED) };
    // The buffer may reach `limit + 1` bytes: the extra byte lets an overlong stream show itself
    // as `produced > limit`. With a limit of 10 and 5 compressed bytes, the size is min(11,
    // max(20, 4096)) = 11.
    std::string out;
    // Grown as output arrives, so a stated size alone allocates nothing.
    out.resize(std::size_t(std::min<std::uint64_t>(limit + 1, std::max<std::uint64_t>(compressed.size() * 4, 4096))));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    std::uint64_t in_left = compressed.size();
    std::uint64_t produced = 0;
    int status = Z_OK;
    while (true) {
        // zlib counts in `uInt`, so input is handed over in pieces of at most 1 GiB. Once
        // `in_left` is 0, `avail_in` stays 0 and a truncated stream ends in Z_BUF_ERROR.
        if (stream.avail_in == 0) {
            stream.avail_in = uInt(std::min<std::uint64_t>(in_left, 1u << 30));
            in_left -= stream.avail_in;
        }
        if (produced == out.size())
            out.resize(std::size_t(std::min<std::uint64_t>(limit + 1, std::uint64_t(out.size()) * 2)));
        // Set anew on each round, because the resize above may have moved the buffer.
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = uInt(std::min<std::uint64_t>(out.size() - produced, 1u << 30));
        auto before = stream.avail_out;
        status = inflate(&stream, Z_NO_FLUSH);
        produced += before - stream.avail_out;
        if (status == Z_STREAM_END || produced > limit)
            break;
        if (status != Z_OK)
            break; // Z_BUF_ERROR: the input ended before the stream did
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || produced > limit)
        return base::Err { std::string(DAMAGED) };
    out.resize(std::size_t(produced));
    return out;
}

}

base::Result<Archive, std::string> open(std::string_view data)
{
    std::uint64_t size = data.size();
    if (size < 4)
        return base::Err { std::string(NOT_ZIP) };
    // The record is 22 bytes plus a comment of up to 65,535, so it can't begin earlier than this.
    // A file of 100,000 bytes is searched from 99,996 down to 34,443.
    std::uint64_t lowest = size > END_RECORD_SIZE + LONGEST_COMMENT ? size - END_RECORD_SIZE - LONGEST_COMMENT : 0;
    std::optional<std::uint64_t> end_record;
    for (std::uint64_t at = size - 4;; --at) {
        if (has_signature(data, at, '\x05', '\x06')) {
            end_record = at;
            break;
        }
        if (at == lowest)
            break;
    }
    if (!end_record || *end_record + 20 > size)
        return base::Err { std::string(NOT_ZIP) };
    Archive archive;
    archive.data = data;
    archive.entries = u16(data, *end_record + 10);
    archive.directory_size = u32(data, *end_record + 12);
    archive.directory_offset = u32(data, *end_record + 16);
    // All-ones fields are the zip64 sign that the real values are in a separate record, which
    // isn't read here.
    if (archive.entries == 0xFFFF || archive.directory_offset == 0xFFFF'FFFF)
        return base::Err { std::string(TOO_LARGE_ARCHIVE) };
    // Both are 32-bit values held in 64 bits, so the sum can't wrap.
    if (archive.directory_offset + archive.directory_size > size)
        return base::Err { std::string(DAMAGED) };
    return archive;
}

base::Result<std::optional<std::string>, std::string> read_entry(Archive const& archive, std::string_view name)
{
    auto data = archive.data;
    std::uint64_t directory_end = archive.directory_offset + archive.directory_size;
    std::uint64_t at = archive.directory_offset;
    for (std::uint32_t i = 0; i < archive.entries; ++i) {
        if (at + CENTRAL_HEADER_SIZE > directory_end || !has_signature(data, at, '\x01', '\x02'))
            return base::Err { std::string(DAMAGED) };
        std::uint64_t name_length = u16(data, at + 28);
        std::uint64_t extra_length = u16(data, at + 30);
        std::uint64_t comment_length = u16(data, at + 32);
        // Only the name is checked here; if the extra field or comment runs too far, the check at
        // the top of the next round catches it.
        if (at + CENTRAL_HEADER_SIZE + name_length > directory_end)
            return base::Err { std::string(DAMAGED) };
        if (data.substr(std::size_t(at + CENTRAL_HEADER_SIZE), std::size_t(name_length)) != name) {
            at += CENTRAL_HEADER_SIZE + name_length + extra_length + comment_length;
            continue;
        }

        std::uint32_t flags = u16(data, at + 8);
        std::uint32_t method = u16(data, at + 10);
        std::uint64_t compressed_size = u32(data, at + 20);
        std::uint64_t uncompressed_size = u32(data, at + 24);
        std::uint64_t local = u32(data, at + 42);
        if (flags & 1)
            return base::Err { std::string("it’s encrypted") };
        if (local + LOCAL_HEADER_SIZE > data.size() || !has_signature(data, local, '\x03', '\x04'))
            return base::Err { std::string(DAMAGED) };
        // The local header has its own name and extra lengths, which may differ from the central
        // ones, so the start of the data is worked out from these.
        std::uint64_t start = local + LOCAL_HEADER_SIZE + u16(data, local + 26) + u16(data, local + 28);
        if (start + compressed_size > data.size())
            return base::Err { std::string(DAMAGED) };
        if (uncompressed_size > MAX_ENTRY_SIZE)
            return base::Err { std::string("it’s too large") };
        std::string_view bytes = data.substr(std::size_t(start), std::size_t(compressed_size));
        if (method == 0) {
            // A stored entry is its compressed bytes, whatever size the header states.
            if (compressed_size > MAX_ENTRY_SIZE)
                return base::Err { std::string("it’s too large") };
            return std::optional<std::string>(std::string(bytes));
        }
        if (method == 8) {
            // A size deflate couldn't reach is refused before inflating: 10 compressed bytes may
            // state at most 10 * 1032 + 1024 = 11,344.
            if (uncompressed_size > compressed_size * MAX_DEFLATE_RATIO + 1024)
                return base::Err { std::string(DAMAGED) };
            auto inflated = inflate_raw(bytes, uncompressed_size);
            if (!inflated)
                return base::Err { std::move(inflated).error() };
            return std::optional<std::string>(std::move(*inflated));
        }
        return base::Err { std::string("it’s compressed in a way that isn’t supported") };
    }
    // An absent name is a success holding no value, which keeps it apart from a damaged archive.
    return std::optional<std::string>();
}

}
