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

private:
    MainQueue() = default;
    void drain();

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_jobs;
    bool m_scheduled { false };
    bool m_closed { false };
};

}
