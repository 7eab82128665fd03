#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace test {

// The local data folder ($XDG_DATA_HOME) set to a folder while this lives, so drafts
// and other per-user data land there; the variable is as it was afterwards.
class LocalDataDir {
public:
    explicit LocalDataDir(std::filesystem::path const& path)
    {
        if (char const* old = std::getenv("XDG_DATA_HOME"))
            m_old = old;
        ::setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~LocalDataDir()
    {
        if (m_old)
            ::setenv("XDG_DATA_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    LocalDataDir(LocalDataDir const&) = delete;
    LocalDataDir& operator=(LocalDataDir const&) = delete;

private:
    std::optional<std::string> m_old;
};

}
