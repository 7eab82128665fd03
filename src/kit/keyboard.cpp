#include "kit/keyboard.hpp"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
// The XKB protocol header names a field "explicit", which C++ reserves.
#define explicit explicit_field
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include "kit/key_remaps.hpp"

#include <array>
#include <memory>
#include <utility>

namespace kit::keys {

using namespace keyboard;

namespace {

// evdev codes of the keys that have a W3C name here.
struct Position {
    std::uint32_t evdev;
    Code code;
};

constexpr std::array<Position, 47> POSITIONS { {
    { 2, digit_code(1) }, { 3, digit_code(2) }, { 4, digit_code(3) }, { 5, digit_code(4) }, { 6, digit_code(5) }, { 7, digit_code(6) }, { 8, digit_code(7) },
    { 9, digit_code(8) }, { 10, digit_code(9) }, { 11, digit_code(0) }, { 12, Code::Minus }, { 13, Code::Equal },
    { 16, letter_code('q') }, { 17, letter_code('w') }, { 18, letter_code('e') }, { 19, letter_code('r') }, { 20, letter_code('t') }, { 21, letter_code('y') },
    { 22, letter_code('u') }, { 23, letter_code('i') }, { 24, letter_code('o') }, { 25, letter_code('p') }, { 26, Code::BracketLeft },
    { 27, Code::BracketRight }, { 30, letter_code('a') }, { 31, letter_code('s') }, { 32, letter_code('d') }, { 33, letter_code('f') },
    { 34, letter_code('g') }, { 35, letter_code('h') }, { 36, letter_code('j') }, { 37, letter_code('k') }, { 38, letter_code('l') },
    { 39, Code::Semicolon }, { 40, Code::Quote }, { 41, Code::Backquote }, { 43, Code::Backslash }, { 44, letter_code('z') },
    { 45, letter_code('x') }, { 46, letter_code('c') }, { 47, letter_code('v') }, { 48, letter_code('b') }, { 49, letter_code('n') },
    { 50, letter_code('m') }, { 51, Code::Comma }, { 52, Code::Period }, { 53, Code::Slash },
} };

std::optional<Named> named_from_qt(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Named::Enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return Named::Tab;
    case Qt::Key_Space:
        return Named::Space;
    case Qt::Key_Backspace:
        return Named::Backspace;
    case Qt::Key_Delete:
        return Named::Delete;
    case Qt::Key_Escape:
        return Named::Escape;
    case Qt::Key_Up:
        return Named::ArrowUp;
    case Qt::Key_Down:
        return Named::ArrowDown;
    case Qt::Key_Left:
        return Named::ArrowLeft;
    case Qt::Key_Right:
        return Named::ArrowRight;
    case Qt::Key_Home:
        return Named::Home;
    case Qt::Key_End:
        return Named::End;
    case Qt::Key_PageUp:
        return Named::PageUp;
    case Qt::Key_PageDown:
        return Named::PageDown;
    case Qt::Key_Insert:
        return Named::Insert;
    case Qt::Key_Shift:
        return Named::Shift;
    case Qt::Key_Control:
        return Named::Control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return Named::Alt;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Named::Super;
    case Qt::Key_CapsLock:
        return Named::CapsLock;
    default:
        break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return function_key(key - Qt::Key_F1 + 1);
    // Everything else in Qt's special range (media, editing keys) is a named key too.
    if (key >= 0x01000000)
        return Named::Other;
    return std::nullopt;
}

// The keyboard layout the user types with: on X11 the keymap the X server uses, read
// again whenever it changes (a `setxkbmap` while the program runs), in the group the
// server has selected; elsewhere the default names, which take XKB_DEFAULT_LAYOUT and
// its siblings from the environment, else the US layout.
class Layout final : public QAbstractNativeEventFilter {
public:
    Layout()
    {
        m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (auto const* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
            m_connection = x11->connection();
            if (!m_connection || !xkb_x11_setup_xkb_extension(m_connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &m_xkb_event, nullptr))
                m_connection = nullptr;
            if (m_connection) {
                m_device = xkb_x11_get_core_keyboard_device_id(m_connection);
                // Qt asks for the keyboard events of XKB on this connection; they tell of
                // new layouts and of group switches.
                QCoreApplication::instance()->installNativeEventFilter(this);
                m_remaps = KeyRemaps::watch(nullptr);
            }
        }
        load();
    }
    ~Layout() override
    {
        clear();
        if (m_context)
            xkb_context_unref(m_context);
    }

    // The text of the key at level 0 of the current group, with no modifier held.
    std::optional<std::string> unmodified(std::uint32_t keycode)
    {
        if (m_stale)
            load();
        if (!m_state)
            return std::nullopt;
        xkb_keysym_t const* syms = nullptr;
        xkb_layout_index_t const group = xkb_state_key_get_layout(m_state, keycode);
        if (group == XKB_LAYOUT_INVALID || xkb_keymap_key_get_syms_by_level(m_keymap, keycode, group, 0, &syms) < 1)
            return std::nullopt;
        char buffer[16] {};
        int const n = xkb_keysym_to_utf8(syms[0], buffer, sizeof buffer);
        if (n <= 1 || static_cast<unsigned char>(buffer[0]) < 0x20 || buffer[0] == 0x7f)
            return std::nullopt;
        return std::string(buffer);
    }

    // What the press typed when its key had been rebound while the program ran.
    std::optional<RemappedPress> remapped(std::uint64_t time, std::uint32_t keycode)
    {
        if (!m_remaps)
            return std::nullopt;
        return m_remaps->take(static_cast<std::uint32_t>(time), keycode);
    }

    bool nativeEventFilter(QByteArray const& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto const* event = static_cast<xcb_generic_event_t const*>(message);
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            auto const* press = reinterpret_cast<xcb_key_press_event_t const*>(event);
            if (m_remaps)
                m_remaps->pressed(press->time, press->detail, press->state);
            return false;
        }
        if ((event->response_type & 0x7f) != m_xkb_event)
            return false;
        // The second byte of every XKB event names its kind.
        auto const kind = reinterpret_cast<std::uint8_t const*>(event)[1];
        if (kind == XCB_XKB_NEW_KEYBOARD_NOTIFY) {
            m_stale = true;
            if (m_remaps)
                m_remaps->forget();
        } else if (kind == XCB_XKB_MAP_NOTIFY) {
            m_stale = true;
            auto const* map = reinterpret_cast<xcb_xkb_map_notify_event_t const*>(event);
            if (m_remaps && map->deviceID == m_device && map->nKeySyms > 0)
                m_remaps->changed(map->time, map->firstKeySym, map->nKeySyms);
        } else if (kind == XCB_XKB_STATE_NOTIFY && m_state) {
            auto const* state = reinterpret_cast<xcb_xkb_state_notify_event_t const*>(event);
            if (state->deviceID == m_device)
                xkb_state_update_mask(m_state, state->baseMods, state->latchedMods, state->lockedMods, state->baseGroup, state->latchedGroup,
                    state->lockedGroup);
        }
        return false;
    }

private:
    void load()
    {
        m_stale = false;
        clear();
        if (!m_context)
            return;
        if (m_connection) {
            m_keymap = xkb_x11_keymap_new_from_device(m_context, m_connection, m_device, XKB_KEYMAP_COMPILE_NO_FLAGS);
            if (m_keymap)
                m_state = xkb_x11_state_new_from_device(m_keymap, m_connection, m_device);
        }
        if (!m_keymap)
            m_keymap = xkb_keymap_new_from_names(m_context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (m_keymap && !m_state)
            m_state = xkb_state_new(m_keymap);
    }
    void clear()
    {
        if (m_state)
            xkb_state_unref(std::exchange(m_state, nullptr));
        if (m_keymap)
            xkb_keymap_unref(std::exchange(m_keymap, nullptr));
    }

    xkb_context* m_context { nullptr };
    xkb_keymap* m_keymap { nullptr };
    xkb_state* m_state { nullptr };
    xcb_connection_t* m_connection { nullptr };
    std::int32_t m_device { -1 };
    std::uint8_t m_xkb_event { 0 };
    bool m_stale { false };
    std::unique_ptr<KeyRemaps> m_remaps;
};

Layout& layout()
{
    // Never destroyed: the event filter must not outlive the application's event
    // dispatcher, which is gone by the time statics are destroyed.
    static Layout* const instance = new Layout;
    return *instance;
}

bool is_printable(QString const& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

std::string utf8(QString const& s)
{
    QByteArray const bytes = s.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

}

Code code_from_xkb(std::uint32_t keycode)
{
    if (keycode < 8)
        return Code::Unknown;
    for (auto const& p : POSITIONS)
        if (p.evdev == keycode - 8)
            return p.code;
    return Code::Unknown;
}

Modifiers modifiers_from_qt(Qt::KeyboardModifiers m)
{
    Modifiers out;
    if (m & Qt::ShiftModifier)
        out.bits |= Modifiers::SHIFT;
    if (m & Qt::ControlModifier)
        out.bits |= Modifiers::CTRL;
    if (m & Qt::AltModifier)
        out.bits |= Modifiers::ALT;
    if (m & Qt::MetaModifier)
        out.bits |= Modifiers::LOGO;
    return out;
}

KeyPressed translate(int qt_key, QString const& text, std::uint32_t scan_code, std::uint64_t time, Qt::KeyboardModifiers qt_modifiers, bool repeat)
{
    KeyPressed out;
    out.modifiers = modifiers_from_qt(qt_modifiers);
    out.physical = code_from_xkb(scan_code);
    out.repeat = repeat;
    // A key rebound while the program ran types what it was bound to when pressed, not
    // what Qt reads from the keymap later.
    auto const remapped = scan_code != 0 ? layout().remapped(time, scan_code) : std::nullopt;
    if (remapped)
        out.text = remapped->text;
    else if (is_printable(text))
        out.text = utf8(text);

    if (auto const named = named_from_qt(qt_key); named && !(remapped && remapped->text)) {
        out.key = Key::of(*named);
        out.modified_key = out.key;
        return out;
    }

    // The modified key: what the key typed, else the symbol Qt names.
    if (out.text) {
        out.modified_key = Key::of(*out.text);
    } else if (qt_key > 0 && qt_key < 0x01000000) {
        char32_t const c = char32_t(qt_key);
        QString symbol = QString::fromUcs4(&c, 1);
        if (!out.modifiers.shift())
            symbol = symbol.toLower();
        out.modified_key = Key::of(utf8(symbol));
    }

    if (remapped && remapped->plain) {
        out.key = Key::of(*remapped->plain);
        return out;
    }
    if (scan_code != 0) {
        if (auto const plain = layout().unmodified(scan_code)) {
            out.key = Key::of(*plain);
            return out;
        }
    }
    if (auto const us = us_character(out.physical)) {
        out.key = Key::of(std::string(1, *us));
        return out;
    }
    // No layout to ask: Qt's symbol in lower case is the best guess.
    if (out.modified_key.kind == Key::Kind::Character)
        out.key = Key::of(utf8(QString::fromUtf8(out.modified_key.character.c_str()).toLower()));
    return out;
}

}
