// The worker threads every list and the web service share: a bounded queue
// that refuses, jobs begun in the order they came, and stopping.
#include "system/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace painter {
namespace {

// A job that holds its worker until the gate opens.
struct Gate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::promise<void> entered;
    void hold() {
        entered.set_value();
        opened.wait();
    }
};

// Provoked by a worker held on a gate while jobs are offered: the queue's
// capacity is reached and the next job is refused, not queued.
TEST(WorkerPool, AFullQueueRefusesTheJob) {
    WorkerPool pool(1, 2);
    Gate gate;
    auto held = pool.trySubmit([&gate] { gate.hold(); });
    ASSERT_TRUE(held);
    gate.entered.get_future().wait();  // the worker has it: the queue is empty
    std::atomic<int> ran{0};
    EXPECT_TRUE(pool.tryPost([&ran] { ++ran; }));
    auto second = pool.trySubmit([&ran] { return ++ran; });
    ASSERT_TRUE(second);
    EXPECT_FALSE(pool.tryPost([&ran] { ++ran; })) << "a third job waited in a queue of two";
    gate.open.set_value();
    EXPECT_EQ(resultOf(*second), 2);
    held->get();
    EXPECT_EQ(ran.load(), 2);
}

TEST(WorkerPool, OneWorkerBeginsTheJobsInTheOrderTheyCame) {
    WorkerPool pool(1);
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::future<int>> results;
    for (int k = 0; k < 50; ++k)
        results.push_back(pool.submit([&, k] {
            std::lock_guard lock(mutex);
            order.push_back(k);
            return k * k;
        }));
    for (int k = 0; k < 50; ++k) EXPECT_EQ(resultOf(results[static_cast<std::size_t>(k)]), k * k);
    std::vector<int> expected(50);
    for (int k = 0; k < 50; ++k) expected[static_cast<std::size_t>(k)] = k;
    EXPECT_EQ(order, expected);
}

// Provoked both ways a pool stops (asked, or a signal's flag) while one job
// is in hand and two wait: the one in hand finishes, the two never begin,
// and whoever waits for them is woken.
TEST(WorkerPool, AStopDropsTheJobsNotBegunAndFinishesTheOneInHand) {
    for (const bool byFlag : {false, true}) {
        SCOPED_TRACE(byFlag ? "the stop flag" : "stop()");
        std::atomic<int> flag{0};
        WorkerPool pool(1, WorkerPool::kUnbounded, &flag);
        Gate gate;
        std::atomic<int> begun{0};
        auto inHand = pool.submit([&] {
            ++begun;
            gate.hold();
            return 1;
        });
        gate.entered.get_future().wait();
        auto waiting = pool.submit([&] { return ++begun; });
        auto last = pool.submit([&] { return ++begun; });
        if (byFlag)
            flag = 2;  // as a signal handler does: no lock, no wake-up
        else
            pool.stop();
        EXPECT_TRUE(pool.stopped());
        gate.open.set_value();
        EXPECT_EQ(resultOf(inHand), 1);
        EXPECT_EQ(resultOf(waiting), std::nullopt);
        EXPECT_EQ(resultOf(last), std::nullopt);
        auto late = pool.submit([&] { return ++begun; });
        EXPECT_EQ(resultOf(late), std::nullopt) << "a job submitted after the stop ran";
        EXPECT_FALSE(pool.tryPost([&] { ++begun; }));
        EXPECT_EQ(begun.load(), 1);
    }
}

// The web service's pool ends with the server: jobs still waiting are dropped,
// the one in hand finishes, and the end does not wait for the rest.
TEST(WorkerPool, EndingThePoolFinishesTheJobInHandOnly) {
    std::atomic<int> ran{0};
    std::future<int> waiting;
    Gate gate;
    std::thread opener;
    {
        WorkerPool pool(1);
        pool.tryPost([&] {
            gate.hold();
            ++ran;
        });
        gate.entered.get_future().wait();
        waiting = pool.submit([&] { return ++ran; });
        // Opened while the pool is ending, so the end meets a job in hand.
        opener = std::thread([&gate] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            gate.open.set_value();
        });
    }
    opener.join();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(resultOf(waiting), std::nullopt);
}

}  // namespace
}  // namespace painter
