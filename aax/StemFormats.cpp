/*
 * Maps the two described stem formats to JUCE channel sets and layout indices, giving disabled and
 * 0 for any other value.
 */
#include "StemFormats.h"

namespace pyrelith::aax
{
juce::AudioChannelSet channelSetFor (StemFormat format)
{
    switch (format)
    {
        case StemFormat::mono:   return juce::AudioChannelSet::mono();
        case StemFormat::stereo: return juce::AudioChannelSet::stereo();
    }

    return juce::AudioChannelSet::disabled();
}

int layoutIndexOf (StemFormat format) noexcept
{
    switch (format)
    {
        case StemFormat::mono:   return 1;
        case StemFormat::stereo: return 2;
    }

    return 0;
}

bool isSupportedWithoutHostAnswer (StemFormat format) noexcept
{
    // Mono and stereo have indices 0 and 1, so both pass.
    return stemFormatIndex (format) <= 12;
}
} // namespace pyrelith::aax
