#include "EditorTestSupport.h"

using namespace editortest;
using pyrelith::test::controllerBuffer;

namespace
{
struct MidiLearnOverlayTest : EditorFixture
{
    MidiLearnManager& manager = processor.midiLearn;

    void SetUp() override
    {
        openEditor();
        editor->setSize (1920, 1080);
    }

    MidiLearnOverlay* overlay() const { return Access::learnOverlay (*editor); }

    // An item of the preset bar's plug-in menu, as the menu's posted result delivers it.
    void chooseFromMenu (int item) { Access::taskbar (*editor).handleMenuResult (item); }

    // "MIDI Learn..." from the preset bar's menu, then a controller touched on the hardware.
    void startAndTouchController (int channel, int number)
    {
        chooseFromMenu (TaskbarComponent::midiLearnItem);
        manager.processMidi (controllerBuffer ({ { channel, number, 64 } }));
        ASSERT_TRUE (pumpUntil ([&] { return overlay() != nullptr && manager.getState() == MidiLearnManager::waitingForParameter
                                             && OverlayTestAccess::cancelButton (*overlay()).isVisible(); }));
        ASSERT_EQ (overlay()->messageText(), "Now touch a control in the plugin");
    }

    void press (juce::TextButton& button)
    {
        button.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return overlay() == nullptr; }));
        EXPECT_EQ (manager.getState(), MidiLearnManager::idle);
    }

    juce::Point<int> centreOf (const juce::Component& c) const { return c.getBounds().getCentre(); }

    bool isMapped (int channel, int number, const juce::String& id) const
    {
        for (const auto& m : manager.getMappings())
            if (m.channel == channel && m.cc == number && m.paramID == id)
                return true;

        return false;
    }
};
} // namespace

TEST_F (MidiLearnOverlayTest, MapsTheControllerToTheClickedKnobAndEndsWithOk)
{
    chooseFromMenu (TaskbarComponent::midiLearnItem);
    ASSERT_NE (overlay(), nullptr);
    EXPECT_EQ (overlay()->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (overlay()->messageText(), "Touch a MIDI control to begin");
    EXPECT_TRUE (OverlayTestAccess::cancelButton (*overlay()).isVisible());
    EXPECT_FALSE (OverlayTestAccess::okButton (*overlay()).isVisible());
    // Above every control; only JUCE's always-on-top resize corner stays over it.
    EXPECT_GT (editor->getIndexOfChildComponent (overlay()),
               editor->getIndexOfChildComponent (Access::magnitudeDisplay (*editor)));

    manager.processMidi (controllerBuffer ({ { 3, 74, 64 } }));
    ASSERT_TRUE (pumpUntil ([&] { return manager.getState() == MidiLearnManager::waitingForParameter; }));

    // The message box and empty panel map nothing; learning keeps waiting.
    click (*overlay(), overlay()->messageBoxBounds().getCentre());
    click (*overlay(), { 20, 20 });
    EXPECT_EQ (manager.getState(), MidiLearnManager::waitingForParameter);

    click (*overlay(), centreOf (Access::knobs (*editor)[19]));

    EXPECT_EQ (manager.getState(), MidiLearnManager::mappingMade);
    EXPECT_TRUE (isMapped (3, 74, "tone"));
    EXPECT_EQ (overlay()->messageText(), "Tone is now mapped to CC 74  (Ch 3)");
    ASSERT_TRUE (pumpUntil ([&] { return OverlayTestAccess::okButton (*overlay()).isVisible(); }));
    EXPECT_FALSE (OverlayTestAccess::cancelButton (*overlay()).isVisible());

    press (OverlayTestAccess::okButton (*overlay()));
}

// A click maps the edge of the thumb it lands on or near, wherever the band lies on the slider;
// only a click as far from one thumb as from the other falls back to the slider's halves.
TEST_F (MidiLearnOverlayTest, MapsTheBandSliderThumbThatWasClicked)
{
    auto& band = Access::bandSliders (*editor)[1];
    const auto centreY = band.getBounds().getCentreY();

    struct Case { float lo, hi; bool lowThumb; int offset; };
    const Case cases[] = {
        { 60.0f, 200.0f, true, 0 },        // a narrow band in the slider's left half
        { 60.0f, 200.0f, false, 0 },
        { 60.0f, 200.0f, false, -2 },
        { 5000.0f, 16000.0f, true, 0 },    // a narrow band in its right half
        { 5000.0f, 16000.0f, true, 2 },
        { 5000.0f, 16000.0f, false, 0 },
        { 20.0f, 20000.0f, true, 0 },      // the whole range
        { 20.0f, 20000.0f, true, 3 },
        { 20.0f, 20000.0f, false, 0 },
        { 20.0f, 20000.0f, false, -3 },
    };

    int number = 20;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.lo) + " .. " + juce::String (c.hi) + (c.lowThumb ? ", low thumb " : ", high thumb ")
                      + juce::String (c.offset));
        set (loParamID (1), c.lo);
        set (hiParamID (1), c.hi);
        Access::updateBandSlider (*editor, 1);

        const auto thumbX = band.getPositionOfValue (c.lowThumb ? band.getMinValue() : band.getMaxValue());
        const juce::Point<int> point { band.getX() + juce::roundToInt (thumbX) + c.offset, centreY };
        const auto id = c.lowThumb ? loParamID (1) : hiParamID (1);

        startAndTouchController (1, ++number);
        click (*overlay(), point);
        EXPECT_TRUE (isMapped (1, number, id)) << id << " at " << point.toString();
        press (OverlayTestAccess::okButton (*overlay()));
    }
}

TEST_F (MidiLearnOverlayTest, CancelEndsLearningBeforeAndAfterAController)
{
    chooseFromMenu (TaskbarComponent::midiLearnItem);
    press (OverlayTestAccess::cancelButton (*overlay()));

    startAndTouchController (5, 7);
    press (OverlayTestAccess::cancelButton (*overlay()));
    EXPECT_TRUE (manager.getMappings().empty());
}

TEST_F (MidiLearnOverlayTest, ASecondStartReplacesTheOverlay)
{
    editor->startMidiLearn();
    auto* first = overlay();
    editor->startMidiLearn();
    EXPECT_NE (overlay(), first);
    EXPECT_EQ (editor->getIndexOfChildComponent (first), -1);

    pumpUntil ([] { return false; }, 40);
    ASSERT_NE (overlay(), nullptr);
    EXPECT_EQ (overlay()->messageText(), "Touch a MIDI control to begin");
}

TEST_F (MidiLearnOverlayTest, ClearingMappingsLeavesLearningAndTheOverlayAlone)
{
    startAndTouchController (2, 11);
    click (*overlay(), centreOf (Access::knobs (*editor)[0]));
    ASSERT_TRUE (isMapped (2, 11, "m1drive"));

    chooseFromMenu (TaskbarComponent::clearMidiMappingsItem);

    EXPECT_TRUE (manager.getMappings().empty());
    EXPECT_EQ (manager.getState(), MidiLearnManager::mappingMade);
    pumpUntil ([] { return false; }, 40);
    ASSERT_NE (overlay(), nullptr);
    EXPECT_TRUE (OverlayTestAccess::okButton (*overlay()).isVisible());
}

TEST_F (MidiLearnOverlayTest, NamesAnUnknownParameterAsEmpty)
{
    startAndTouchController (3, 74);
    manager.assignParameter ("noSuchParameter");
    EXPECT_TRUE (overlay()->messageText().startsWith (" is now mapped to CC 74"));
}

// Learning that the editor started ends with it: the next controller message is no capture for a
// click that can no longer come, and mapped controllers move their parameters again. Learning
// that someone else started is left alone.
TEST_F (MidiLearnOverlayTest, ClosingTheEditorEndsTheLearningItStarted)
{
    pyrelith::test::learn (manager, 3, 74, "m1mix");
    manager.cancelLearning();

    const struct
    {
        const char* name;
        std::function<void()> reach;
        int stateAfterClosing;
    } cases[] = {
        { "waiting for a controller", [&] { chooseFromMenu (TaskbarComponent::midiLearnItem); }, MidiLearnManager::idle },
        { "waiting for a parameter", [&] { startAndTouchController (1, 20); }, MidiLearnManager::idle },
        { "mapping made", [&]
          {
              startAndTouchController (1, 20);
              click (*overlay(), centreOf (Access::knobs (*editor)[19]));
          },
          MidiLearnManager::idle },
        { "started elsewhere", [&] { manager.startLearning(); }, MidiLearnManager::waitingForController },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        openEditor();
        editor->setSize (1920, 1080);
        c.reach();
        editor.reset();

        EXPECT_EQ (manager.getState(), c.stateAfterClosing);

        pyrelith::test::ParameterRecorder recorder (parameter ("m1mix"));
        manager.processMidi (controllerBuffer ({ { 3, 74, 127 } }));
        pyrelith::test::pumpTicks();

        if (c.stateAfterClosing == MidiLearnManager::idle)
            EXPECT_EQ (recorder.values, std::vector<float> { 1.0f });
        else
            EXPECT_TRUE (recorder.values.empty()); // captured by the learning that still runs

        manager.cancelLearning();
        pyrelith::test::pumpTicks (20);
    }
}

//==============================================================================
// Closing the editor while work is still posted for it: these run under AddressSanitizer too.
using EditorTeardown = EditorFixture;

TEST_F (EditorTeardown, ClosingWithTheOverlayOpenDropsLaterLearnUpdates)
{
    openEditor();
    editor->startMidiLearn();
    processor.midiLearn.cancelLearning();   // posts an update that is still queued
    processor.midiLearn.startLearning();    // another one
    editor.reset();

    EXPECT_TRUE (processor.midiLearn.onStateChanged == nullptr);
    processor.midiLearn.processMidi (controllerBuffer ({ { 1, 1, 1 } }));
    ASSERT_TRUE (pumpUntil ([&] { return processor.midiLearn.getState() == MidiLearnManager::waitingForParameter; }));

    // The manager is still learning, yet a reopened editor starts without an overlay.
    openEditor();
    pumpUntil ([] { return false; }, 40);
    EXPECT_EQ (Access::learnOverlay (*editor), nullptr);
}

// AddressSanitizer is its check: the changes' flags and JUCE's attachment updates die with the editor.
TEST_F (EditorTeardown, ClosingWithParameterChangesPendingDoesNotCrash)
{
    openEditor();
    for (int stage = 0; stage < numStages; ++stage)
        for (const auto& id : { loParamID (stage), hiParamID (stage), varParamID (stage), mixParamID (stage) })
            parameter (id).setValueNotifyingHost (0.7f);

    editor.reset();
    pumpUntil ([] { return false; }, 30);
}
