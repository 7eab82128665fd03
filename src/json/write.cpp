/*
 * Appends text as a quoted JSON string, copying stretches that need no escape whole.
 */
#include "json/write.hpp"

#include "base/escape.hpp"

namespace json {

void write_string(std::string_view text, std::string& out)
{
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0; // start of the bytes not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        // Copies up to but not including byte i; the next run starts after it, so the escaped byte
        // never goes out raw.
        out.append(text.substr(run, i - run));
        run = i + 1;
        if (auto const escape = base::short_escape(text[i]); !escape.empty()) {
            out += escape;
        } else {
            out += "\\u00";
            out += HEX[byte >> 4];
            out += HEX[byte & 15];
        }
    }
    out.append(text.substr(run));
    out += '"';
}

}
