#pragma once

#include "ModuleEntryPoints.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace pyrelith::aax
{
// The module's life between ACFStartup and ACFShutdown, shared by every export. Calls may come
// from any host thread; they are served one at a time, and a call made from inside another on
// the same thread (a host calling back into the module during registration) is refused as busy.
class ModuleState
{
public:
    static ModuleState& instance() noexcept;

    Result startup (const HostContext* host) noexcept;
    Result shutdown (const HostContext* host) noexcept;
    Result registerPlugin (const HostContext* host, ICollection* collection) noexcept;
    Result registerComponent (const HostContext* host, std::uint32_t index, void** component) noexcept;
    Result getClassFactory (const HostContext* host, const ClassId* classId, const ClassId* interfaceId,
                            void** factory) noexcept;
    Result canUnloadNow (const HostContext* host) noexcept;

private:
    ModuleState() = default;

    // Runs call with the module to itself; busy when this thread is already inside a call.
    template <typename Call>
    Result exclusively (Call&& call) noexcept;

    std::mutex lock;
    std::atomic<std::thread::id> callingThread {};
    bool started = false;
};
} // namespace pyrelith::aax
