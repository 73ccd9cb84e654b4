#include "MenuComboLookAndFeel.h"

namespace pyrelith::ui
{
void MenuComboLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                         int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    juce::LookAndFeel_V4::drawComboBox (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box);
}

void MenuComboLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The right-hand 30 pixels stay free for the arrow that the body draws.
    label.setBounds (1, 1, box.getWidth() - 30, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}
} // namespace pyrelith::ui
