/*
 * Makes a randomly named folder that lives as long as its object, and finds the source tree from
 * the environment or else the working directory.
 */
#include "support/temp_dir.hpp"

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test {

TempDir::TempDir()
{
    std::random_device device;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("tovra-test-" + std::to_string(device()));
        // False means the folder already exists, so another owner's folder is never taken over.
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("could not create a temporary folder");
}

TempDir::~TempDir()
{
    // With an error_code a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path source_dir()
{
    if (char const* dir = std::getenv("TOVRA_SOURCE_DIR"))
        return dir;
    return std::filesystem::current_path();
}

}
