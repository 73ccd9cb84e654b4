/*
 * Exposes the module to an AAX host as plain C functions, each handing its arguments to the single
 * ModuleState instance, which checks them and serves the calls one at a time. ACFGetSDKVersion
 * alone bypasses that state and answers from the interfaceVersion constant, so it works before
 * ACFStartup. Each static_assert ties an export's type to the matching entry:: pointer type, so a
 * changed parameter list stops the build.
 */
#include "ModuleExports.h"
#include "ModuleState.h"

#include <type_traits>

// The entry points an AAX host resolves by name. They are the only symbols the module exports.
#define PYRELITH_AAX_EXPORT extern "C" __attribute__ ((visibility ("default")))

using namespace pyrelith::aax;

PYRELITH_AAX_EXPORT Result ACFStartup (const HostContext* host) noexcept
{
    return ModuleState::instance().startup (host);
}

PYRELITH_AAX_EXPORT Result ACFShutdown (const HostContext* host) noexcept
{
    return ModuleState::instance().shutdown (host);
}

PYRELITH_AAX_EXPORT Result ACFRegisterPlugin (const HostContext* host, ICollection* collection) noexcept
{
    return ModuleState::instance().registerPlugin (host, collection);
}

// The index is not read. When host and component are non-null, *component is cleared, and the
// result is noSuchObject after startup and notStarted before it.
PYRELITH_AAX_EXPORT Result ACFRegisterComponent (const HostContext* host, std::uint32_t index, void** component) noexcept
{
    return ModuleState::instance().registerComponent (host, index, component);
}

PYRELITH_AAX_EXPORT Result ACFGetClassFactory (const HostContext* host, const ClassId* classId,
                                               const ClassId* interfaceId, void** factory) noexcept
{
    return ModuleState::instance().getClassFactory (host, classId, interfaceId, factory);
}

PYRELITH_AAX_EXPORT Result ACFCanUnloadNow (const HostContext* host) noexcept
{
    return ModuleState::instance().canUnloadNow (host);
}

PYRELITH_AAX_EXPORT Result ACFGetSDKVersion (std::uint64_t* version) noexcept
{
    // A null version pointer is rejected before anything is written.
    if (version == nullptr)
        return result::nullArgument;

    *version = interfaceVersion;
    return result::success;
}

// The exports keep the signatures hosts resolve them with.
static_assert (std::is_same_v<decltype (&ACFStartup), entry::Startup>);
static_assert (std::is_same_v<decltype (&ACFShutdown), entry::Shutdown>);
static_assert (std::is_same_v<decltype (&ACFRegisterPlugin), entry::RegisterPlugin>);
static_assert (std::is_same_v<decltype (&ACFRegisterComponent), entry::RegisterComponent>);
static_assert (std::is_same_v<decltype (&ACFGetClassFactory), entry::GetClassFactory>);
static_assert (std::is_same_v<decltype (&ACFCanUnloadNow), entry::CanUnloadNow>);
static_assert (std::is_same_v<decltype (&ACFGetSDKVersion), entry::GetSdkVersion>);
