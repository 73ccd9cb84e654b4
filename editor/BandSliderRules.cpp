#include "BandSliderRules.h"

#include "QZPyrelithAudioProcessor.h"

#include <cmath>
#include <utility>

namespace
{
constexpr double minimumFrequency = 20.0;
constexpr double maximumFrequency = 20000.0;
constexpr double minimumBandRatio = 3.0;  // a stage's band is never narrower than a factor of 3
constexpr double bandSliderInterval = 1.0; // the band sliders move in whole hertz

// Whether an edge the stage plays is the one a slider shows: within half a step, as the slider
// rounds what it shows to its step.
bool isShownAs (double played, double shown) noexcept
{
    return std::abs (played - shown) < 0.5 * bandSliderInterval;
}

void writeAsGesture (juce::RangedAudioParameter& edge, float value)
{
    edge.beginChangeGesture();
    edge.setValueNotifyingHost (edge.convertTo0to1 (value));
    edge.endChangeGesture();
}

double clampFrequency (double value) noexcept
{
    return juce::jlimit (minimumFrequency, maximumFrequency, value);
}
} // namespace

namespace pyrelith::ui
{
BandSliderRules::BandSliderRules (std::array<juce::Slider, numStages>& sliders, QZPyrelithAudioProcessor& processorToEdit) noexcept
    : bandSliders (sliders),
      processor (processorToEdit),
      parameters (processorToEdit.parameters)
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

juce::Range<float> BandSliderRules::shownBand (int stageIndex) const noexcept
{
    return processor.getPlayedBand (stageIndex);
}

//==============================================================================
// A typed low edge is kept at least a factor of 3 below the high edge shown.
float BandSliderRules::constrainTypedLowEdge (int stageIndex, float value) const noexcept
{
    if (value < 20.0f)
        return 20.0f;

    return juce::jmin (value, shownBand (stageIndex).getEnd() / 3.0f);
}

// A typed high edge is kept at least a factor of 3 above the low edge shown.
float BandSliderRules::constrainTypedHighEdge (int stageIndex, float value) const noexcept
{
    const auto lowest = 3.0f * shownBand (stageIndex).getStart();

    if (lowest > value)
        return lowest;

    return juce::jmin (value, 20000.0f);
}

// The high edge a stage plays depends on both edge parameters, so a new low edge can move it: from
// a crossed band, whose shown high edge is only the engine's minimum above the low one, it would
// fall back to the high parameter's own value. Written first, the shown edge stays where the user
// saw it. (The low edge played depends on the low parameter alone: a typed high edge never moves
// it.)
void BandSliderRules::holdShownHighEdge (int stageIndex, float typedLowEdge)
{
    auto* hi = parameters.getParameter (hiParamID (stageIndex));

    if (hi == nullptr)
        return;

    const auto shownHigh = shownBand (stageIndex).getEnd();
    const auto hiValue = hi->convertFrom0to1 (hi->getValue());

    if (! isShownAs (processor.bandPlayedFor (typedLowEdge, hiValue).getEnd(), shownHigh))
        writeAsGesture (*hi, shownHigh);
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

// Writes the edges the slider shows wherever the stage would play something else. An edge whose
// parameter already plays what the slider shows keeps its value: one within half a step of it
// (its stored value may differ from the slider's in the last bits), so that a move reported after
// its drag ended adds no edit outside the drag's gesture; and one the engine clamps at its
// Nyquist frequency to the edge shown, which plays its own value again at a higher stage rate.
// The low edge goes first, as the high edge played depends on both.
void BandSliderRules::writeBandParameters (int stageIndex)
{
    const auto i = (size_t) stageIndex;
    const auto [lo, hi] = bandEdgeParameters (stageIndex);

    if (bandSliderUpdating[i] || lo == nullptr || hi == nullptr)
        return;

    const auto low = bandSliders[i].getMinValue();
    const auto high = bandSliders[i].getMaxValue();
    auto loValue = lo->convertFrom0to1 (lo->getValue());
    const auto hiValue = hi->convertFrom0to1 (hi->getValue());

    if (! isShownAs (processor.bandPlayedFor (loValue, hiValue).getStart(), low))
    {
        loValue = (float) low;
        lo->setValueNotifyingHost (lo->convertTo0to1 (loValue));
    }

    if (! isShownAs (processor.bandPlayedFor (loValue, hiValue).getEnd(), high))
        hi->setValueNotifyingHost (hi->convertTo0to1 ((float) high));
}

// Shows the band the stage plays, the one its edge labels show, also where a host or a preset set
// it narrower than a drag may make it, or set its edges crossed: the factor-of-3 rule is for what
// the user does, and a slider showing another band would hide what is heard, jump the sound at
// its first touch and put each thumb where the other edge plays.
void BandSliderRules::updateBandSlider (int stageIndex)
{
    const auto i = (size_t) stageIndex;
    const auto played = shownBand (stageIndex);

    auto& band = bandSliders[i];
    bandSliderUpdating[i] = true;
    band.setMinAndMaxValues (played.getStart(), played.getEnd(), juce::dontSendNotification);
    bandSliderUpdating[i] = false;

    bandLowValues[i] = band.getMinValue();
    bandHighValues[i] = band.getMaxValue();
}

void BandSliderRules::followStageRate()
{
    const auto rate = processor.getStageRate();

    if (rate == shownStageRate)
        return;

    shownStageRate = rate;

    for (int i = 0; i < numStages; ++i)
        updateBandSlider (i);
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
