#pragma once

// Keys given new keysyms while the program runs, read as each key press came.
//
// Typing tools, on-screen keyboards and auto-typing password managers send a
// character the keyboard lacks by binding a spare key to it, pressing that key and
// unbinding it again, a few milliseconds apart. The event of the press names only the
// key; by the time a busy main thread reads it, the key may already be bound to the
// next character, or to nothing, and the character is lost. So a thread of its own,
// on a connection of its own, reads the keysyms of every change as it happens, and
// each press seen on Qt's connection is read with the keysyms of the change before it.

#include <xcb/xcb.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kit::keys {

// What a press of a rebound key typed: its text with the modifiers of the press, and
// the text at its first level.
struct RemappedPress {
    std::optional<std::string> text;
    std::optional<std::string> plain;
};

class KeyRemaps {
public:
    // Watches the X display named (the DISPLAY variable's when null); none when it
    // cannot be reached.
    static std::unique_ptr<KeyRemaps> watch(char const* display);
    ~KeyRemaps();
    KeyRemaps(KeyRemaps const&) = delete;
    KeyRemaps& operator=(KeyRemaps const&) = delete;

    // The keysyms of `count` keys from `first` changed at server time `time`, as an
    // event on Qt's connection tells it: later presses of those keys read the keysyms
    // the watching thread saw for that change.
    void changed(std::uint32_t time, std::uint8_t first, std::uint8_t count);
    // A new keyboard: every key reads the keymap again.
    void forget();
    // A key press on Qt's connection, before Qt turns it into an event.
    void pressed(std::uint32_t time, std::uint8_t keycode, std::uint16_t state);
    // What the press at that time of that key typed, when the key was rebound while
    // the program ran; taken once.
    std::optional<RemappedPress> take(std::uint32_t time, std::uint32_t keycode);

private:
    struct Change {
        std::uint32_t time;
        std::uint8_t first;
        std::uint8_t count;
        std::uint8_t per_key;
        std::vector<std::uint32_t> keysyms;
    };
    struct Press {
        std::uint32_t time;
        std::uint8_t keycode;
        RemappedPress typed;
    };

    explicit KeyRemaps(xcb_connection_t* connection);
    void run();

    xcb_connection_t* m_connection;
    std::mutex m_mutex;
    std::condition_variable m_seen;
    // Changes the thread read and the main thread has not met yet, oldest first.
    std::deque<Change> m_changes;
    // Main thread only: the keysyms of each rebound key, and the presses not yet taken.
    std::map<std::uint8_t, std::vector<std::uint32_t>> m_keys;
    std::deque<Press> m_presses;
    std::thread m_thread;
};

}
