#include "ParamValueLabel.h"

#include <cmath>
#include <limits>

namespace pyrelith::ui
{
namespace
{
const juce::String hertzUnit { "Hz" };

// Whether a text begins with a number, after blanks and an optional sign: "6 dB", "-5k", ".5k".
// Text such as "loud", "k" or "nan" names no value, where reading it as 0 would set one.
bool startsWithNumber (const juce::String& text)
{
    auto p = text.trimStart().getCharPointer();

    if (*p == '+' || *p == '-')
        ++p;

    if (*p == '.')
        ++p;

    return p.isDigit();
}

bool isPlainNumber (const juce::String& text)
{
    return text.containsOnly ("0123456789.") && text.containsAnyOf ("0123456789");
}

// The choice a typed text names: one of the choices in any case ("4X"), or a plain number naming
// the choice that begins with it ("4" for "4x"). A factor of 0 or 1 is the single choice without
// a number ("Off"): no oversampling is running at the base rate. Anything else names none (-1).
int choiceIndexForText (const juce::StringArray& choices, const juce::String& typed)
{
    const auto text = typed.trim();

    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].equalsIgnoreCase (text))
            return i;

    if (! isPlainNumber (text))
        return -1;

    const auto number = text.getDoubleValue();
    int unnumbered = -1;
    int unnumberedCount = 0;

    for (int i = 0; i < choices.size(); ++i)
    {
        if (! startsWithNumber (choices[i]))
        {
            unnumbered = i;
            ++unnumberedCount;
        }
        else if (choices[i].getDoubleValue() == number)
        {
            return i;
        }
    }

    return (number == 0.0 || number == 1.0) && unnumberedCount == 1 ? unnumbered : -1;
}

// The field being typed into in the same window, if any: an open field makes its label the modal
// component.
juce::TextEditor* openFieldInWindowOf (const juce::Component& component)
{
    auto* editing = dynamic_cast<juce::Label*> (juce::Component::getCurrentlyModalComponent());

    if (editing == nullptr || editing->getTopLevelComponent() != component.getTopLevelComponent())
        return nullptr;

    return editing->getCurrentTextEditor();
}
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

void ParamValueLabel::focusGained (FocusChangeType cause)
{
    juce::Label::focusGained (cause);

    if (auto* field = openFieldInWindowOf (*this))
        field->grabKeyboardFocus();
}

bool ParamValueLabel::keyPressed (const juce::KeyPress& key)
{
    auto* field = getCurrentTextEditor();

    // A key that the field passed on unused goes on to the label's parents, as for any label.
    if (field == nullptr || field->hasKeyboardFocus (true))
        return juce::Label::keyPressed (key);

    const juce::Component::SafePointer<juce::TextEditor> safeField (field);
    field->grabKeyboardFocus();
    return safeField != nullptr && safeField->keyPressed (key);
}

void ParamValueLabel::updateText()
{
    if (parameter == nullptr || isBeingEdited())
        return;

    const auto value = displayedValue ? displayedValue() : parameter->convertFrom0to1 (parameter->getValue());

    if (value == shownValue && getText() == shownText)
        return;

    const auto unit = parameter->getLabel();
    juce::String text;

    if (unit.isEmpty())
        text = parameter->getText (parameter->convertTo0to1 (value), 1024);
    else if (unit == hertzUnit)
        text = value > 1000.0f ? juce::String (value / 1000.0f, 2) + " kHz"
                               : juce::String (juce::roundToInt (value)) + " Hz";
    else
        text = juce::String (value, 1) + " " + unit;

    shownValue = value;
    shownText = text;
    setText (text, juce::dontSendNotification);
}

void ParamValueLabel::applyTypedText()
{
    if (parameter == nullptr)
        return;

    const auto normalised = parameter->getLabel() == hertzUnit ? normalisedValueForTypedFrequency()
                                                               : normalisedValueForTypedText();

    // Text that names no value, or a number beyond any float, changes nothing: no gesture and
    // no write reach the host, and the label shows the parameter's value again.
    if (std::isfinite (normalised))
    {
        if (beforeWrite)
            beforeWrite (parameter->convertFrom0to1 (normalised));

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }

    updateText();
}

float ParamValueLabel::normalisedValueForTypedFrequency() const
{
    const auto text = getText().trim().toLowerCase();

    if (! startsWithNumber (text))
        return std::numeric_limits<float>::quiet_NaN();

    auto value = static_cast<float> (text.getDoubleValue());

    // Any 'k' means kilohertz, whether typed as "1.5k", "1.5 kHz" or "1.5 KHZ".
    if (text.containsChar ('k'))
        value *= 1000.0f;

    if (constrainValue)
        value = constrainValue (value);

    return parameter->convertTo0to1 (value);
}

float ParamValueLabel::normalisedValueForTypedText() const
{
    // JUCE's own text conversions read text without a number as 0 and an unknown choice as the
    // first one; here such text names no value and is caught before it reaches them.
    float normalised = 0.0f;

    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (parameter))
    {
        const auto index = choiceIndexForText (choice->choices, getText());

        if (index < 0)
            return std::numeric_limits<float>::quiet_NaN();

        normalised = parameter->convertTo0to1 ((float) index);
    }
    else
    {
        if (! startsWithNumber (getText()))
            return std::numeric_limits<float>::quiet_NaN();

        normalised = parameter->getValueForText (getText());
    }

    if (constrainValue && ! std::isnan (normalised))
        normalised = parameter->convertTo0to1 (constrainValue (parameter->convertFrom0to1 (normalised)));

    return normalised;
}
} // namespace pyrelith::ui
