/*
 * Declares with C linkage, so the names stay unmangled, the seven functions that ModuleExports.cpp
 * defines and exports. Each is noexcept, so no C++ exception can cross into the host.
 */
#pragma once

#include "ModuleEntryPoints.h"

// The module's exports, declared with the signatures ModuleEntryPoints.h gives hosts.
extern "C"
{
pyrelith::aax::Result ACFStartup (const pyrelith::aax::HostContext* host) noexcept;
pyrelith::aax::Result ACFShutdown (const pyrelith::aax::HostContext* host) noexcept;
pyrelith::aax::Result ACFRegisterPlugin (const pyrelith::aax::HostContext* host,
                                         pyrelith::aax::ICollection* collection) noexcept;
pyrelith::aax::Result ACFRegisterComponent (const pyrelith::aax::HostContext* host, std::uint32_t index,
                                            void** component) noexcept;
// classId and interfaceId are only null-checked. factory is cleared, and no factory is ever handed
// back.
pyrelith::aax::Result ACFGetClassFactory (const pyrelith::aax::HostContext* host,
                                          const pyrelith::aax::ClassId* classId,
                                          const pyrelith::aax::ClassId* interfaceId, void** factory) noexcept;
pyrelith::aax::Result ACFCanUnloadNow (const pyrelith::aax::HostContext* host) noexcept;
pyrelith::aax::Result ACFGetSDKVersion (std::uint64_t* version) noexcept;
}
