#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace unicode {

// Whether "%+5" reads as the byte 5, as a number parser that takes a sign would read
// the two characters; start arguments have always been read so.
enum class PercentSign { Rejected, Accepted };

// Percent escapes ("%" and two hexadecimal digits) replaced by their bytes; a "%"
// without a number after it stays as written. None when the decoded bytes are not
// valid UTF-8 or hold a NUL, so no truncated or garbled name is ever formed: each
// caller says what stands in for the text then.
std::optional<std::string> percent_decode(std::string_view text, PercentSign sign);
// The same for a file's name, which on disk may be any bytes but NUL: none only when
// the decoded bytes hold a NUL.
std::optional<std::string> percent_decode_bytes(std::string_view text, PercentSign sign);

// Bytes as a UTF-8 text that `percent_decode_bytes` turns back into them: each "%" and
// each byte that is not part of well-formed UTF-8 as "%XX", the rest as it is, so a name
// that is mostly UTF-8 stays readable where it is kept in a text.
std::string percent_encode_ill_formed(std::string_view bytes);

// A path as a file of UTF-8 text keeps it: `shown`, the name as it shows (each byte that
// is not UTF-8 as U+FFFD), for readers that know no more, and, only when the bytes are not
// UTF-8, `exact`, the bytes by `percent_encode_ill_formed`. Every file that keeps paths
// (the settings, the unsaved work) writes and reads them through these two.
struct PathTexts {
    std::string shown;
    std::optional<std::string> exact;
};
PathTexts path_texts(std::filesystem::path const& path);
// The path the texts name: the exact bytes when there are some, else the shown text; none
// when the exact bytes do not decode.
std::optional<std::filesystem::path> path_of_texts(std::string_view shown, std::optional<std::string_view> exact);

// A "file:" URL for a path: "%XX" for every byte but letters, digits and "-./:_~", so
// every road that hands a file on by URL (an export's links, the file manager) names
// that file also when its name is not UTF-8.
std::string file_url(std::filesystem::path const& path);

}
