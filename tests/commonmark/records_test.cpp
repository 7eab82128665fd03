#include "commonmark/records.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The flags of the mapping that holds `address`, as /proc/self/smaps lists them; empty
// when it cannot be read.
std::string mapping_flags(void const* address)
{
    std::ifstream smaps("/proc/self/smaps");
    auto const at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.starts_with("VmFlags:"))
            return line;
    }
    return {};
}

bool huge_pages_on_request()
{
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string setting;
    std::getline(file, setting);
    return setting.find("[never]") == std::string::npos && !setting.empty();
}

}

// A parse of a long text of small blocks writes tens of megabytes of records, afresh
// each time: records that large ask for huge pages, small ones stay as they are.
TEST(CommonmarkRecords, LargeRecordsAskForHugePages)
{
    int const on_the_stack = 0;
    if (!huge_pages_on_request() || mapping_flags(&on_the_stack).empty())
        GTEST_SKIP() << "no transparent huge pages or no /proc/self/smaps here";
    constexpr std::size_t COUNT = commonmark::HUGE_PAGE_RECORDS_BYTES / sizeof(std::uint64_t) * 2;
    commonmark::Records<std::uint64_t> large;
    for (std::size_t i = 0; i < COUNT; ++i)
        large.emplace_back(i);
    // Past the first page, which the allocator's header shares.
    void const* middle = &large[COUNT / 2];
    EXPECT_NE(mapping_flags(middle).find(" hg"), std::string::npos) << mapping_flags(middle);
    commonmark::Records<std::uint64_t> small;
    for (std::size_t i = 0; i < 1000; ++i)
        small.emplace_back(i);
    EXPECT_EQ(mapping_flags(&small[500]).find(" hg"), std::string::npos) << mapping_flags(&small[500]);
}

// Records grow from the allocator's heap into memory mapped for them alone, and go on
// growing there: every record keeps its value across each move, however the room was
// first asked for, and so does the array moved to another.
TEST(CommonmarkRecords, RecordsKeepTheirValuesAsTheyGrowPastTheMappedSize)
{
    constexpr std::size_t MAPPED = commonmark::MAPPED_RECORDS_BYTES / sizeof(std::uint64_t);
    constexpr std::size_t COUNT = MAPPED * 2 + 3;
    for (std::size_t const reserved : { std::size_t(0), std::size_t(1000), MAPPED / 2, MAPPED + 1 }) {
        SCOPED_TRACE(reserved);
        commonmark::Records<std::uint64_t> records;
        records.reserve(reserved);
        for (std::size_t i = 0; i < COUNT; ++i)
            records.emplace_back(i * 7);
        commonmark::Records<std::uint64_t> moved(std::move(records));
        ASSERT_EQ(moved.size(), COUNT);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < COUNT; ++i)
            wrong += moved[i] != i * 7;
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(records.size(), 0u);
    }
}
