#pragma once

#include "IDescriptionHost.h"
#include "IEffectDescriptor.h"

namespace pyrelith::aax
{
// What the host hands the module at registration: it receives the module's effects and the
// package's manufacturer, names and version.
class ICollection
{
public:
    // Null when the host offers no description host.
    virtual const IDescriptionHost* descriptionHost() const = 0;

    // A new effect descriptor owned by the collection; null when the host refuses.
    virtual IEffectDescriptor* newDescriptor() = 0;
    virtual Result addEffect (const char* effectId, IEffectDescriptor* effect) = 0;
    virtual Result setManufacturerName (const char* name) = 0;
    virtual Result addPackageName (const char* name) = 0;
    virtual Result setPackageVersion (std::uint32_t version) = 0;

protected:
    ~ICollection() = default;
};
} // namespace pyrelith::aax
