#pragma once

// Reading back what the PDF writer wrote: objects through the cross-reference
// table, and stream data inflated.

#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <string>
#include <string_view>
#include <zlib.h>

namespace test::pdf {

// Object number to its text from "N 0 obj\n" to "endobj\n", as the xref table
// places it; a mismatching entry fails the test.
inline std::map<std::size_t, std::string_view> objects(std::string_view file)
{
    std::map<std::size_t, std::string_view> result;
    auto startxref = file.rfind("startxref\n");
    if (startxref == std::string_view::npos) {
        ADD_FAILURE() << "no startxref";
        return result;
    }
    std::size_t xref = 0;
    std::from_chars(file.data() + startxref + 10, file.data() + file.size(), xref);
    EXPECT_EQ(file.substr(xref, 7), "xref\n0 ");
    std::size_t size = 0;
    auto [after, error] = std::from_chars(file.data() + xref + 7, file.data() + file.size(), size);
    std::size_t entry = std::size_t(after - file.data()) + 1 + 20;
    for (std::size_t n = 1; n < size; ++n, entry += 20) {
        std::size_t offset = 0;
        std::from_chars(file.data() + entry, file.data() + entry + 10, offset);
        std::string head = std::to_string(n) + " 0 obj\n";
        EXPECT_EQ(file.substr(offset, head.size()), head) << "object " << n;
        auto end = file.find("endobj\n", offset);
        result[n] = file.substr(offset, end + 7 - offset);
    }
    return result;
}

// The data of a stream object, inflated when it is compressed.
inline std::string stream_data(std::string_view object)
{
    auto start = object.find(">>\nstream\n");
    auto end = object.rfind("\nendstream\n");
    if (start == std::string_view::npos || end == std::string_view::npos)
        return {};
    std::string_view data = object.substr(start + 10, end - start - 10);
    if (object.substr(0, start).find("/FlateDecode") == std::string_view::npos)
        return std::string(data);
    std::string out(std::max<std::size_t>(data.size() * 20, 1 << 20), '\0');
    uLongf length = out.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<Bytef const*>(data.data()),
                  data.size()),
        Z_OK);
    out.resize(length);
    return out;
}

}
