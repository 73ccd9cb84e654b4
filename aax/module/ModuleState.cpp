/*
 * Keeps one started flag for the whole process and guards it with a non-recursive mutex. Each
 * method first null-checks its arguments, then runs its state check through exclusively, which
 * records the thread holding the lock. startup and shutdown flip the flag and refuse a repeat.
 * registerPlugin passes the collection to GetEffectDescriptions only while started. Component and
 * factory lookups offer nothing, and canUnloadNow only probes the lock.
 */
#include "ModuleState.h"

#include "GetEffectDescriptions.h"

namespace pyrelith::aax
{
ModuleState& ModuleState::instance() noexcept
{
    // A function-local static is built on first use, and C++ makes that initialization
    // thread-safe.
    static ModuleState state;
    return state;
}

template <typename Call>
Result ModuleState::exclusively (Call&& call) noexcept
{
    const auto self = std::this_thread::get_id();

    // This is checked before locking, because locking a std::mutex the thread already holds is
    // undefined. If code inside call re-enters an export on the same thread, the ids match and
    // busy is returned. Other threads have different ids and wait at the lock.
    if (callingThread.load() == self)
        return result::busy;

    const std::lock_guard<std::mutex> guard (lock);
    callingThread = self;
    const auto outcome = call();
    callingThread = std::thread::id();
    return outcome;
}

Result ModuleState::startup (const HostContext* host) noexcept
{
    if (host == nullptr)
        return result::nullArgument;

    return exclusively ([this]
    {
        if (started)
            return result::alreadyStarted;

        started = true;
        return result::success;
    });
}

Result ModuleState::shutdown (const HostContext* host) noexcept
{
    if (host == nullptr)
        return result::nullArgument;

    return exclusively ([this]
    {
        if (! started)
            return result::notStarted;

        started = false;
        return result::success;
    });
}

Result ModuleState::registerPlugin (const HostContext* host, ICollection* collection) noexcept
{
    if (host == nullptr || collection == nullptr)
        return result::nullArgument;

    return exclusively ([this, collection] { return started ? GetEffectDescriptions (collection) : result::notStarted; });
}

Result ModuleState::registerComponent (const HostContext* host, std::uint32_t, void** component) noexcept
{
    if (host == nullptr || component == nullptr)
        return result::nullArgument;

    *component = nullptr;
    return exclusively ([this] { return started ? result::noSuchObject : result::notStarted; });
}

Result ModuleState::getClassFactory (const HostContext* host, const ClassId* classId, const ClassId* interfaceId,
                                     void** factory) noexcept
{
    if (host == nullptr || classId == nullptr || interfaceId == nullptr || factory == nullptr)
        return result::nullArgument;

    *factory = nullptr;
    return exclusively ([this] { return started ? result::noSuchObject : result::notStarted; });
}

Result ModuleState::canUnloadNow (const HostContext* host) noexcept
{
    if (host == nullptr)
        return result::nullArgument;

    // The description leaves nothing behind, so only a call still running holds the module.
    if (callingThread.load() == std::this_thread::get_id())
        return result::busy;

    // try_to_lock keeps this from blocking. It returns busy while another thread is inside a call.
    const std::unique_lock<std::mutex> guard (lock, std::try_to_lock);
    return guard.owns_lock() ? result::success : result::busy;
}
} // namespace pyrelith::aax
