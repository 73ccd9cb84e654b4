#pragma once

#include "IFeatureInfo.h"

namespace pyrelith::aax
{
// The host's side of a registration, where the host offers one: it answers feature questions.
// Feature information acquired here (null when the host has none) goes back through
// releaseFeatureProperties.
class IDescriptionHost
{
public:
    virtual const IFeatureInfo* acquireFeatureProperties (FeatureId feature) const = 0;
    virtual void releaseFeatureProperties (const IFeatureInfo* info) const = 0;

protected:
    ~IDescriptionHost() = default;
};
} // namespace pyrelith::aax
