#pragma once

#include "IComponentDescriptor.h"

namespace pyrelith::aax
{
// One effect as the host will list it: names, category, creation procedures and components.
// Owned by the collection that made it.
class IEffectDescriptor
{
public:
    virtual Result addName (const char* name) = 0;
    virtual Result addCategory (std::uint32_t category) = 0;
    virtual Result addProcedure (CreateProcedure procedure, ProcedureId id) = 0;

    // A new component descriptor owned by this descriptor; null when the host refuses.
    virtual IComponentDescriptor* newComponentDescriptor() = 0;
    virtual Result addComponent (IComponentDescriptor* component) = 0;

protected:
    ~IEffectDescriptor() = default;
};
} // namespace pyrelith::aax
