/*
 * Checks that AudioThreadGuard counts heap allocations and lock acquisitions made on the thread
 * that created it, and ignores allocations made on other threads. Malloc and lock counting is only
 * exercised when the guard reports that it supports it.
 */
#include "support/AudioThreadGuard.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
std::atomic<void*> escape { nullptr }; // keeps the optimiser from removing an allocation
}

// The real-time tests rely on the guard noticing what it must forbid.
TEST (AudioThreadGuard, SeesAllocationsAndLocksOfItsOwnThread)
{
    pyrelith::test::AudioThreadGuard guard;

    auto* fromNew = new std::vector<int> (100);
    escape = fromNew;
    delete fromNew;
    // The new vector counts at least twice: once for the vector object and once for its 100-int
    // buffer.
    EXPECT_GE (guard.allocations(), 2);

    if (pyrelith::test::AudioThreadGuard::countsMallocAndLocks())
    {
        const auto before = guard.allocations();
        juce::HeapBlock<float> block (64); // JUCE allocates with malloc
        escape = block.get();
        EXPECT_GT (guard.allocations(), before);

        const auto locksBefore = guard.locks();
        std::mutex mutex;
        { const std::lock_guard<std::mutex> lock (mutex); }
        juce::CriticalSection section;
        { const juce::ScopedLock lock (section); }
        // Each scope takes its lock exactly once, so exactly two acquisitions must be added.
        EXPECT_EQ (guard.locks() - locksBefore, 2);
    }
}

TEST (AudioThreadGuard, IgnoresOtherThreads)
{
    std::atomic<bool> go { false };
    std::thread other ([&]
    {
        while (! go.load())
            std::this_thread::yield();

        for (int i = 0; i < 100; ++i)
            escape = new std::vector<int> (1000), delete static_cast<std::vector<int>*> (escape.load());
    });

    pyrelith::test::AudioThreadGuard guard;
    go = true;
    // The guard exists before go is set, so every allocation in the other thread's loop happens
    // while the guard is alive.
    while (other.joinable())
        other.join();

    // The other thread makes at least 200 allocations, two per vector. Any count below 100 shows
    // they were not charged to this thread, while still leaving room for a few of its own.
    EXPECT_LT (guard.allocations(), 100);
}
