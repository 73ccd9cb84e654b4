#pragma once

#include "ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class QZPyrelithAudioProcessor;

namespace pyrelith::ui
{
// What the six stages' band sliders do, whose components the editor lays out and listens to: a
// band the user types or drags is never narrower than a factor of 3, a drag is one host gesture
// on both edges, only the edges that changed are written, and each slider and its edge labels
// show the band the stage plays, whoever set it.
//
// Message thread only. Holds the editor's sliders by reference, so it must not outlive them.
class BandSliderRules
{
public:
    BandSliderRules (std::array<juce::Slider, numStages>& sliders, QZPyrelithAudioProcessor& processorToEdit) noexcept;

    // Gives a stage's slider the range and step the rules count in: two thumbs over 20 Hz to
    // 20 kHz in whole hertz, with no text box.
    void setUp (int stageIndex);

    // The stage whose slider this is, or -1 for any other slider.
    int bandSliderIndex (const juce::Slider* slider) const noexcept;

    // After the user moved a stage's slider: holds it to the rule, then writes what changed.
    void applyUserMove (int stageIndex);

    void beginBandGesture (int stageIndex);
    void endBandGesture (int stageIndex);

    void updateBandSlider (int stageIndex);

    // Shows the band each stage plays again once the rate the stages run at has changed, which
    // moves the edges the engine clamps at its Nyquist frequency.
    void followStageRate();

    // The band a stage plays, which its slider and edge labels show: where a host or a
    // controller crossed the two edges, a narrow band above the low edge.
    juce::Range<float> shownBand (int stageIndex) const noexcept;

    float constrainTypedLowEdge (int stageIndex, float value) const noexcept;
    float constrainTypedHighEdge (int stageIndex, float value) const noexcept;

    // Before a typed low edge is written: keeps the high edge where it is shown.
    void holdShownHighEdge (int stageIndex, float typedLowEdge);

    // The edge parameter of the thumb nearest to a point on a slider, in the coordinates of the
    // sliders' parent; empty where no slider is.
    juce::String findEdgeParameterAt (juce::Point<int> position) const;

private:
    void constrainBandSlider (int stageIndex);
    void writeBandParameters (int stageIndex);
    std::array<juce::RangedAudioParameter*, 2> bandEdgeParameters (int stageIndex) const;
    static bool isNearerLowThumb (const juce::Slider& band, int x) noexcept;

    std::array<juce::Slider, numStages>& bandSliders;
    QZPyrelithAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;

    std::array<bool, numStages> bandSliderUpdating {};
    std::array<bool, numStages> bandGestureOpen {};  // a drag's gesture on both edges
    std::array<double, numStages> bandLowValues {};  // the edges each slider showed last
    std::array<double, numStages> bandHighValues {};
    double shownStageRate = 0.0;                     // the stage rate the sliders were last shown for

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandSliderRules)
};
} // namespace pyrelith::ui
