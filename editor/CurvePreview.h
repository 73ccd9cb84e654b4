#pragma once

#include "TransferCurves.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace pyrelith::ui
{
class ModuleScreen;

// One cycle of a sine, sampled at 220 points without repeating its start, is what a stage
// display shows of its transfer curve.
constexpr int curvePreviewPoints = 220;
constexpr float curvePreviewStep = 6.2831855f / (float) curvePreviewPoints;

// Largest distance between the curve, driven by a sine of the given gain and normalised to its
// own peak, and the undriven sine, over the preview's points.
float measureCurveDeviation (ShaperFunction curve, float gain) noexcept;

// The gain that drives the curve just hard enough for its shape to show: the first of 2, 3, 4,
// 6, 8, 10, 14 whose deviation reaches 0.28, else 14.
float findPreviewGain (ShaperFunction curve) noexcept;

// The previewed cycle: the sine at the searched gain through the curve, blended with the driven
// sine by mix (0..1, clamped) and normalised to peak 1. Always curvePreviewPoints values.
std::vector<float> makeCurvePreview (ShaperFunction curve, float mix);

// Recomputes the preview of stage stageIndex (0..5; its distortion type is the stage index) from
// the stage's current variant and mix parameters, moves it into the display and repaints the
// display. The drive parameter plays no part. Message thread. An index outside 0..5 changes
// nothing.
void updateCurvePreview (ModuleScreen& screen, int stageIndex,
                         const juce::AudioProcessorValueTreeState& parameters);
} // namespace pyrelith::ui

// measureCurveDeviation for the transfer curve of (type, variant).
float measureShaperDeviation (int type, int variant, float gain) noexcept;
