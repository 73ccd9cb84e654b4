/*
 * Draws a stage's shaper curve as a preview waveform. A fixed sine table is driven through the
 * curve at a gain chosen by findPreviewGain, blended with the unshaped drive by the stage's mix,
 * and normalised to a peak of 1. updateCurvePreview reads the stage's variant and mix from the
 * parameter state and hands the result to the module screen.
 */
#include "CurvePreview.h"

#include "ModuleScreen.h"
#include "ParameterIds.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
using SineCycle = std::array<float, (size_t) pyrelith::ui::curvePreviewPoints>;

const SineCycle& previewSine() noexcept
{
    static const SineCycle cycle = []
    {
        SineCycle values {};
        for (size_t j = 0; j < values.size(); ++j)
            values[j] = std::sin ((float) j * pyrelith::ui::curvePreviewStep);
        return values;
    }();
    return cycle;
}

// Peaks start just above zero so that a curve that returns silence normalises to silence.
constexpr float peakFloor = 0.000001f;

constexpr float deviationThreshold = 0.28f;
// The gains are tried in ascending order, and the first one whose deviation reaches the threshold
// becomes the preview's gain. A gentle curve is therefore driven harder, until it bends the sine
// by at least that much.
constexpr std::array<float, 7> searchGains { 2.0f, 3.0f, 4.0f, 6.0f, 8.0f, 10.0f, 14.0f };

// Parameter values arrive as floats; anything that is not a number counts as the first variant.
int truncateVariant (float value) noexcept
{
    if (! std::isfinite (value))
        return 0;
    // Clamped, then truncated toward zero: 2.7 gives 2, and -0.5 gives 0.
    return (int) juce::jlimit (-1000.0f, 1000.0f, value);
}

float readRawValue (const juce::AudioProcessorValueTreeState& parameters, const juce::String& id) noexcept
{
    const auto* value = parameters.getRawParameterValue (id);
    // A missing parameter reads as 0, which means the first variant and a mix of 0.
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}
} // namespace

float measureShaperDeviation (int type, int variant, float gain) noexcept
{
    return pyrelith::ui::measureCurveDeviation (selectShaper (type, variant), gain);
}

namespace pyrelith::ui
{
float measureCurveDeviation (ShaperFunction curve, float gain) noexcept
{
    const auto& sine = previewSine();
    std::array<float, (size_t) curvePreviewPoints> shaped {};
    float peak = peakFloor;

    for (size_t j = 0; j < shaped.size(); ++j)
    {
        shaped[j] = curve (sine[j] * gain);
        peak = std::max (peak, std::abs (shaped[j]));
    }

    float deviation = 0.0f;
    for (size_t j = 0; j < shaped.size(); ++j)
        deviation = std::max (deviation, std::abs (shaped[j] / peak - sine[j]));

    return deviation;
}

float findPreviewGain (ShaperFunction curve) noexcept
{
    for (const auto gain : searchGains)
        if (measureCurveDeviation (curve, gain) >= deviationThreshold)
            return gain;

    return searchGains.back();
}

std::vector<float> makeCurvePreview (ShaperFunction curve, float mix)
{
    mix = mix > 0.0f ? juce::jmin (mix, 1.0f) : 0.0f; // NaN lands on 0 as well

    const auto& sine = previewSine();
    const auto gain = findPreviewGain (curve);
    std::vector<float> values (sine.size());
    float peak = peakFloor;

    for (size_t j = 0; j < values.size(); ++j)
    {
        const auto driven = sine[j] * gain;
        const auto shaped = curve (driven);
        // A mix of 0 leaves the driven sine, which normalises back to the plain sine; a mix of 1
        // is the shaped curve alone.
        values[j] = driven + (shaped - driven) * mix;
        peak = std::max (peak, std::abs (values[j]));
    }

    const auto scale = 1.0f / peak;
    for (auto& value : values)
        value *= scale;

    return values;
}

void updateCurvePreview (ModuleScreen& screen, int stageIndex,
                         const juce::AudioProcessorValueTreeState& parameters)
{
    if (stageIndex < 0 || stageIndex >= numStages)
        return;

    const auto variant = truncateVariant (readRawValue (parameters, varParamID (stageIndex)));
    // The raw mix is scaled by 0.01, so 50 becomes 0.5; makeCurvePreview then limits it to the
    // range 0 to 1.
    const auto mix = readRawValue (parameters, mixParamID (stageIndex)) * 0.01f;

    // The stage index doubles as the shaper type passed to selectShaper.
    screen.waveform = makeCurvePreview (selectShaper (stageIndex, variant), mix);
    screen.repaint();
}
} // namespace pyrelith::ui
