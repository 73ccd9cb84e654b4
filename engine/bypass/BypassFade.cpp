#include "BypassFade.h"

#include <cmath>

void BypassFade::prepare (double sampleRate) noexcept
{
    const auto rate = sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : 44100.0;
    step = 1.0f / (float) juce::jmax (1, juce::roundToInt (rate * fadeSeconds));
    primed = false;
}

void BypassFade::setTarget (bool bypassed) noexcept
{
    target = bypassed ? 1.0f : 0.0f;

    if (! primed)
    {
        position = target;
        primed = true;
    }
}

// One step of the position towards the target, landing on it exactly; returns the gain of the
// bypassed signal for this sample.
float BypassFade::advance() noexcept
{
    position = position < target ? juce::jmin (target, position + step)
                                 : juce::jmax (target, position - step);
    return position * position * (3.0f - 2.0f * position);
}

void BypassFade::mix (juce::AudioBuffer<float>& processed, const juce::AudioBuffer<float>& bypassed, int numSamples) noexcept
{
    const auto channels = juce::jmin (processed.getNumChannels(), bypassed.getNumChannels());
    const auto count = juce::jmin (numSamples, processed.getNumSamples(), bypassed.getNumSamples());
    auto* const* out = processed.getArrayOfWritePointers();
    const auto* const* in = bypassed.getArrayOfReadPointers();

    for (int i = 0; i < count; ++i)
    {
        const auto g = advance();

        // In this form g = 0 gives the processed sample and g = 1 the bypassed one, bit for bit.
        for (int ch = 0; ch < channels; ++ch)
            out[ch][i] = out[ch][i] * (1.0f - g) + in[ch][i] * g;
    }
}
