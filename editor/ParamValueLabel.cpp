#include "ParamValueLabel.h"

#include <cmath>
#include <limits>

namespace pyrelith::ui
{
namespace
{
const juce::String hertzUnit { "Hz" };
} // namespace

ParamValueLabel::ParamValueLabel()
    : juce::Label ({}, {})
{
}

ParamValueLabel::~ParamValueLabel() = default;

void ParamValueLabel::attachToParameter (juce::RangedAudioParameter* parameterToShow)
{
    parameter = parameterToShow;
    shownValue = std::numeric_limits<float>::quiet_NaN();

    setEditable (false, true, false);
    setJustificationType (juce::Justification::centred);

    // The label's explicit colours are copied to the text editor that a double click opens.
    setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
    setColour (juce::Label::textColourId, juce::Colour (0xff2a2a2e));
    setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xff101012));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xebffffff));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xff101012));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0x593aa0ff));

    setMinimumHorizontalScale (0.6f);
    onTextChange = [this] { applyTypedText(); };
    updateText();
}

void ParamValueLabel::updateText()
{
    if (parameter == nullptr || isBeingEdited())
        return;

    const auto normalised = parameter->getValue();

    if (normalised == shownValue && getText() == shownText)
        return;

    const auto unit = parameter->getLabel();
    juce::String text;

    if (unit.isEmpty())
    {
        text = parameter->getCurrentValueAsText();
    }
    else
    {
        const auto value = parameter->convertFrom0to1 (normalised);

        if (unit == hertzUnit)
            text = value > 1000.0f ? juce::String (value / 1000.0f, 2) + " kHz"
                                   : juce::String (juce::roundToInt (value)) + " Hz";
        else
            text = juce::String (value, 1) + " " + unit;
    }

    shownValue = normalised;
    shownText = text;
    setText (text, juce::dontSendNotification);
}

void ParamValueLabel::applyTypedText()
{
    if (parameter == nullptr)
        return;

    const auto normalised = parameter->getLabel() == hertzUnit ? normalisedValueForTypedFrequency()
                                                               : normalisedValueForTypedText();

    // Text such as "nan" parses to no number at all; it changes nothing rather than handing
    // the host and the engine a value that no range can clamp.
    if (std::isfinite (normalised))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }

    updateText();
}

float ParamValueLabel::normalisedValueForTypedFrequency() const
{
    const auto text = getText().trim().toLowerCase();
    auto value = static_cast<float> (text.getDoubleValue());

    if (std::isnan (value))
        return value;

    // Any 'k' means kilohertz, whether typed as "1.5k", "1.5 kHz" or "1.5 KHZ".
    if (text.containsChar ('k'))
        value *= 1000.0f;

    if (constrainValue)
        value = constrainValue (value);

    return parameter->convertTo0to1 (value);
}

float ParamValueLabel::normalisedValueForTypedText() const
{
    // The parameter's own range turns a NaN into its current value, which would still send the
    // host a gesture for a change that is none; typed text that reads as NaN is caught first.
    if (std::isnan (getText().trim().getDoubleValue()))
        return std::numeric_limits<float>::quiet_NaN();

    auto normalised = parameter->getValueForText (getText());

    if (constrainValue && ! std::isnan (normalised))
        normalised = parameter->convertTo0to1 (constrainValue (parameter->convertFrom0to1 (normalised)));

    return normalised;
}
} // namespace pyrelith::ui
