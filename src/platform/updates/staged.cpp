#include "platform/updates/staged.hpp"

#include "platform/updates/signature.hpp"
#include "storage/storage.hpp"

namespace platform::updates {

bool StagedSlot::holds(std::string const& version)
{
    std::lock_guard lock(m_mutex);
    return m_update && m_update->version == version;
}

void StagedSlot::put(StagedUpdate update)
{
    std::lock_guard lock(m_mutex);
    m_update = std::move(update);
}

void StagedSlot::set_relaunch(bool relaunch)
{
    std::lock_guard lock(m_mutex);
    if (m_update)
        m_update->relaunch = relaunch;
}

std::optional<StagedUpdate> StagedSlot::take()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_update, std::nullopt);
}

StagedSlot& staged_update()
{
    static StagedSlot slot;
    return slot;
}

std::vector<std::string> installer_arguments(bool relaunch)
{
    std::vector<std::string> arguments { "/S", "/UPDATE" };
    if (relaunch)
        arguments.emplace_back("/RELAUNCH");
    return arguments;
}

bool staged_file_verifies(StagedUpdate const& update, std::string const& public_key)
{
    auto const bytes = storage::read_file(update.installer);
    return bytes && verify_signature(*bytes, update.signature, public_key);
}

bool start_staged_installer(StagedUpdate const& update, std::string const& public_key)
{
    if (!staged_file_verifies(update, public_key))
        return false;
    // Installers are made for Windows only, whose build starts the verified file here
    // (FIXME: CreateProcessW with `installer_arguments`, the file held open without
    // write sharing until the process has it). Nothing stages one on this system.
    return false;
}

}
