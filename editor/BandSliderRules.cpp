#include "BandSliderRules.h"

#include <cmath>
#include <utility>

namespace
{
constexpr double minimumFrequency = 20.0;
constexpr double maximumFrequency = 20000.0;
constexpr double minimumBandRatio = 3.0;  // a stage's band is never narrower than a factor of 3
constexpr double bandSliderInterval = 1.0; // the band sliders move in whole hertz

float rawValue (const juce::AudioProcessorValueTreeState& state, const juce::String& paramID) noexcept
{
    if (const auto* value = state.getRawParameterValue (paramID))
        return value->load();

    return 0.0f;
}

double clampFrequency (double value) noexcept
{
    return juce::jlimit (minimumFrequency, maximumFrequency, value);
}
} // namespace

namespace pyrelith::ui
{
BandSliderRules::BandSliderRules (std::array<juce::Slider, numStages>& sliders,
                                  juce::AudioProcessorValueTreeState& parameterState) noexcept
    : bandSliders (sliders),
      parameters (parameterState)
{
}

void BandSliderRules::setUp (int stageIndex)
{
    auto& band = bandSliders[(size_t) stageIndex];
    band.setSliderStyle (juce::Slider::TwoValueHorizontal);
    band.setRange (minimumFrequency, maximumFrequency, bandSliderInterval);
    band.setSkewFactorFromMidPoint (632.0);
    band.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

//==============================================================================
// A typed low edge is kept at least a factor of 3 below the stage's high edge.
float BandSliderRules::constrainTypedLowEdge (int stageIndex, float value) const noexcept
{
    if (value < 20.0f)
        return 20.0f;

    return juce::jmin (value, rawValue (parameters, hiParamID (stageIndex)) / 3.0f);
}

// A typed high edge is kept at least a factor of 3 above the stage's low edge.
float BandSliderRules::constrainTypedHighEdge (int stageIndex, float value) const noexcept
{
    const auto lowest = 3.0f * rawValue (parameters, loParamID (stageIndex));

    if (lowest > value)
        return lowest;

    return juce::jmin (value, 20000.0f);
}

int BandSliderRules::bandSliderIndex (const juce::Slider* slider) const noexcept
{
    for (size_t i = 0; i < bandSliders.size(); ++i)
        if (slider == &bandSliders[i])
            return (int) i;

    return -1;
}

void BandSliderRules::applyUserMove (int stageIndex)
{
    constrainBandSlider (stageIndex);
    writeBandParameters (stageIndex);
}

// A drag of a band slider is one edit for the host on each of the stage's two edges, as a knob
// drag is through its attachment: automation in touch or latch mode records it, and undo takes
// it back in one step. The values it moves in between are written by applyUserMove.
void BandSliderRules::beginBandGesture (int stageIndex)
{
    if (bandGestureOpen[(size_t) stageIndex])
        return;

    bandGestureOpen[(size_t) stageIndex] = true;

    for (auto* edge : bandEdgeParameters (stageIndex))
        if (edge != nullptr)
            edge->beginChangeGesture();
}

void BandSliderRules::endBandGesture (int stageIndex)
{
    if (! std::exchange (bandGestureOpen[(size_t) stageIndex], false))
        return;

    for (auto* edge : bandEdgeParameters (stageIndex))
        if (edge != nullptr)
            edge->endChangeGesture();
}

std::array<juce::RangedAudioParameter*, 2> BandSliderRules::bandEdgeParameters (int stageIndex) const
{
    return { parameters.getParameter (loParamID (stageIndex)), parameters.getParameter (hiParamID (stageIndex)) };
}

// Holds the dragged thumb back where the band would become narrower than a factor of 3; the
// other thumb keeps the value it showed last, unless the band came from the host or a preset
// too narrow for the dragged thumb alone to widen at the end of the range: then the other
// thumb makes way, so that every drag leaves a band the rule allows.
void BandSliderRules::constrainBandSlider (int stageIndex)
{
    const auto i = (size_t) stageIndex;
    auto& band = bandSliders[i];
    const auto low = band.getMinValue();
    const auto high = band.getMaxValue();

    bool minimumMoved = false;

    switch (band.getThumbBeingDragged())
    {
        case 1:  minimumMoved = true; break;
        case 2:  minimumMoved = false; break;
        default: minimumMoved = std::abs (low - bandLowValues[i]) >= std::abs (high - bandHighValues[i]); break;
    }

    bandSliderUpdating[i] = true;

    double newLow = 0.0;
    double newHigh = 0.0;

    if (minimumMoved)
    {
        newHigh = clampFrequency (bandHighValues[i]);
        newLow = juce::jmin (low, clampFrequency (newHigh / minimumBandRatio));
        newHigh = juce::jmax (newHigh, clampFrequency (newLow * minimumBandRatio));
    }
    else
    {
        newLow = clampFrequency (bandLowValues[i]);
        newHigh = juce::jmax (high, clampFrequency (newLow * minimumBandRatio));
        newLow = juce::jmin (newLow, clampFrequency (newHigh / minimumBandRatio));
    }

    band.setMinAndMaxValues (newLow, newHigh, juce::dontSendNotification);

    bandSliderUpdating[i] = false;
    bandLowValues[i] = band.getMinValue();
    bandHighValues[i] = band.getMaxValue();
}

// Writes the edges the slider shows wherever the parameters hold something else. An edge within
// half a step of what the slider shows already holds it (its stored value may differ from the
// slider's in the last bits), and is not sent to the host again: a move reported after its drag
// ended thus adds no edit outside the drag's gesture.
void BandSliderRules::writeBandParameters (int stageIndex)
{
    const auto i = (size_t) stageIndex;

    if (bandSliderUpdating[i])
        return;

    const auto [lo, hi] = bandEdgeParameters (stageIndex);
    const std::array<std::pair<juce::RangedAudioParameter*, double>, 2> edges {
        { { lo, bandSliders[i].getMinValue() }, { hi, bandSliders[i].getMaxValue() } }
    };

    for (const auto& [edge, value] : edges)
    {
        if (edge == nullptr)
            continue;

        if (std::abs ((double) edge->convertFrom0to1 (edge->getValue()) - value) >= 0.5 * bandSliderInterval)
            edge->setValueNotifyingHost (edge->convertTo0to1 ((float) value));
    }
}

// Shows the band the stage plays, the one its edge labels show, even where a host or a preset set
// it narrower than a drag may make it: the factor-of-3 rule is for what the user does, and a
// slider showing a corrected band would hide what is heard and jump the sound at its first touch.
void BandSliderRules::updateBandSlider (int stageIndex)
{
    const auto i = (size_t) stageIndex;
    const auto hiValue = (double) rawValue (parameters, hiParamID (stageIndex));
    const auto loValue = (double) rawValue (parameters, loParamID (stageIndex));

    auto& band = bandSliders[i];
    bandSliderUpdating[i] = true;
    band.setMinAndMaxValues (juce::jmin (loValue, hiValue), juce::jmax (loValue, hiValue), juce::dontSendNotification);
    bandSliderUpdating[i] = false;

    bandLowValues[i] = band.getMinValue();
    bandHighValues[i] = band.getMaxValue();
}

//==============================================================================
// Half-open bounds, as for the editor's knobs: a point on the right or bottom edge belongs to the
// neighbour.
juce::String BandSliderRules::findEdgeParameterAt (juce::Point<int> position) const
{
    for (int i = 0; i < numStages; ++i)
    {
        const auto& band = bandSliders[(size_t) i];
        const auto bounds = band.getBounds();

        if (band.isVisible() && bounds.contains (position))
            return isNearerLowThumb (band, position.x - bounds.getX()) ? loParamID (i) : hiParamID (i);
    }

    return {};
}

// The thumb a click on a band slider picks is the nearer one, measured along the slider as it
// places its thumbs: a narrow band lies wholly in one half, and a click on either of its thumbs
// must map that thumb's edge. Only a click as far from one as from the other goes by halves.
bool BandSliderRules::isNearerLowThumb (const juce::Slider& band, int x) noexcept
{
    const auto toLow = std::abs (band.getPositionOfValue (band.getMinValue()) - (float) x);
    const auto toHigh = std::abs (band.getPositionOfValue (band.getMaxValue()) - (float) x);

    if (toLow != toHigh)
        return toLow < toHigh;

    return x < band.getWidth() / 2;
}
} // namespace pyrelith::ui
