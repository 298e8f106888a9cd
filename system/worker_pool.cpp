/*
 * Workers wait on one condition variable for jobs kept in a deque under one mutex. stoppingLocked,
 * called under the lock by post, tryPost and each worker's wait predicate, is where the outside
 * stop flag becomes stopping_, and it swaps the queue into a local deque destroyed after the lock
 * is released. A worker that sees stopping_ returns and wakes the others so that they return too.
 */
#include "system/worker_pool.h"

#include <algorithm>

namespace painter {

WorkerPool::WorkerPool(int workers, std::size_t queueCapacity, const std::atomic<int>* stop)
    : capacity_(queueCapacity), stopFlag_(stop) {
    // std::max gives one thread even when workers is zero or negative.
    for (int k = 0; k < std::max(1, workers); ++k) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    stop();
    for (auto& t : threads_) t.join();
}

bool WorkerPool::stoppingLocked(std::deque<std::function<void()>>& dropped) {
    if (!stopping_ && stopFlag_ && stopFlag_->load() != 0) stopping_ = true;
    if (stopping_) dropped.swap(queue_);
    return stopping_;
}

bool WorkerPool::tryPost(std::function<void()> job) {
    std::deque<std::function<void()>> dropped;  // destroyed unlocked: a dropped job wakes its waiter
    {
        std::lock_guard lock(mutex_);
        // A full queue refuses the job without stopping the pool.
        if (stoppingLocked(dropped) || queue_.size() >= capacity_) return false;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void WorkerPool::post(std::function<void()> job) {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        if (stoppingLocked(dropped)) return;  // `job` is dropped on the way out
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::stop() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(queue_);
    }
    wake_.notify_all();
}

bool WorkerPool::stopped() const {
    std::lock_guard lock(mutex_);
    return stopping_ || (stopFlag_ && stopFlag_->load() != 0);
}

void WorkerPool::work() {
    for (;;) {
        std::function<void()> job;
        std::deque<std::function<void()>> dropped;
        {
            std::unique_lock lock(mutex_);
            // Once stopping_ is set the queue is already empty, so the worker returns rather than
            // taking a job.
            wake_.wait(lock, [&] { return stoppingLocked(dropped) || !queue_.empty(); });
            if (stopping_) {
                lock.unlock();
                wake_.notify_all();  // the other workers end too
                return;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job();
    }
}

}  // namespace painter
