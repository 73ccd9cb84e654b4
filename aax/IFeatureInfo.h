#pragma once

#include "IPropertyMap.h"

namespace pyrelith::aax
{
// What a host says about one feature. With support level byProperty its property map answers
// for each value of the feature; a map acquired here goes back through releaseProperties.
class IFeatureInfo
{
public:
    virtual Result supportLevel (SupportLevel& level) const = 0;
    virtual const IPropertyMap* acquireProperties() const = 0;
    virtual void releaseProperties (const IPropertyMap* properties) const = 0;

protected:
    ~IFeatureInfo() = default;
};
} // namespace pyrelith::aax
