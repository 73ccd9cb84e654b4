#pragma once

#include "AaxTypes.h"

namespace pyrelith::aax
{
// A set of (property, value) pairs held by the host: a component's properties, or a host's
// answers about a feature. Its owner decides its lifetime; the module never deletes one.
class IPropertyMap
{
public:
    // True when the map holds the property; value is then set.
    virtual bool getProperty (PropertyId property, PropertyValue& value) const = 0;
    virtual Result addProperty (PropertyId property, PropertyValue value) = 0;

protected:
    ~IPropertyMap() = default;
};
} // namespace pyrelith::aax
