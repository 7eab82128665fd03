#include "ui/clock.hpp"

namespace ui::clock {

kit::Effect sleep(std::chrono::duration<double> duration)
{
    return kit::sleep(duration);
}

kit::Task<KeySequenceTimeout> key_sequence_timeout_task(kit::WindowId window)
{
    return delayed(KEY_SEQUENCE_TIMEOUT, KeySequenceTimeout { window });
}

kit::Task<TodoToggleSettled> todo_toggle_settle_task(kit::WindowId window, std::filesystem::path path, std::uint8_t kind)
{
    return delayed(TODO_TOGGLE_SETTLE, TodoToggleSettled { window, std::move(path), kind });
}

}
