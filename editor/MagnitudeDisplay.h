#pragma once

#include "SpectrumAnalyser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace pyrelith::ui
{
// The output spectrum as a filled curve on a logarithmic frequency axis from 20 Hz to 20 kHz
// (or half the sample rate, when that is lower), 0 dB at the top and -100 dB at the bottom.
// It draws only the curve, over the editor's skin, and nothing at all while every level is
// at or below -94 dB.
class MagnitudeDisplay : public juce::Component
{
public:
    // The analyser belongs to the processor, which outlives every editor. The sample rate is the
    // processor's at the time the editor is built; setSampleRate follows later changes.
    MagnitudeDisplay (const SpectrumAnalyser& analyserToShow, double sampleRateToUse);
    ~MagnitudeDisplay() override;

    // Maps the bins anew for another sample rate and repaints; the same rate changes nothing.
    void setSampleRate (double newSampleRate);

    void paint (juce::Graphics& g) override;

    // Whether the levels draw a curve, or only the nothing of near-silence.
    bool showsCurve() const noexcept;

    // The analyser's levels changed: repaints, unless they draw nothing now and drew nothing
    // before, which looks the same.
    void levelsChanged();

    juce::Colour colour { 0xff2a2a2e };

    static constexpr float lowestFrequency = 20.0f;
    static constexpr float highestFrequency = 20000.0f;
    static constexpr float visibleThresholdDb = -94.0f;

private:
    static constexpr int numBins = SpectrumAnalyser::fftSize / 2;

    void findVisibleBins();
    float loudestVisibleLevel() const noexcept;
    void buildPaths (float width, float height);

    const SpectrumAnalyser* analyser;
    double sampleRate;
    bool showedCurve = false; // at the last repaint levelsChanged asked for

    // Which bins lie on the axis, and where (as a fraction of the width), depends only on the
    // sample rate, so it is worked out once per rate.
    int firstVisibleBin = 1, numVisibleBins = 0;
    std::array<float, numBins> binPositions {};

    // Rebuilt on every paint from the current levels; kept as members only so that their
    // storage is reused instead of allocated 30 times a second.
    juce::Path curve, area, outline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MagnitudeDisplay)
};
} // namespace pyrelith::ui
