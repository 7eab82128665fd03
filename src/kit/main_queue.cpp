/*
 * Gathers jobs under a mutex and runs them in batches from the Qt event loop: the first post after
 * a drain queues one wake-up, and later posts share it.
 */
#include "kit/main_queue.hpp"

#include <QMetaObject>

namespace kit {

std::shared_ptr<MainQueue> MainQueue::make()
{
    return std::shared_ptr<MainQueue>(new MainQueue());
}

void MainQueue::post(std::function<void()> job)
{
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return;
    m_jobs.push_back(std::move(job));
    if (!m_scheduled) {
        m_scheduled = true;
        QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
    }
}

void MainQueue::close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_jobs.clear();
}

void MainQueue::drain()
{
    std::deque<std::function<void()>> jobs;
    {
        std::lock_guard lock(m_mutex);
        m_scheduled = false;
        // Taken out whole so that the jobs run without the lock and may post again, which queues a
        // new wake-up.
        jobs = std::exchange(m_jobs, {});
    }
    ++m_draining;
    for (auto& job : jobs)
        job();
    --m_draining;
}

bool MainQueue::has_jobs()
{
    std::lock_guard lock(m_mutex);
    return !m_jobs.empty();
}

}
