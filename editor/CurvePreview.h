#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace pyrelith::ui
{
class ModuleScreen;

// One cycle of a sine, sampled at 220 points without repeating its start, is what a stage
// display shows of its transfer curve.
constexpr int curvePreviewPoints = 220;
constexpr float curvePreviewStep = 6.2831855f / (float) curvePreviewPoints;

// The gain that drives the curve of (type, variant) just hard enough for its shape to show:
// the first of 2, 3, 4, 6, 8, 10, 14 whose deviation reaches 0.28, else 14.
float findPreviewGain (int type, int variant) noexcept;

// The previewed cycle: the sine at the searched gain through the curve, blended with the driven
// sine by mix (0..1, clamped) and normalised to peak 1. Always curvePreviewPoints values.
std::vector<float> makeCurvePreview (int type, int variant, float mix);

// Recomputes the preview of stage stageIndex (0..5; distortion type = stage index) from its
// current variant and mix parameters, moves it into the display and repaints the display.
// Message thread. An index outside 0..5 changes nothing.
void updateCurvePreview (ModuleScreen& screen, int stageIndex,
                         const juce::AudioProcessorValueTreeState& parameters);
} // namespace pyrelith::ui

// Largest distance between the curve of (type, variant), driven by a sine of the given gain and
// normalised to its own peak, and the undriven sine, over the preview's points.
float measureShaperDeviation (int type, int variant, float gain) noexcept;
