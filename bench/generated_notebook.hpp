#pragma once

// The notebook the library's benchmarks run on: 10,000 generated notes of about 5 KB
// (some 50 MB) in 50 folders, written once per run to the temporary folder, with one
// rare literal in one note; and ripgrep over the same tree, the yardstick of reading
// and searching those bytes.

#include "library/index.hpp"

#include <filesystem>
#include <string_view>
#include <vector>

namespace bench {

inline constexpr int NOTE_COUNT = 10'000;
// In the middle note only.
inline constexpr char const* RARE_LITERAL = "quartz-zebra";

struct GeneratedNotebook {
    std::filesystem::path folder;
    std::vector<library::FileStamp> stamps;
    std::size_t bytes { 0 };
    bool removed { false };

    // In a folder of the temporary folder, removed with the record.
    GeneratedNotebook();
    // In the folder given, which stays.
    explicit GeneratedNotebook(std::filesystem::path where);
    ~GeneratedNotebook();
    GeneratedNotebook(GeneratedNotebook const&) = delete;
    GeneratedNotebook& operator=(GeneratedNotebook const&) = delete;
};

// `rg -F` with the given options for the literal over the folder, output dropped;
// false when rg could not run or found nothing.
bool run_ripgrep(std::filesystem::path const& folder, std::string_view option, std::string_view literal);

}
