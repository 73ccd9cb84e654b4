#pragma once

#include "OverlayLookAndFeel.h"

namespace pyrelith::ui
{
// The type selectors have no skin image beneath them, so their combo boxes are drawn in full
// again; everything else stays as invisible as under the overlay look-and-feel.
class MenuComboLookAndFeel : public OverlayLookAndFeel
{
public:
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    // The selectors shrink with the editor, but their text never gets smaller than this.
    static constexpr float minimumFontHeight = 7.0f;
};
} // namespace pyrelith::ui
