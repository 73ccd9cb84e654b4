#pragma once

namespace pyrelith::test
{
// Counts the heap allocations (operator new, and malloc/calloc/realloc where the C allocator can
// be interposed) and mutex locks made by the current thread while the guard is alive. Wrap the
// audio thread's processBlock calls in one and expect zero of both.
class AudioThreadGuard
{
public:
    AudioThreadGuard() noexcept;
    ~AudioThreadGuard();

    AudioThreadGuard (const AudioThreadGuard&) = delete;
    AudioThreadGuard& operator= (const AudioThreadGuard&) = delete;

    long allocations() const noexcept;
    long locks() const noexcept;

    // False in sanitizer builds, whose runtimes own malloc and pthread_mutex_lock: there only
    // operator new is counted.
    static bool countsMallocAndLocks() noexcept;

private:
    long allocationsAtStart;
    long locksAtStart;
    bool wasArmed;
};
} // namespace pyrelith::test
