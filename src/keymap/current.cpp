#include "keymap/keymap.hpp"

#include <mutex>
#include <shared_mutex>

namespace keymap {

namespace {

struct Slot {
    std::shared_mutex lock;
    std::shared_ptr<Keymap const> keymap = std::make_shared<Keymap const>(build({}));
};

// Made on first use, with the defaults alone.
Slot& slot()
{
    static Slot instance;
    return instance;
}

}

void install(Keymap keymap)
{
    auto fresh = std::make_shared<Keymap const>(std::move(keymap));
    auto& s = slot();
    std::unique_lock lock(s.lock);
    s.keymap.swap(fresh);
    // The replaced keymap is freed here, outside the lock, unless a reader holds it.
    lock.unlock();
}

std::shared_ptr<Keymap const> current()
{
    auto& s = slot();
    std::shared_lock lock(s.lock);
    return s.keymap;
}

std::string_view shortcut_text(Action action)
{
    auto& s = slot();
    std::shared_lock lock(s.lock);
    return s.keymap->shortcut_text(action);
}

}
