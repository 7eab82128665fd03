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

// A fixed set of threads taking jobs in order. Running jobs are waited for when the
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

    void run(std::function<void()> job);

    // One per processor, at least one.
    static unsigned processor_count();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping { false };
    std::chrono::milliseconds m_drain;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_drain_until {};
    std::vector<std::thread> m_threads;
};

}
