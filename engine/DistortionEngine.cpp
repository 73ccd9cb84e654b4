/*
 * Records prepare's sample rate, block size and channel count (at least one); process leaves the
 * buffer untouched.
 */
#include "DistortionEngine.h"

void DistortionEngine::prepare (double newSampleRate, int newBlockSize, int newNumChannels)
{
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    numChannels = juce::jmax (1, newNumChannels);
}

void DistortionEngine::process (juce::AudioBuffer<float>&) noexcept {}
