#pragma once

#include "ICollection.h"

namespace pyrelith::aax
{
// Which stem formats the host supports. Where the host's stem-format feature information
// answers for a format by property, that answer decides; otherwise the format's index does.
// The feature information is held for this object's lifetime and then given back to the host.
class HostStemSupport
{
public:
    // Asks the collection's description host, if it offers one.
    explicit HostStemSupport (const ICollection& collection);
    ~HostStemSupport();

    HostStemSupport (const HostStemSupport&) = delete;
    HostStemSupport& operator= (const HostStemSupport&) = delete;

    bool supports (StemFormat format) const;

private:
    // The host's answer, if it gives one for this format.
    bool hostAnswer (StemFormat format, bool& supported) const;

    const IDescriptionHost* host = nullptr;
    const IFeatureInfo* featureInfo = nullptr;
};
} // namespace pyrelith::aax
