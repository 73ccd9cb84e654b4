#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pyrelith::ui
{
// The skin draws the buttons, knobs, band sliders and combo-box bodies beneath the controls, so
// this look-and-feel draws none of them: the controls stay invisible click areas that still take
// the mouse and keyboard. Combo boxes show only their text, and popup menus use a font that
// follows the editor's size through `scale`.
class OverlayLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OverlayLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    // Combo-box text height for a box of the given height: 0.62 of it, at most 15.
    static float comboBoxFontHeight (int boxHeight) noexcept;

    // Set by the owner to follow the editor's size; only the popup-menu font uses it.
    float scale = 1.0f;
};
} // namespace pyrelith::ui
