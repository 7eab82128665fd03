/*
 * Runs jobs from two queues on worker threads that share one mutex and condition variable. The
 * destructor sets a deadline, wakes the workers and joins them; they go on taking queued jobs
 * until the queues are empty or the deadline has passed.
 */
#include "kit/pool.hpp"

#include <utility>

namespace kit {

ThreadPool::ThreadPool(unsigned threads, std::chrono::milliseconds drain, Clock clock)
    : m_drain(drain)
    , m_clock(std::move(clock))
{
    m_threads.reserve(threads);
    for (unsigned i = 0; i < std::max(1u, threads); ++i)
        m_threads.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_drain_until = m_clock() + m_drain;
    }
    m_ready.notify_all();
    for (auto& t : m_threads)
        t.join();
}

unsigned ThreadPool::processor_count()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

void ThreadPool::run(std::function<void()> job, Lane lane)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        (lane == Lane::Background ? m_background : m_jobs).push_back(std::move(job));
    }
    m_ready.notify_one();
}

void ThreadPool::work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return m_stopping || !m_jobs.empty() || !m_background.empty(); });
            auto& lane = m_jobs.empty() ? m_background : m_jobs;
            // With a drain of zero and the steady clock the deadline has already come, so what is
            // still queued is dropped.
            if (m_stopping && (lane.empty() || m_clock() >= m_drain_until)) {
                m_jobs.clear();
                m_background.clear();
                return;
            }
            job = std::move(lane.front());
            lane.pop_front();
        }
        // Called without the lock, so that other workers can take jobs meanwhile and this one may
        // call run.
        job();
    }
}

}
