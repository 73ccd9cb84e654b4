/*
 * Gives the controls a look-and-feel that draws nothing for buttons, sliders and combo-box bodies,
 * while its colours and fonts keep combo-box text and popup menus readable over the skin.
 */
#include "OverlayLookAndFeel.h"

namespace pyrelith::ui
{
OverlayLookAndFeel::OverlayLookAndFeel()
{
    // A transparent background and outline let the skin show through a combo box, so only its text
    // and its popup menu get colours.
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xff222226));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xfff2f2f5));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xff222226));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff3aa0ff));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff));
}

void OverlayLookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}

void OverlayLookAndFeel::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

juce::Font OverlayLookAndFeel::getPopupMenuFont()
{
    // The height follows scale and is held between 9 and 24: at scale 0.5 the 8 rises to 9, and at
    // scale 2 the 32 falls to 24.
    const auto height = 16.0f * scale;
    return juce::Font (height < 9.0f ? 9.0f : juce::jmin (height, 24.0f));
}

void OverlayLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) {}

float OverlayLookAndFeel::comboBoxFontHeight (int boxHeight) noexcept
{
    return juce::jmin (static_cast<float> (boxHeight) * 0.62f, 15.0f);
}

juce::Font OverlayLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return juce::Font (comboBoxFontHeight (box.getHeight()));
}

void OverlayLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label fills the whole box, since drawComboBox draws no arrow that would need room beside
    // it.
    label.setBounds (box.getLocalBounds());
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (comboBoxFontHeight (box.getHeight())));
}

void OverlayLookAndFeel::drawLinearSlider (juce::Graphics&, int, int, int, int, float, float, float,
                                           juce::Slider::SliderStyle, juce::Slider&) {}

void OverlayLookAndFeel::drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) {}
} // namespace pyrelith::ui
