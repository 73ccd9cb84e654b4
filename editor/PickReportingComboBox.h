#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pyrelith::ui
{
// A combo box whose popup reports every pick, the item it already shows included. A plain
// juce::ComboBox keeps quiet when the chosen item is the one shown, so choosing it again could
// neither reload a preset nor reopen a dialog. Everything else is juce::ComboBox's own: the
// popup's look, its tick on the shown item and the notifications.
class PickReportingComboBox : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;
    ~PickReportingComboBox() override;

    void showPopup() override;

    // What the popup calls when it closes: the chosen item's ID, or 0 when it was dismissed.
    // A chosen item is shown and announced as a change, through the box's usual asynchronous
    // notification, even when it was shown already.
    void popupFinished (int itemId);

private:
    juce::PopupMenu::Options popupOptions();

    bool popupShowing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PickReportingComboBox)
};
} // namespace pyrelith::ui
