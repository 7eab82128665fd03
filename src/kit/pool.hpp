#pragma once

#include "kit/fwd.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kit {

// Which work goes first: that of input and what it started, or the background's
// (task::Background), which is taken only when nothing of the first waits.
enum class Lane {
    Input,
    Background,
};

// A fixed set of threads taking jobs in order, the input lane's before the background's. Running jobs are waited for when the
// pool is destroyed; queued ones still start until `drain` has passed (writes started
// just before the exit land), and the rest is dropped without running.
class ThreadPool {
public:
    // What the drain is measured by: the steady clock unless a test drives its own.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit ThreadPool(unsigned threads, std::chrono::milliseconds drain = {}, Clock clock = std::chrono::steady_clock::now);
    ~ThreadPool();
    ThreadPool(ThreadPool const&) = delete;
    ThreadPool& operator=(ThreadPool const&) = delete;

    void run(std::function<void()> job, Lane lane = Lane::Input);

    // One per processor, at least one.
    static unsigned processor_count();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_jobs;
    std::deque<std::function<void()>> m_background;
    bool m_stopping { false };
    std::chrono::milliseconds m_drain;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_drain_until {};
    std::vector<std::thread> m_threads;
};

}
