#include "export/pdf/writer.hpp"

#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <zlib.h>

namespace export_::pdf {

namespace {

// "%PDF-1.4", then a comment of four bytes above 127 that marks the file as binary.
constexpr std::string_view HEADER = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
// Streams up to this length are written as they are; compressing them saves nothing.
constexpr std::size_t RAW_STREAM_LIMIT = 128;
constexpr int COMPRESSION_LEVEL = 6;

std::string deflate(std::string_view data)
{
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::string out(length, '\0');
    int status = compress2(reinterpret_cast<Bytef*>(out.data()), &length,
        reinterpret_cast<Bytef const*>(data.data()), static_cast<uLong>(data.size()), COMPRESSION_LEVEL);
    // compress2 fails only without memory or with a too small buffer, and the
    // buffer is the bound zlib gives.
    if (status != Z_OK)
        return {};
    out.resize(length);
    return out;
}

}

void begin_object(PdfWriter& writer, std::size_t number)
{
    if (writer.buffer.empty())
        writer.append(HEADER);
    if (writer.offsets.size() <= number)
        writer.offsets.resize(number + 1, 0);
    writer.offsets[number] = writer.buffer.size();
    fmt::format_to(std::back_inserter(writer.buffer), "{} 0 obj\n", number);
}

void write_object(PdfWriter& writer, std::size_t number, std::string_view dictionary)
{
    begin_object(writer, number);
    writer.append(dictionary);
    writer.append("\nendobj\n");
}

void write_stream(PdfWriter& writer, std::size_t number, std::string_view extra, std::string_view data)
{
    begin_object(writer, number);
    std::string compressed;
    std::string_view filter;
    if (data.size() > RAW_STREAM_LIMIT) {
        compressed = deflate(data);
        if (!compressed.empty()) {
            data = compressed;
            filter = " /Filter /FlateDecode";
        }
    }
    fmt::format_to(std::back_inserter(writer.buffer), "<< /Length {}{}{} >>\nstream\n", data.size(), filter, extra);
    writer.append(data);
    writer.append("\nendstream\nendobj\n");
}

void append_shortest(std::string& out, float value)
{
    // A value that is not finite has no PDF form; nothing the scene makes is one,
    // but a stray one must not make the file unreadable.
    // Nor has a negative zero a sign.
    if (!std::isfinite(value) || value == 0)
        value = 0;
    char digits[64];
    auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), value, std::chars_format::fixed);
    if (error != std::errc {}) {
        out.push_back('0');
        return;
    }
    out.append(digits, end);
}

void append_number(std::string& out, float value)
{
    float rounded = std::round(value * 100.0f) / 100.0f + 0.0f;
    append_shortest(out, rounded);
}

std::string number(float value)
{
    std::string out;
    append_number(out, value);
    return out;
}

std::string format_rgb(base::Color color)
{
    std::string out;
    for (float channel : { color.r, color.g, color.b }) {
        float c = std::isnan(channel) ? 0.0f : std::clamp(channel, 0.0f, 1.0f);
        if (!out.empty())
            out.push_back(' ');
        append_shortest(out, std::round(c * 1000.0f) / 1000.0f);
    }
    return out;
}

std::string text_string(std::string_view text)
{
    std::string out = "<feff";
    for (char16_t unit : unicode::to_utf16(unicode::without_controls(text)))
        fmt::format_to(std::back_inserter(out), "{:04x}", static_cast<unsigned>(unit));
    out.push_back('>');
    return out;
}

}
