// The baton among real threads: the order of the line, a change waking its
// waiters in the order they began to wait, deadlines, and mutual exclusion
// under many hand-overs (whether a thread watched for its turn or slept).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/session/baton.h"

namespace {

using session::Baton;

// Threads that take reserved tickets in the reverse of their order still
// run in the order of the tickets.
TEST(Baton, ReservedTicketsRunInTheirOrderWhateverOrderTheThreadsStartIn) {
    Baton baton;
    baton.acquire();
    std::vector<int> order;
    std::vector<uint64_t> tickets;
    for (int i = 0; i < 6; ++i) {
        tickets.push_back(baton.reserve());
    }
    std::vector<std::thread> threads;
    for (int i = 5; i >= 0; --i) {
        threads.emplace_back([&, i] {
            baton.acquire(tickets[static_cast<size_t>(i)]);
            order.push_back(i);
            baton.release();
        });
    }
    baton.release();
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// A change puts every waiter in line in the order it began to wait; the
// notifier keeps the baton until it lets go.
TEST(Baton, AChangeWakesTheWaitersInTheOrderTheyBeganToWait) {
    Baton baton;
    std::vector<int> order;
    std::vector<std::thread> threads;
    baton.acquire();
    for (int i = 0; i < 4; ++i) {
        const uint64_t ticket = baton.reserve();
        threads.emplace_back([&, i, ticket] {
            baton.acquire(ticket);
            baton.wait_for_change(std::nullopt);
            order.push_back(i);
            baton.release();
        });
    }
    // Each thread in turn takes the baton and gives it up to wait (this
    // one's deadline puts it in line behind them if they start late); back
    // with this thread, all four wait.
    baton.wait_for_change(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
    baton.notify();
    order.push_back(-1);
    baton.release();
    baton.acquire();
    order.push_back(-2);
    baton.release();
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(order, (std::vector<int>{-1, 0, 1, 2, 3, -2}));
}

TEST(Baton, AWaitWithNoChangeEndsAtItsDeadlineHoldingTheBaton) {
    Baton baton;
    baton.acquire();
    const auto start = std::chrono::steady_clock::now();
    baton.wait_for_change(start + std::chrono::milliseconds(2));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2));
    EXPECT_TRUE(baton.held_here());
    EXPECT_TRUE(baton.nobody_in_line());
    baton.release();
}

// Many threads hand the baton on by release, yield and waits for changes;
// a counter kept without atomics comes out exact, and nobody is left
// waiting (a lost wake-up would hang the test).
TEST(Baton, ManyHandOversKeepTheHolderAlone) {
    Baton baton;
    constexpr int kThreads = 6;
    constexpr int kRounds = 3000;
    int64_t counter = 0;
    bool inside = false;
    bool overlapped = false;
    int finished = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                session::BatonGuard guard(baton);
                overlapped = overlapped || inside;
                inside = true;
                ++counter;
                inside = false;
                switch ((round + t) % 4) {
                    case 0:
                        baton.yield();
                        break;
                    case 1:
                        baton.notify();
                        break;
                    case 2:
                        // Someone else's notify, or the deadline, ends it.
                        baton.wait_for_change(std::chrono::steady_clock::now() +
                                              std::chrono::microseconds(200));
                        break;
                    default:
                        break;
                }
                overlapped = overlapped || inside;
            }
            session::BatonGuard guard(baton);
            ++finished;
            baton.notify();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(counter, int64_t{kThreads} * kRounds);
    EXPECT_EQ(finished, kThreads);
}

}  // namespace
