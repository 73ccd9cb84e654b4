#include "PickReportingComboBox.h"

namespace pyrelith::ui
{
namespace
{
void popupMenuFinished (int itemId, PickReportingComboBox* box)
{
    if (box != nullptr)
        box->popupFinished (itemId);
}
} // namespace

PickReportingComboBox::~PickReportingComboBox()
{
    // juce::ComboBox closes its popup when it goes, but knows of it only when a click opened it;
    // one that assistive technology opened (it calls showPopup directly) is closed here.
    if (popupShowing && ! isPopupActive())
        juce::PopupMenu::dismissAllActiveMenus();
}

// The popup juce::ComboBox::showPopup builds, with a callback of our own.
void PickReportingComboBox::showPopup()
{
    auto menu = *getRootMenu();

    if (menu.getNumItems() > 0)
    {
        const auto selectedId = getSelectedId();

        for (juce::PopupMenu::MenuItemIterator iterator (menu, true); iterator.next();)
        {
            auto& item = iterator.getItem();

            if (item.itemID != 0)
                item.isTicked = item.itemID == selectedId;
        }
    }
    else
    {
        menu.addItem (1, getTextWhenNoChoicesAvailable(), false, false);
    }

    popupShowing = true;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (popupOptions(), juce::ModalCallbackFunction::forComponent (popupMenuFinished, this));
}

juce::PopupMenu::Options PickReportingComboBox::popupOptions()
{
    // The text label is the box's only child; the look-and-feel takes the popup's row height from it.
    if (auto* textLabel = dynamic_cast<juce::Label*> (getChildComponent (0)))
        return getLookAndFeel().getOptionsForComboBoxPopupMenu (*this, *textLabel);

    return juce::PopupMenu::Options().withTargetComponent (this);
}

void PickReportingComboBox::popupFinished (int itemId)
{
    popupShowing = false;
    hidePopup();

    if (itemId == 0)
        return;

    // juce::ComboBox only announces a different item; with the selection cleared first (silently,
    // and before anything is painted) the item shown already counts as a change too.
    if (itemId == getSelectedId())
        setSelectedId (0, juce::dontSendNotification);

    setSelectedId (itemId);
}
} // namespace pyrelith::ui
