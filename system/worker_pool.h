#pragma once
// The program's worker threads: a fixed number of threads taking jobs from one
// queue in the order they came. A list's pictures, the pictures of the web
// service and every other job that runs beside others go through it.
//
// Stopping: once the pool stops (stop(), or a stop flag a signal sets), jobs
// not yet begun are dropped and the jobs in hand finish. A signal handler can
// only set a flag, so the flag is read where every worker passes anyway, at
// each job's start and end; a dropped job's future then holds
// broken_promise, which wakes whoever waits for it. Nothing polls.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace painter {

class WorkerPool {
public:
    static constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

    // `queueCapacity`: how many jobs may wait for a thread; `stop`, once
    // nonzero, stops the pool as stop() does.
    explicit WorkerPool(int workers, std::size_t queueCapacity = kUnbounded, const std::atomic<int>* stop = nullptr);
    ~WorkerPool();  // stop(), then the threads end
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int workers() const { return static_cast<int>(threads_.size()); }

    // Queues `job`; empty when `queueCapacity` jobs wait already or the pool stopped.
    template <typename Job>
    std::optional<std::future<std::invoke_result_t<Job>>> trySubmit(Job job) {
        auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Job>()>>(std::move(job));
        auto result = task->get_future();
        if (!tryPost([task] { (*task)(); })) return std::nullopt;
        return result;
    }
    // Queues `job` whatever waits already; once the pool stopped, the job is
    // dropped at once (its future holds broken_promise).
    template <typename Job>
    std::future<std::invoke_result_t<Job>> submit(Job job) {
        auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Job>()>>(std::move(job));
        auto result = task->get_future();
        post([task] { (*task)(); });
        return result;
    }
    // The same without a result; false when the queue is full or the pool stopped.
    bool tryPost(std::function<void()> job);

    // Drops every job not yet begun; the jobs in hand finish.
    void stop();
    bool stopped() const;

private:
    void post(std::function<void()> job);
    void work();
    // Under the lock: whether the pool stopped, emptying the queue into `dropped` if so.
    bool stoppingLocked(std::deque<std::function<void()>>& dropped);

    const std::size_t capacity_;
    const std::atomic<int>* stopFlag_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// The job's result once it ran, or nothing when the pool dropped it.
template <typename T>
std::optional<T> resultOf(std::future<T>& future) {
    try {
        return future.get();
    } catch (const std::future_error& e) {
        if (e.code() != std::future_errc::broken_promise) throw;
        return std::nullopt;
    }
}

}  // namespace painter
