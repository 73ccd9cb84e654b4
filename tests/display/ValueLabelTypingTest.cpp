// Typing into the value labels through the X server, as a user does in a host's window under a
// click-to-focus window manager. The manager moves the input focus to the host's top-level window
// at every click, and the editor's window takes it back while it handles the press, so the editor
// hears that its window has the focus again only after the click that opened a field.

#include "ShowingEditor.h"
#include "X11User.h"

#include <stdexcept>

using namespace editortest;

namespace
{
struct ClickCase
{
    const char* name;
    bool hostTakesFocusAtEachPress;
    bool editorSeesPressBeforeRelease; // one message-loop turn between the press and the release
};

// JUCE opens a field at the release of the second click; the editor's window gets the focus back
// after that release when the press and the release arrive together, before it otherwise.
const ClickCase clickCases[] = {
    { "the editor's window keeps the focus", false, false },
    { "the host's window takes the focus at each press; press and release arrive together", true, false },
    { "the host's window takes the focus at each press; the press is handled before the release", true, true },
};

struct Entry
{
    juce::String paramID;
    const char* typed;
    float expected;
    const char* shown;
};

// A knob's label, a band edge's label and another knob's label, each given a plain number.
const Entry entries[] = {
    { driveParamID (0), "6", 6.0f, "6.0 dB" },
    { loParamID (1), "250", 250.0f, "250 Hz" },
    { outParamID (3), "-4.5", -4.5f, "-4.5 dB" },
};

juce::TextButton& nextPresetButtonOf (TaskbarComponent& bar)
{
    juce::TextButton* rightmost = nullptr;

    for (auto* child : bar.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            if (rightmost == nullptr || button->getX() > rightmost->getX())
                rightmost = button;

    if (rightmost == nullptr)
        throw std::logic_error ("preset bar without buttons");

    return *rightmost;
}

struct TypingIntoLabels : ShowingEditor
{
    displaytest::X11User user;

    void SetUp() override
    {
        ShowingEditor::SetUp();
        ASSERT_TRUE (user.isReady()) << "no XTEST extension or no host window";
    }

    pyrelith::ui::ParamValueLabel& labelOf (const juce::String& paramID) const
    {
        const auto layout = makeControlLayout();

        for (size_t k = 0; k < layout.size(); ++k)
            if (layout[k].paramID == paramID)
                return Access::valueLabels (*editor)[k];

        auto& bandLabels = Access::bandLabels (*editor);

        for (int stage = 0; stage < (int) bandLabels.size(); ++stage)
        {
            auto& [low, high] = bandLabels[(size_t) stage];

            if (paramID == loParamID (stage))
                return low;
            if (paramID == hiParamID (stage))
                return high;
        }

        throw std::logic_error ("no label for " + paramID.toStdString());
    }

    // Whatever the X server has sent so far, handled as the editor's message loop does.
    static void handleEvents() { juce::MessageManager::getInstance()->runDispatchLoopUntil (40); }

    void click (juce::Component& target, const ClickCase& how) const
    {
        if (how.hostTakesFocusAtEachPress)
            user.focusHostWindow();

        user.press (target.getScreenBounds().getCentre());

        if (how.editorSeesPressBeforeRelease)
            handleEvents();

        user.release();
        handleEvents();
    }

    void doubleClick (juce::Component& target, const ClickCase& how) const
    {
        click (target, how);
        click (target, how);
    }

    void openField (pyrelith::ui::ParamValueLabel& label, const ClickCase& how) const
    {
        doubleClick (label, how);
        ASSERT_TRUE (pumpUntil ([&] { return label.isBeingEdited(); })) << "the double click opened no field";
        handleEvents();
    }

    void resetEntries()
    {
        for (const auto& entry : entries)
            parameter (entry.paramID).setValueNotifyingHost (parameter (entry.paramID).getDefaultValue());

        settle();
    }
};
} // namespace

// Each field holds the keyboard focus once the clicks are handled, and the typed value with Return
// reaches its parameter, for one label after another.
TEST_F (TypingIntoLabels, EachFieldTakesItsTypedValueWhereverTheFocusWentAtTheClicks)
{
    for (const auto& how : clickCases)
    {
        SCOPED_TRACE (how.name);
        resetEntries();

        for (const auto& entry : entries)
        {
            SCOPED_TRACE (entry.paramID);
            auto& label = labelOf (entry.paramID);

            openField (label, how);
            ASSERT_NE (label.getCurrentTextEditor(), nullptr);
            EXPECT_TRUE (label.getCurrentTextEditor()->hasKeyboardFocus (false));

            user.type (entry.typed);
            user.pressReturn();
            EXPECT_TRUE (pumpUntil ([&] { return ! label.isBeingEdited(); })) << "Return did not close the field";
            EXPECT_NEAR (raw (entry.paramID), entry.expected, 0.01f);
            EXPECT_EQ (label.getText().toStdString(), entry.shown);

            if (label.isBeingEdited())
                label.hideEditor (true);
        }
    }
}

// Escape closes the field and leaves the parameter as it was.
TEST_F (TypingIntoLabels, EscapeCancelsTheEntry)
{
    const auto& how = clickCases[1];
    const auto& entry = entries[0];
    auto& label = labelOf (entry.paramID);

    openField (label, how);
    user.type ("9");
    user.pressEscape();

    EXPECT_TRUE (pumpUntil ([&] { return ! label.isBeingEdited(); })) << "Escape did not close the field";
    EXPECT_FLOAT_EQ (raw (entry.paramID), 0.0f);
    EXPECT_EQ (label.getText(), "0.0 dB");
}

// A control that takes the keyboard focus, clicked while the editor's window had the focus, is
// what the window gives the focus back to after the clicks that open a field; the keys typed then
// still reach the field.
TEST_F (TypingIntoLabels, TypingReachesTheFieldAfterAnotherControlKeptTheFocus)
{
    auto& button = nextPresetButtonOf (Access::taskbar (*editor));
    click (button, clickCases[0]);
    ASSERT_TRUE (button.hasKeyboardFocus (false));
    resetEntries(); // the button stepped to the next preset

    const auto& entry = entries[0];
    auto& label = labelOf (entry.paramID);

    openField (label, clickCases[1]);
    user.type (entry.typed);
    user.pressReturn();

    EXPECT_TRUE (pumpUntil ([&] { return ! label.isBeingEdited(); })) << "Return did not close the field";
    EXPECT_NEAR (raw (entry.paramID), entry.expected, 0.01f);
    EXPECT_EQ (label.getText().toStdString(), entry.shown);
}
