// The editor's reactions that JUCE only allows while it is showing on a screen. These tests put
// the editor on the desktop of the X server that ctest starts for them (Xvfb).

#include "ShowingEditor.h"

#include <stdexcept>
#include <thread>

using namespace editortest;

TEST_F (ShowingEditor, BandSlidersFollowTheHostFromAnyThreadShowingTheBandItSet)
{
    set (hiParamID (3), 5000.0f);
    settleUntil ([&] { return band (3).getMaxValue() == 5000.0; });

    // Automation arrives on the host's audio thread in a VST3 host.
    std::thread host ([&]
    {
        set (loParamID (3), 10000.0f);
        set (hiParamID (3), 12000.0f);
    });
    host.join();
    settleUntil ([&] { return band (3).getMinValue() == 10000.0; });

    EXPECT_EQ (band (3).getMinValue(), 10000.0);
    EXPECT_EQ (band (3).getMaxValue(), 12000.0);
    EXPECT_NEAR (raw (loParamID (3)), 10000.0f, 1.0f);
    EXPECT_NEAR (raw (hiParamID (3)), 12000.0f, 1.0f);
}

TEST_F (ShowingEditor, AVariantOrMixChangeRecomputesOnlyThatStagesPreview)
{
    // Each change of stage 2, then (a dry stage previews a pure sine) the shaped curve's variant.
    for (const auto& [id, value] : { std::pair { mixParamID (2), 100.0f }, std::pair { varParamID (2), 3.0f } })
    {
        SCOPED_TRACE (id);
        const auto before = previews();
        set (id, value);
        settleUntil ([&] { return previews()[2] != before[2]; });
        settle();

        const auto after = previews();
        EXPECT_NE (after[2], before[2]);
        for (const auto stage : { 0, 1, 3, 4, 5 })
            EXPECT_EQ (after[(size_t) stage], before[(size_t) stage]) << stage;
    }

    // The drive plays no part in the preview.
    const auto before = previews();
    set (driveParamID (2), 20.0f);
    settle();
    EXPECT_EQ (previews(), before);
}

TEST_F (ShowingEditor, ChangesWhileHiddenAreShownOnceTheEditorShowsAgain)
{
    hide();
    set (hiParamID (0), 3000.0f);
    set (mixParamID (5), 100.0f);
    const auto hiddenPreview = Access::moduleScreens (*editor)[5].waveform;
    settle();
    EXPECT_EQ (band (0).getMaxValue(), 20000.0);

    show();
    settleUntil ([&] { return band (0).getMaxValue() == 3000.0; });
    EXPECT_NE (Access::moduleScreens (*editor)[5].waveform, hiddenPreview);

    // A drag of the low thumb now keeps the high edge the host set instead of writing back the
    // band the slider showed before.
    const auto y = (float) band (0).getHeight() * 0.5f;
    drag (band (0), { (float) band (0).getPositionOfValue (20.0), y }, { (float) band (0).getPositionOfValue (200.0), y });
    EXPECT_NEAR (raw (hiParamID (0)), 3000.0f, 0.5f);
    EXPECT_GT (raw (loParamID (0)), 20.0f);
}

// The editor refreshes its value labels on every tick; one the user is typing into keeps the
// typed text, and closing it shows or applies the value. Its text editor takes the keyboard focus
// as it opens, which needs the editor on a screen.
TEST_F (ShowingEditor, AValueLabelBeingTypedIntoIsNotOverwrittenAndShowsTheValueOnceClosed)
{
    const auto id = driveParamID (0);
    auto& label = Access::valueLabels (*editor)[0];
    ASSERT_EQ (label.getText(), "0.0 dB");

    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText ("1", false);

    set (id, 12.0f);
    settle();
    EXPECT_EQ (label.getText(), "0.0 dB");
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (label.getCurrentTextEditor()->getText(), "1");

    // Cancelling keeps the host's value, which the next tick shows.
    label.hideEditor (true);
    EXPECT_FLOAT_EQ (raw (id), 12.0f);
    settleUntil ([&] { return label.getText() == "12.0 dB"; });

    // Committing applies the typed value over the host's.
    label.showEditor();
    set (id, 18.0f);
    settle();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText ("3", false);
    label.hideEditor (false);
    EXPECT_FLOAT_EQ (raw (id), 3.0f);
    EXPECT_EQ (label.getText(), "3.0 dB");
}

//==============================================================================
namespace
{
juce::ComboBox& presetBoxOf (TaskbarComponent& bar)
{
    for (auto* child : bar.getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            return *box;

    throw std::logic_error ("preset bar without a preset box");
}

int visibleDesktopWindows()
{
    auto& desktop = juce::Desktop::getInstance();
    int visible = 0;

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent (i)->isVisible())
            ++visible;

    return visible;
}

int modalComponents()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

struct MenuCase
{
    const char* name;
    std::function<void (QZPyrelithAudioProcessorEditor&)> open;
};

const MenuCase menuCases[] = {
    { "a type selector's list", [] (auto& e) { Access::typeSelectors (e)[2].showPopup(); } },
    { "the preset box's list", [] (auto& e) { presetBoxOf (Access::taskbar (e)).showPopup(); } },
    { "the plug-in menu", [] (auto& e) { Access::taskbar (e).showMainMenu(); } },
};
} // namespace

// An open menu holds the look-and-feel of the control that opened it. Closing the editor closes
// the menu with it, and lets go of the look-and-feel before the editor destroys it; the window
// itself is deleted with the next message.
TEST_F (ShowingEditor, ClosingItWithAMenuOpenClosesTheMenu)
{
    for (const auto& menuCase : menuCases)
    {
        SCOPED_TRACE (menuCase.name);

        if (editor == nullptr)
        {
            openEditor();
            show();
        }

        menuCase.open (*editor);
        ASSERT_TRUE (pumpUntil ([] { return modalComponents() == 1 && visibleDesktopWindows() == 2; }));

        editor.reset();
        EXPECT_EQ (modalComponents(), 0);
        EXPECT_EQ (visibleDesktopWindows(), 0);

        EXPECT_TRUE (pumpUntil ([] { return juce::Desktop::getInstance().getNumComponents() == 0; }));
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    }
}

//==============================================================================
namespace
{
// Mouse events as the window system hands them to the editor's window: JUCE finds the
// component under the pointer itself.
void pressDragAndRelease (juce::Component& window, juce::Point<int> from, juce::Point<int> to)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    auto time = juce::Time::currentTimeMillis();
    const auto send = [&] (juce::Point<int> position, juce::ModifierKeys modifiers)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), modifiers,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, ++time);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    };

    const juce::ModifierKeys pressed { juce::ModifierKeys::leftButtonModifier };
    send (from, {});
    send (from, pressed);

    constexpr int steps = 8;
    for (int step = 1; step <= steps; ++step)
        send (from + (to - from) * step / steps, pressed);

    send (to, {});
}

struct PressCounter : juce::MouseListener
{
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};
} // namespace

// While learning waits for a control, the overlay takes the click that picks one: the knob under
// it is mapped, yet neither hears the press nor turns. Once learning ends, the same drag turns it.
TEST_F (ShowingEditor, WhileLearningAClickOnAKnobMapsItWithoutReachingIt)
{
    auto& manager = processor.midiLearn;
    auto& knob = Access::knobs (*editor)[19];
    PressCounter knobPresses;
    knob.addMouseListener (&knobPresses, false);

    const auto centre = knob.getBounds().getCentre();
    const auto above = centre.translated (0, -60);
    const auto value = knob.getValue();

    editor->startMidiLearn();
    manager.processMidi (pyrelith::test::controllerBuffer ({ { 3, 74, 64 } }));
    ASSERT_TRUE (pumpUntil ([&] { return manager.getState() == MidiLearnManager::waitingForParameter; }));

    pressDragAndRelease (*editor, centre, above);
    EXPECT_EQ (manager.getState(), MidiLearnManager::mappingMade);
    ASSERT_EQ (manager.getMappings().size(), 1u);
    EXPECT_EQ (manager.getMappings().front().paramID, "tone");
    EXPECT_EQ (knobPresses.presses, 0);
    EXPECT_EQ (knob.getValue(), value);

    manager.cancelLearning();
    ASSERT_TRUE (pumpUntil ([&] { return Access::learnOverlay (*editor) == nullptr; }));

    pressDragAndRelease (*editor, centre, above);
    EXPECT_EQ (knobPresses.presses, 1);
    EXPECT_GT (knob.getValue(), value);

    knob.removeMouseListener (&knobPresses);
}

// A controller learned to one band edge and swept past the other, or two automation lanes that
// cross, leave a stage's low edge above its high one; the engine then plays the narrowest band it
// allows above the low edge. The slider and both edge labels show that band, the engine's band
// at the stages' own Nyquist frequency too; a drag of either thumb starts from it, and MIDI learn
// maps the edge whose thumb is drawn under the click.
TEST_F (ShowingEditor, BandSliderAndEdgeLabelsShowTheBandTheEnginePlays)
{
    struct Row
    {
        const char* name;
        double rate;
        int oversampling;
        float lo, hi;
        bool hiFirst;                                // the order the host sets the two edges in
        float playLow, playHigh;
        const char* lowText;
        const char* highText;
        bool touched;                                // the thumbs are dragged and learned
        float hiAfterLowDrag, playLowAfterHighDrag;
    };

    const Row rows[] {
        { "normal", 48000.0, 1, 1000.0f, 5000.0f, false, 1000.0f, 5000.0f, "1000 Hz", "5.00 kHz", false, 0, 0 },
        { "narrow", 48000.0, 1, 1000.0f, 2000.0f, false, 1000.0f, 2000.0f, "1000 Hz", "2.00 kHz", false, 0, 0 },
        { "low edge pushed past the high one", 48000.0, 1, 5000.0f, 1000.0f, true, 5000.0f, 5250.0f,
          "5.00 kHz", "5.25 kHz", true, 5250.0f, 5000.0f },
        // No factor of 3 fits above 12 kHz: a drag of the high thumb makes the low edge give way.
        { "high edge pulled below the low one", 48000.0, 2, 12000.0f, 300.0f, false, 12000.0f, 12600.0f,
          "12.00 kHz", "12.60 kHz", true, 12600.0f, 6667.0f },
        // The engine's own clamp, which a drag of the other thumb does not write into the edge.
        { "above the stages' Nyquist frequency", 22050.0, 0, 300.0f, 20000.0f, false, 300.0f, 10473.75f,
          "300 Hz", "10.47 kHz", true, 20000.0f, 300.0f },
    };

    constexpr int stage = 0;
    editor->setSize (1920, 1080);   // thumbs a few pixels apart even where the band is narrow
    auto& [lowLabel, highLabel] = Access::bandLabels (*editor)[(size_t) stage];
    auto& manager = processor.midiLearn;
    int controller = 20;

    const auto thumb = [&] (double value)
    {
        return juce::Point<int> { band (stage).getX() + juce::roundToInt (band (stage).getPositionOfValue (value)),
                                  band (stage).getBounds().getCentreY() };
    };

    const auto hostSets = [&] (const Row& row)
    {
        set (loParamID (stage), 400.0f);   // a plain band between rows
        set (hiParamID (stage), 4000.0f);
        settle();
        set (row.hiFirst ? hiParamID (stage) : loParamID (stage), row.hiFirst ? row.hi : row.lo);
        set (row.hiFirst ? loParamID (stage) : hiParamID (stage), row.hiFirst ? row.lo : row.hi);
        settle();
    };

    const auto expectShownAsPlayed = [&]
    {
        const auto played = processor.engine.getModuleBand (stage);
        EXPECT_EQ (band (stage).getMinValue(), std::round (played.getStart()));
        EXPECT_EQ (band (stage).getMaxValue(), std::round (played.getEnd()));
        return played;
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        set (oversampleParamID, (float) row.oversampling);
        processor.prepareToPlay (row.rate, 512);
        hostSets (row);

        // Values travel through the parameters' normalised form, which may change their last bits.
        const auto played = expectShownAsPlayed();
        EXPECT_NEAR (played.getStart(), row.playLow, 0.01f);
        EXPECT_NEAR (played.getEnd(), row.playHigh, 0.01f);
        EXPECT_EQ (lowLabel.getText(), row.lowText);
        EXPECT_EQ (highLabel.getText(), row.highText);
        EXPECT_NEAR (raw (loParamID (stage)), row.lo, 0.01f);   // nothing written back
        EXPECT_NEAR (raw (hiParamID (stage)), row.hi, 0.01f);

        if (! row.touched)
            continue;

        // Learn clicks on each thumb, as drawn.
        for (const auto& [value, edge] : { std::pair { (double) row.playLow, loParamID (stage) },
                                           std::pair { (double) row.playHigh, hiParamID (stage) } })
        {
            editor->startMidiLearn();
            manager.processMidi (pyrelith::test::controllerBuffer ({ { 1, ++controller, 64 } }));
            ASSERT_TRUE (pumpUntil ([&] { return manager.getState() == MidiLearnManager::waitingForParameter; }));
            pressDragAndRelease (*editor, thumb (value), thumb (value));
            ASSERT_EQ (manager.getState(), MidiLearnManager::mappingMade);
            EXPECT_EQ (manager.getMappings().back().paramID, edge) << "learn click on the thumb at " << value;
            manager.cancelLearning();
            ASSERT_TRUE (pumpUntil ([&] { return Access::learnOverlay (*editor) == nullptr; }));
        }

        // Down with the low thumb: the high edge plays on where it was shown.
        pressDragAndRelease (*editor, thumb (row.playLow), thumb (row.playLow * 0.3));
        settle();
        EXPECT_LT (expectShownAsPlayed().getStart(), row.playLow * 0.5f);
        EXPECT_NEAR (processor.engine.getModuleBand (stage).getEnd(), row.playHigh, 0.01f);
        EXPECT_NEAR (raw (hiParamID (stage)), row.hiAfterLowDrag, 0.5f);
        EXPECT_EQ (highLabel.getText(), row.highText);

        // Down with the high thumb: the low edge plays on where it was shown, where the rule lets it.
        hostSets (row);
        pressDragAndRelease (*editor, thumb (row.playHigh), thumb (row.playHigh * 0.6));
        settle();
        EXPECT_NE (expectShownAsPlayed().getEnd(), row.playHigh);
        EXPECT_NEAR (processor.engine.getModuleBand (stage).getStart(), row.playLowAfterHighDrag, 0.5f);
    }
}
