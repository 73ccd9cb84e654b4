#include "MenuComboLookAndFeel.h"

namespace pyrelith::ui
{
void MenuComboLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                         int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    juce::LookAndFeel_V4::drawComboBox (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box);
}

juce::Font MenuComboLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return juce::Font (juce::jmax (minimumFontHeight, comboBoxFontHeight (box.getHeight())));
}

void MenuComboLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // A label centres its text on the room inside its border and cuts off whatever then lies
    // outside its own bounds; at the smallest sizes the text is taller than a bordered label
    // inside the box. So the label takes the box's full height with no border above or below,
    // which leaves the text where it was and keeps its ascenders and descenders. The right-hand
    // 30 pixels stay free for the arrow that the body draws.
    label.setBounds (1, 0, box.getWidth() - 30, box.getHeight());
    label.setBorderSize ({ 0, 5, 0, 5 });
    label.setFont (getComboBoxFont (box));
}
} // namespace pyrelith::ui
