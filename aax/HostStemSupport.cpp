/*
 * Answers whether the host supports a stem format. It prefers the host's per-format property and
 * otherwise falls back to the format index. The feature information acquired in the constructor is
 * released in the destructor.
 */
#include "HostStemSupport.h"

#include "StemFormats.h"

namespace pyrelith::aax
{
HostStemSupport::HostStemSupport (const ICollection& collection)
    : host (collection.descriptionHost())
{
    if (host != nullptr)
        featureInfo = host->acquireFeatureProperties (FeatureId::stemFormat);
}

HostStemSupport::~HostStemSupport()
{
    // featureInfo is only set when host was non-null, so host cannot be null here.
    if (featureInfo != nullptr)
        host->releaseFeatureProperties (featureInfo);
}

bool HostStemSupport::supports (StemFormat format) const
{
    bool supported = false;
    return hostAnswer (format, supported) ? supported : isSupportedWithoutHostAnswer (format);
}

bool HostStemSupport::hostAnswer (StemFormat format, bool& supported) const
{
    if (featureInfo == nullptr)
        return false;

    SupportLevel level = SupportLevel::unsupported;

    if (featureInfo->supportLevel (level) != result::success || level != SupportLevel::byProperty)
        return false;

    const auto* properties = featureInfo->acquireProperties();

    if (properties == nullptr)
        return false;

    PropertyValue answer = 0;
    // The key is the format's own number, for stereo 0x00010002. Only a value equal to supported
    // counts, and any other value gives false.
    const auto answered = properties->getProperty (supportPropertyFor (format), answer);
    featureInfo->releaseProperties (properties);

    if (answered)
        supported = answer == static_cast<PropertyValue> (SupportLevel::supported);

    return answered;
}
} // namespace pyrelith::aax
