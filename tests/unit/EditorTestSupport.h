#pragma once

#include "MidiLearnTestSupport.h"
#include "ParameterTestSupport.h"
#include "PresetTestSupport.h"
#include "QZPyrelithAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <memory>

// Reaches the editor's and the overlay's private parts for the tests; the classes name these
// structs as friends.
struct EditorTestAccess
{
    using Editor = QZPyrelithAudioProcessorEditor;

    static auto& knobs (Editor& e) { return e.knobs; }
    static auto& valueLabels (Editor& e) { return e.valueLabels; }
    static auto& bandSliders (Editor& e) { return e.bandSliders; }
    static auto& bandLabels (Editor& e) { return e.bandLabels; }
    static auto& typeSelectors (Editor& e) { return e.typeSelectors; }
    static auto& moduleScreens (Editor& e) { return e.moduleScreens; }
    static auto& taskbar (Editor& e) { return e.taskbar; }
    static auto& painter (Editor& e) { return e.painter; }
    static auto* magnitudeDisplay (Editor& e) { return e.magnitudeDisplay.get(); }
    static auto* learnOverlay (Editor& e) { return e.learnOverlay.get(); }
    static float meterLevel (const Editor& e) { return e.meterLevel; }
    static int clipHoldTicks (const Editor& e) { return e.clipHoldTicks; }
    static void updateBandSlider (Editor& e, int stage) { e.updateBandSlider (stage); }
};

struct OverlayTestAccess
{
    static juce::TextButton& okButton (MidiLearnOverlay& o) { return o.okButton; }
    static juce::TextButton& cancelButton (MidiLearnOverlay& o) { return o.cancelButton; }
};

namespace editortest
{
using Access = EditorTestAccess;
using pyrelith::test::pumpUntil;

// A processor and its editor, built inside a temporary HOME so that the preset bar's manager
// never touches the real Documents folder.
struct EditorFixture : ::testing::Test
{
    presettest::TemporaryHome home;
    QZPyrelithAudioProcessor processor;
    std::unique_ptr<QZPyrelithAudioProcessorEditor> editor;

    void openEditor()
    {
        editor = std::make_unique<QZPyrelithAudioProcessorEditor> (processor, processor.parameters);
    }

    void TearDown() override
    {
        editor.reset();
        // Let anything still posted for the editor run against its absence.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) const { return paramtest::parameter (processor, id); }

    void set (const juce::String& id, float plainValue) const { paramtest::set (processor, id, plainValue); }

    float raw (const juce::String& id) const { return processor.parameters.getRawParameterValue (id)->load(); }
};

// A left-button mouse event on a component, in its own coordinates.
inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position,
                                    juce::Point<float> downPosition, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &target,
             &target,
             now,
             downPosition,
             now,
             1,
             dragged };
}

inline void click (juce::Component& target, juce::Point<int> position)
{
    const auto p = position.toFloat();
    target.mouseDown (mouseEvent (target, p, p, false));
    target.mouseUp (mouseEvent (target, p, p, false));
}

// Presses at `from`, drags in steps to `to` while the message loop runs (two-value sliders
// report their moves asynchronously), then releases.
inline void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps = 12)
{
    target.mouseDown (mouseEvent (target, from, from, false));

    for (int step = 1; step <= steps; ++step)
    {
        const auto position = from + (to - from) * ((float) step / (float) steps);
        target.mouseDrag (mouseEvent (target, position, from, true));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    target.mouseUp (mouseEvent (target, to, from, true));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

// A drag released before the message loop has run once, so that a two-value slider's last move
// is still queued when the mouse comes up; or, with `releasedAtOnce` false, the drag above.
inline void dragReleasingAtOnce (juce::Component& target, juce::Point<float> from, juce::Point<float> to, bool releasedAtOnce)
{
    if (! releasedAtOnce)
    {
        drag (target, from, to);
        return;
    }

    target.mouseDown (mouseEvent (target, from, from, false));
    target.mouseDrag (mouseEvent (target, to, from, true));
    target.mouseUp (mouseEvent (target, to, from, true));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
} // namespace editortest
