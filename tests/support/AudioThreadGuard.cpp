/*
 * Replaces the global operator new and operator delete, and outside sanitizer builds also malloc,
 * calloc, realloc and pthread_mutex_lock, so that each allocation or lock bumps a thread-local
 * counter while that thread is armed. A guard snapshots the counters when it is built, arms its
 * thread, and reports the differences since then; on destruction it restores the previous armed
 * state, so guards nest. The counters are thread-local, so work done on other threads is never
 * counted. Frees are never counted.
 */
#include "AudioThreadGuard.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 // Set when GCC's sanitizer macros or Clang's __has_feature report an address, thread or memory
 // sanitizer.
 #define PYRELITH_TEST_SANITIZED 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define PYRELITH_TEST_SANITIZED 1
 #endif
#endif

namespace
{
// Plain thread-locals without constructors: reading them never allocates, so they are safe inside
// the allocator hooks themselves.
thread_local bool armed = false;
// The counters are never reset: each guard subtracts the values it saw at its start.
thread_local long allocationCount = 0;
thread_local long lockCount = 0;

inline void noteAllocation() noexcept
{
    if (armed)
        ++allocationCount;
}
} // namespace

namespace pyrelith::test
{
// wasArmed records whether an outer guard was active, so that this guard's destructor does not
// disarm the outer one.
AudioThreadGuard::AudioThreadGuard() noexcept
    : allocationsAtStart (allocationCount), locksAtStart (lockCount), wasArmed (armed)
{
    armed = true;
}

AudioThreadGuard::~AudioThreadGuard()
{
    armed = wasArmed;
}

// The counts include everything done while any nested guard inside this one was alive.
long AudioThreadGuard::allocations() const noexcept { return allocationCount - allocationsAtStart; }
long AudioThreadGuard::locks() const noexcept { return lockCount - locksAtStart; }

bool AudioThreadGuard::countsMallocAndLocks() noexcept
{
#ifdef PYRELITH_TEST_SANITIZED
    return false;
#else
    return true;
#endif
}
} // namespace pyrelith::test

// Replacement global allocation functions: count, then use the C allocator.
void* operator new (std::size_t size)
{
    noteAllocation();

    // A zero-byte request becomes one byte, so that each call returns a distinct pointer that is
    // not null, as operator new requires.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

// The array and nothrow forms forward to the matching single forms, so each allocation is counted
// exactly once.
void* operator new[] (std::size_t size) { return operator new (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    void* p = nullptr;

    // posix_memalign returns nonzero on failure instead of setting the pointer, which is turned
    // into bad_alloc here.
    if (posix_memalign (&p, static_cast<std::size_t> (alignment), size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();

    return p;
}
void* operator new[] (std::size_t size, std::align_val_t alignment) { return operator new (size, alignment); }

// Every delete form goes to free, which releases memory from both malloc and posix_memalign.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

#ifndef PYRELITH_TEST_SANITIZED
// Without a sanitizer runtime the C allocator and the mutex entry point can be interposed too,
// which catches JUCE's HeapBlock (malloc/realloc) and every CriticalSection or std::mutex.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

// Calls glibc's internal entry point directly, so this replacement never recurses into itself.
void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

// Only pthread_mutex_lock is counted. The real function is looked up with RTLD_NEXT and cached in
// a static on the first call.
int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (armed)
        ++lockCount;

    using LockFunction = int (*) (pthread_mutex_t*);
    static const auto realLock = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    return realLock (mutex);
}
}
#endif
