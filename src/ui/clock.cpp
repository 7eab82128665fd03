/*
 * Leaves the wait to the runtime's timer and keeps no state.
 */
#include "ui/clock.hpp"

namespace ui::clock {

kit::core::Effect sleep(std::chrono::duration<double> duration)
{
    return kit::core::sleep(duration);
}

}
