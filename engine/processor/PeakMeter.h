#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// Updates the editor's level meter from one processed block: the block peak of the first two
// channels, a clip flag at 0.999 and a hold that decays by 0.85 per block whatever its length.
// Audio thread only; the editor reads the two atomics.
void updatePeakMeter (const juce::AudioBuffer<float>& processed,
                      std::atomic<float>& peakLevel,
                      std::atomic<bool>& clipped) noexcept;
