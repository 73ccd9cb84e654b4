#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <limits>

namespace pyrelith::ui
{
// Shows one parameter's value with its unit and lets the user type a new one after a double
// click. A typed value reaches the parameter as one change gesture, so a host records it as a
// single automation edit.
class ParamValueLabel : public juce::Label
{
public:
    ParamValueLabel();
    ~ParamValueLabel() override;

    // Binds the label to a parameter (null leaves it unattached) and shows its value.
    void attachToParameter (juce::RangedAudioParameter* parameterToShow);

    // Shows the parameter's current value, unless the user is typing into the label.
    void updateText();

    // Writes the label's text to the parameter, then shows the value the parameter took. Text
    // that names no value of the parameter changes nothing.
    void applyTypedText();

    // Optional rule applied to a typed value, in the parameter's own unit, before it is written.
    std::function<float (float)> constrainValue;

    // Optional step run with a typed value, in the parameter's own unit, just before the label
    // writes it: a band edge typed into one label may have to hold the other edge where it is.
    std::function<void (float)> beforeWrite;

    // Optional source of the value shown, in the parameter's own unit, for a label that shows
    // what the parameter's value amounts to rather than the value itself (a band edge shows the
    // edge its stage plays). Empty: the parameter's value.
    std::function<float()> displayedValue;

    // While a field is open its label is modal, and the keyboard focus belongs in the field. When
    // a window gets the input focus back, JUCE hands its focus to the component that held it when
    // the window lost it, not to a field opened since; under a click-to-focus window manager that
    // happens after the very click that opens the field, as the manager first focuses the host's
    // window. A value label that receives the focus then, or the keys that JUCE sends to the modal
    // label while the focus sits elsewhere, passes them on to the open field.
    void focusGained (FocusChangeType cause) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    float normalisedValueForTypedText() const;
    float normalisedValueForTypedFrequency() const;

    juce::RangedAudioParameter* parameter = nullptr;

    // What updateText last showed, in the parameter's unit: the editor asks 30 times a second,
    // and only a new value (or other text in the label, such as a committed entry) is worth
    // formatting again.
    float shownValue = std::numeric_limits<float>::quiet_NaN();
    juce::String shownText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamValueLabel)
};
} // namespace pyrelith::ui
