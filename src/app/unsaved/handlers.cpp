// The arms of keeping unsaved work: the autosave's tick and the stored file's answer.

#include "app/state/handlers.hpp"
#include "app/base/msg/autosave_tick.hpp"
#include "app/base/msg/unsaved_stored.hpp"
#include "app/unsaved/store.hpp"

#include <chrono>

namespace app {

Task handle(App& app, msg::AutosaveTick&&)
{
    return unsaved::autosave(app, std::chrono::steady_clock::now());
}

Task handle(App& app, msg::UnsavedStored&& m)
{
    return unsaved::stored(app, m.fingerprint, std::move(m.failure));
}

}
