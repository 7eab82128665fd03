#include "keymap/shortcut_pool.hpp"

#include <mutex>
#include <unordered_set>

namespace keymap::shortcut_pool {

std::string_view intern(std::string text)
{
    static std::mutex mutex;
    // Nodes never move, so views into them stay valid; texts are never removed.
    static std::unordered_set<std::string> texts;
    std::lock_guard lock(mutex);
    return *texts.insert(std::move(text)).first;
}

}
