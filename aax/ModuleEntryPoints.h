#pragma once

#include "ICollection.h"

// The module's seven exports as a host resolves them by name. Every export answers with a result
// code and never throws; a null pointer argument gets result::nullArgument.
namespace pyrelith::aax
{
// The host's own object, passed to the exports that act on its behalf; the module only asks
// that it be there.
struct HostContext;

// A class or interface identifier.
struct ClassId
{
    std::uint8_t bytes[16];
};

namespace entry
{
    // Starts the module for the host; a second start before shutdown is refused.
    using Startup = Result (*) (const HostContext* host) noexcept;
    // Ends what ACFStartup began; refused when the module is not started.
    using Shutdown = Result (*) (const HostContext* host) noexcept;
    // Runs the effect description into the host's collection.
    using RegisterPlugin = Result (*) (const HostContext* host, ICollection* collection) noexcept;
    // The module registers no classes of its own: every index answers result::noSuchObject.
    using RegisterComponent = Result (*) (const HostContext* host, std::uint32_t index, void** component) noexcept;
    // Likewise no class factories: result::noSuchObject, with *factory set to null.
    using GetClassFactory = Result (*) (const HostContext* host, const ClassId* classId,
                                        const ClassId* interfaceId, void** factory) noexcept;
    // Success when nothing of the module is in use, result::busy while a call is running.
    using CanUnloadNow = Result (*) (const HostContext* host) noexcept;
    // The version of the interfaces the module was built with, at any time.
    using GetSdkVersion = Result (*) (std::uint64_t* version) noexcept;
} // namespace entry

inline constexpr const char* startupName = "ACFStartup";
inline constexpr const char* shutdownName = "ACFShutdown";
inline constexpr const char* registerPluginName = "ACFRegisterPlugin";
inline constexpr const char* registerComponentName = "ACFRegisterComponent";
inline constexpr const char* getClassFactoryName = "ACFGetClassFactory";
inline constexpr const char* canUnloadNowName = "ACFCanUnloadNow";
inline constexpr const char* getSdkVersionName = "ACFGetSDKVersion";
} // namespace pyrelith::aax
