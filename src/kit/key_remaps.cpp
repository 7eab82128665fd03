#include "kit/key_remaps.hpp"

// The XKB protocol header names a field "explicit", which C++ reserves.
#define explicit explicit_field
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdlib>

namespace kit::keys {

namespace {

// The most rebound keys one change may name and still be a typing tool's: a new layout
// changes them all, and the keymap Qt and the kit read then serves better.
constexpr std::uint8_t MOST_KEYS = 16;
// Changes and presses kept for the main thread, which may lag far behind.
constexpr std::size_t MOST_KEPT = 256;

std::optional<std::string> text_of(std::uint32_t keysym)
{
    if (keysym == XKB_KEY_NoSymbol)
        return std::nullopt;
    char buffer[16] {};
    int const n = xkb_keysym_to_utf8(keysym, buffer, sizeof buffer);
    if (n <= 1 || static_cast<unsigned char>(buffer[0]) < 0x20 || buffer[0] == 0x7f)
        return std::nullopt;
    return std::string(buffer);
}

}

std::unique_ptr<KeyRemaps> KeyRemaps::watch(char const* display)
{
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return nullptr;
    }
    auto* used = xcb_xkb_use_extension_reply(connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    bool const supported = used && used->supported;
    std::free(used);
    if (!supported) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_xkb_select_events(connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_MAP_NOTIFY, 0, XCB_XKB_EVENT_TYPE_MAP_NOTIFY, XCB_XKB_MAP_PART_KEY_SYMS,
        XCB_XKB_MAP_PART_KEY_SYMS, nullptr);
    xcb_flush(connection);
    return std::unique_ptr<KeyRemaps>(new KeyRemaps(connection));
}

KeyRemaps::KeyRemaps(xcb_connection_t* connection)
    : m_connection(connection)
    , m_thread([this] { run(); })
{
}

KeyRemaps::~KeyRemaps()
{
    // The thread waits on the connection for as long as the process lives.
    if (m_thread.joinable())
        m_thread.detach();
}

void KeyRemaps::run()
{
    auto const* extension = xcb_get_extension_data(m_connection, &xcb_xkb_id);
    if (!extension || !extension->present)
        return;
    while (xcb_generic_event_t* event = xcb_wait_for_event(m_connection)) {
        auto const* notify = reinterpret_cast<xcb_xkb_map_notify_event_t const*>(event);
        if ((event->response_type & 0x7f) == extension->first_event && notify->xkbType == XCB_XKB_MAP_NOTIFY && notify->nKeySyms > 0) {
            // Asked at once, so the answer is the keysyms of this change and not of the
            // next one, which a typing tool sends milliseconds later.
            Change change { notify->time, notify->firstKeySym, notify->nKeySyms, 0, {} };
            auto* reply = xcb_get_keyboard_mapping_reply(m_connection, xcb_get_keyboard_mapping(m_connection, change.first, change.count), nullptr);
            if (reply) {
                xcb_keysym_t const* syms = xcb_get_keyboard_mapping_keysyms(reply);
                change.per_key = reply->keysyms_per_keycode;
                change.keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
                std::free(reply);
            }
            std::lock_guard lock(m_mutex);
            m_changes.push_back(std::move(change));
            if (m_changes.size() > MOST_KEPT)
                m_changes.pop_front();
            m_seen.notify_all();
        }
        std::free(event);
    }
}

void KeyRemaps::changed(std::uint32_t time, std::uint8_t first, std::uint8_t count)
{
    auto const matches = [&](Change const& c) { return c.time == time && c.first == first && c.count == count; };
    std::optional<Change> found;
    {
        std::unique_lock lock(m_mutex);
        // The thread reads the change as it happens, long before the main thread meets
        // it on Qt's connection; a moment's wait covers the rare other order.
        m_seen.wait_for(lock, std::chrono::milliseconds(50), [&] {
            for (auto const& c : m_changes)
                if (matches(c))
                    return true;
            return false;
        });
        while (!m_changes.empty() && !found) {
            if (matches(m_changes.front()))
                found = std::move(m_changes.front());
            else if (m_changes.front().time > time)
                break;
            m_changes.pop_front();
        }
    }
    for (unsigned i = 0; i < count; ++i) {
        auto const key = static_cast<std::uint8_t>(first + i);
        if (!found || count > MOST_KEYS || found->per_key == 0 || found->keysyms.size() < (i + 1u) * found->per_key) {
            m_keys.erase(key);
            continue;
        }
        auto const from = found->keysyms.begin() + std::ptrdiff_t(i * found->per_key);
        m_keys[key] = std::vector<std::uint32_t>(from, from + found->per_key);
    }
}

void KeyRemaps::forget()
{
    m_keys.clear();
    m_presses.clear();
}

void KeyRemaps::pressed(std::uint32_t time, std::uint8_t keycode, std::uint16_t state)
{
    auto const key = m_keys.find(keycode);
    if (key == m_keys.end())
        return;
    auto const& syms = key->second;
    std::uint32_t const base = syms.empty() ? XKB_KEY_NoSymbol : syms[0];
    std::uint32_t shifted = syms.size() > 1 ? syms[1] : XKB_KEY_NoSymbol;
    if (shifted == XKB_KEY_NoSymbol)
        shifted = xkb_keysym_to_upper(base);
    bool const shift = (state & XCB_MOD_MASK_SHIFT) != 0;
    RemappedPress typed { text_of(shift ? shifted : base), text_of(xkb_keysym_to_lower(base)) };
    m_presses.push_back({ time, keycode, std::move(typed) });
    if (m_presses.size() > MOST_KEPT)
        m_presses.pop_front();
}

std::optional<RemappedPress> KeyRemaps::take(std::uint32_t time, std::uint32_t keycode)
{
    for (auto it = m_presses.begin(); it != m_presses.end(); ++it) {
        if (it->time == time && it->keycode == keycode) {
            RemappedPress typed = std::move(it->typed);
            m_presses.erase(m_presses.begin(), it + 1);
            return typed;
        }
    }
    return std::nullopt;
}

}
