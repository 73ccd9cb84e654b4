#pragma once

#include "AaxTypes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace pyrelith::aax
{
// The stem formats a component can be described with, in the order the description offers them:
// mono, then stereo, the first two of JUCE's AAX list. The surround and ambisonic formats that
// follow them there all carry more than two channels, which the processor never accepts, so they
// could give no component and are not offered.
inline constexpr std::array<StemFormat, 2> describedStemFormats { StemFormat::mono, StemFormat::stereo };

juce::AudioChannelSet channelSetFor (StemFormat format);

// The format's position in the layout list that plug-in IDs count in: disabled, mono, stereo, ...
int layoutIndexOf (StemFormat format) noexcept;

// Without an answer from the host, formats up to index 12 count as supported.
bool isSupportedWithoutHostAnswer (StemFormat format) noexcept;
} // namespace pyrelith::aax
