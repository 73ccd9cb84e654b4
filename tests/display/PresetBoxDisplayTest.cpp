// The preset box's popup on a screen, picked from the way a click on one of its rows picks: the
// unit tests, which have no screen, can only hand a result to the popup's callback. The X set-up
// of this program (window-manager atoms) is done once in DesktopWindow.cpp.

#include "unit/EditorTestSupport.h"

#include "PickReportingComboBox.h"
#include "TaskbarComponent.h"

#include <vector>

using namespace editortest;

namespace
{
struct ShowingPresetBox : ::testing::Test
{
    presettest::TemporaryHome home;
    QZPyrelithAudioProcessor processor;
    TaskbarComponent bar { processor, processor.parameters };
    std::vector<std::pair<juce::FileChooser*, TaskbarComponent::DialogCallback>> dialogs;

    void SetUp() override
    {
        bar.openPage = nullptr;
        bar.showDialog = [this] (juce::FileChooser& chooser, int, TaskbarComponent::DialogCallback whenClosed)
        { dialogs.emplace_back (&chooser, std::move (whenClosed)); };

        bar.setSize (656, 58);
        bar.addToDesktop (0);
        bar.setVisible (true);
        ASSERT_TRUE (pumpUntil ([this] { return bar.isShowing(); }));
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        bar.removeFromDesktop();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    juce::ComboBox& box() { return dynamic_cast<pyrelith::ui::PickReportingComboBox&> (*bar.getChildComponent (4)); }

    // The row of the open popup that shows `text`, as assistive technology sees it.
    static juce::AccessibilityHandler* popupRow (const juce::String& text)
    {
        auto* popup = juce::Component::getCurrentlyModalComponent();

        if (popup == nullptr)
            return nullptr;

        for (auto* row : popup->getChildren())
            if (auto* handler = row->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                return handler;

        return nullptr;
    }

    // Clicks the box, waits for its popup and presses the row showing `text`; returns whether
    // that row carried the tick of the shown item.
    bool choose (const juce::String& text)
    {
        click (box(), box().getLocalBounds().getCentre());

        juce::AccessibilityHandler* row = nullptr;
        EXPECT_TRUE (pumpUntil ([&] { return (row = popupRow (text)) != nullptr; })) << text;

        if (row == nullptr)
            return false;

        const auto ticked = row->getCurrentState().isChecked();
        EXPECT_TRUE (row->getActions().invoke (juce::AccessibilityActionType::press)) << text;
        EXPECT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; })) << text;

        // The popup's result and then the box's change notification arrive as messages.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        return ticked;
    }

    void cancelLastDialog()
    {
        const auto [chooser, whenClosed] = dialogs.back();
        whenClosed (*chooser);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
};
} // namespace

TEST_F (ShowingPresetBox, LoadItemOpensTheDialogAgainAfterACancel)
{
    const auto shown = box().getText();

    for (size_t attempt = 1; attempt <= 2; ++attempt)
    {
        choose ("Load Custom Preset...");
        ASSERT_EQ (dialogs.size(), attempt);

        cancelLastDialog();
        EXPECT_EQ (box().getText(), shown);
    }
}

TEST_F (ShowingPresetBox, TheTickedPresetPickedAgainIsAppliedAgain)
{
    const auto& preset = bar.presetManager->getFactoryPresets()[10];
    const auto& [id, presetValue] = preset.values.front();
    auto& p = *processor.parameters.getParameter (id);

    EXPECT_FALSE (choose (preset.name));
    EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValue()), presetValue);

    p.setValueNotifyingHost (p.getValue() < 0.5f ? 1.0f : 0.0f);
    EXPECT_TRUE (choose (preset.name)) << "the shown preset is ticked";

    EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValue()), presetValue);
    EXPECT_EQ (box().getText(), preset.name);
    EXPECT_EQ (box().getSelectedId(), 10 + TaskbarComponent::firstFactoryPresetItemId);
}

// juce::ComboBox closes its popup when it goes; the box does so too when assistive technology,
// which calls showPopup directly, opened it, so that no popup outlives the look-and-feel it uses.
TEST (PickReportingComboBox, APopupOpenedWithoutAClickClosesWithTheBox)
{
    auto box = std::make_unique<pyrelith::ui::PickReportingComboBox>();
    box->addItem ("One", 1);
    box->addItem ("Two", 2);
    box->setSize (200, 30);
    box->addToDesktop (0);
    box->setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return box->isShowing(); }));

    auto* handler = box->getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    ASSERT_NE (juce::Component::getCurrentlyModalComponent(), nullptr);

    box.reset();

    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

namespace
{
juce::AlertWindow* openMessageBox()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

juce::String messageOf (const juce::AlertWindow& box)
{
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label->getText();

    return {};
}

bool anyMessageBoxOnTheDesktop()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)) != nullptr)
            return true;

    return false;
}
} // namespace

// The bar's own boxes: the question before a save replaces a file, and the message after a
// refused file. Each is answered by its buttons and goes away with the bar.
TEST_F (ShowingPresetBox, MessageBoxesAreAnsweredByTheirButtonsAndCloseWithTheBar)
{
    const auto folder = home.getRoot().getChildFile ("presets");
    ASSERT_TRUE (folder.createDirectory());
    const auto existing = folder.getChildFile ("Vocal 1.pyp");
    ASSERT_TRUE (existing.replaceWithText ("old"));

    bar.savePresetToFile (folder.getChildFile ("Vocal 1.5 dB"));
    auto* question = openMessageBox();
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (messageOf (*question).contains (existing.getFullPathName())) << messageOf (*question);
    EXPECT_EQ (question->getNumButtons(), 2);
    EXPECT_EQ (existing.loadFileAsString(), "old");

    question->triggerButtonClick ("Replace");
    EXPECT_TRUE (pumpUntil ([&] { return existing.loadFileAsString().contains ("<PARAMETERS"); }));
    EXPECT_TRUE (pumpUntil ([] { return ! anyMessageBoxOnTheDesktop(); }));
    EXPECT_EQ (box().getText(), "Vocal 1");

    const auto notes = folder.getChildFile ("Notes.pyp");
    ASSERT_TRUE (notes.replaceWithText ("shopping list"));
    auto second = std::make_unique<TaskbarComponent> (processor, processor.parameters);
    second->loadPresetFromFile (notes);

    auto* message = openMessageBox();
    ASSERT_NE (message, nullptr);
    EXPECT_TRUE (message->isShowing());
    EXPECT_TRUE (messageOf (*message).contains (notes.getFullPathName())) << messageOf (*message);

    second.reset();
    EXPECT_EQ (openMessageBox(), nullptr);
    EXPECT_FALSE (anyMessageBoxOnTheDesktop());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}
