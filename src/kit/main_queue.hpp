#pragma once

#include "kit/fwd.hpp"

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace kit {

// Work posted from any thread to run on the main thread, in order. Posting never
// blocks and wakes the Qt loop; after `close` posts are dropped.
class MainQueue : public QObject {
public:
    static std::shared_ptr<MainQueue> make();

    void post(std::function<void()> job);
    void close();
    // Runs the jobs posted so far, on the main thread.
    void drain();
    bool has_jobs();
    bool draining() const { return m_draining > 0; }

private:
    MainQueue() = default;

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_jobs;
    bool m_scheduled { false };
    bool m_closed { false };
    int m_draining { 0 };
};

}
