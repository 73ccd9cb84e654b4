#pragma once

#include "ModuleEntryPoints.h"

#include <mutex>

namespace pyrelith::aax
{
// The module's life between ACFStartup and ACFShutdown, shared by every export. Calls may come
// from any host thread; they are served one at a time.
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

    std::mutex lock;
    bool started = false;
};
} // namespace pyrelith::aax
