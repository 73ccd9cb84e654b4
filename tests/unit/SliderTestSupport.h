#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace slidertest
{
// A slider of the given style over 0..1, away from its ends: a two-value slider at 0.2 and 0.8
// (it has no single value, and JUCE asserts when one is set), any other at `value`.
inline std::unique_ptr<juce::Slider> makeSlider (juce::Slider::SliderStyle style, double value)
{
    auto slider = std::make_unique<juce::Slider> (style, juce::Slider::NoTextBox);
    slider->setRange (0.0, 1.0);

    if (style == juce::Slider::TwoValueHorizontal)
        slider->setMinAndMaxValues (0.2, 0.8);
    else
        slider->setValue (value);

    return slider;
}
} // namespace slidertest
