#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

/** First-order DC blocker y = r y1 + (x - x1) on the first two channels, its state carried
    across blocks. Further channels pass untouched. */
class DcBlocker
{
public:
    /** Sets the pole for a 10 Hz corner at the given rate and clears the state. */
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;
    void process (juce::dsp::AudioBlock<float>& block) noexcept;

    float getCoefficient() const noexcept    { return coefficient; }

private:
    float coefficient = 0.9995f;
    std::array<float, 2> lastInput {};
    std::array<float, 2> lastOutput {};
};
