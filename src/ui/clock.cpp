#include "ui/clock.hpp"

namespace ui::clock {

kit::core::Effect sleep(std::chrono::duration<double> duration)
{
    return kit::core::sleep(duration);
}

kit::core::Task<KeySequenceTimeout> key_sequence_timeout_task(kit::core::WindowId window)
{
    return delayed(KEY_SEQUENCE_TIMEOUT, KeySequenceTimeout { window });
}

kit::core::Task<TodoToggleSettled> todo_toggle_settle_task(kit::core::WindowId window, std::filesystem::path path, std::uint8_t kind)
{
    return delayed(TODO_TOGGLE_SETTLE, TodoToggleSettled { window, std::move(path), kind });
}

}
