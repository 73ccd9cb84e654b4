/*
 * Tests the label that shows an attached parameter's value and turns typed text into a write to
 * that parameter. The fixture owns a processor and one label, and type() stands in for a finished
 * text edit by setting the label's text with a synchronous notification. HostView listens on the
 * parameter and counts gesture begins, gesture ends and value changes, so each test can check what
 * a host would record. The cases cover formatting per unit, parsing with unit suffixes and
 * clamping, rejection of text that names no value, the optional constrainValue, and the label's
 * editing setup.
 */
#include "CurveVariants.h"
#include "ParamValueLabel.h"
#include "ParameterIds.h"
#include "ParameterTestSupport.h"
#include "QZPyrelithAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using pyrelith::ui::ParamValueLabel;

// Counts what a host would see of one parameter: gesture begins and ends, and value changes.
struct HostView : juce::AudioProcessorParameter::Listener
{
    // The listener is added in the constructor and removed in the destructor, so a HostView counts
    // only what happens while it exists; the parameter, owned by the fixture's processor, outlives
    // it.
    explicit HostView (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostView() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { ++valueChanges; }

    void parameterGestureChanged (int, bool starting) override
    {
        // A value change outside a gesture would reach the host as a loose automation point.
        if (starting) { EXPECT_EQ (begins, ends); ++begins; }
        else ++ends;
    }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0, valueChanges = 0;
};

struct LabelFixture : ::testing::Test
{
    QZPyrelithAudioProcessor processor;
    ParamValueLabel label;

    // The three helpers forward to paramtest with the fixture's own processor, so every test reads
    // and writes that processor's parameters.
    juce::RangedAudioParameter& parameter (const juce::String& id) const { return paramtest::parameter (processor, id); }

    float value (const juce::String& id) const { return paramtest::value (processor, id); }

    void set (const juce::String& id, float plainValue) const { paramtest::set (processor, id, plainValue); }

    // What a double click, typing and return hand the label: its text editor, which needs a
    // screen to open (it takes the keyboard focus), sets the typed text and notifies at once.
    // The display tests open the real text editor.
    void type (const juce::String& text) { label.setText (text, juce::sendNotificationSync); }
};
} // namespace

TEST_F (LabelFixture, ShowsTheValueWithItsUnit)
{
    struct Case { juce::String id; float value; juce::String text; };
    // Below 1000 Hz a frequency shows whole hertz, with 999.4 rounded to 999; from 1000.5 on it
    // shows kHz with two decimals; dB and % keep one decimal; the oversampling choice shows index
    // 1 as "2x" and index 2 as "4x".
    const Case cases[] = {
        { loParamID (0), 1000.0f, "1000 Hz" },
        { loParamID (0), 1000.5f, "1.00 kHz" },
        { loParamID (0), 2500.0f, "2.50 kHz" },
        { hiParamID (2), 20000.0f, "20.00 kHz" },
        { loParamID (0), 999.4f, "999 Hz" },
        { lowCutParamID, 20.0f, "20 Hz" },
        { driveParamID (0), 12.0f, "12.0 dB" },
        { outParamID (5), -6.5f, "-6.5 dB" },
        { mixParamID (1), 50.0f, "50.0 %" },
        { toneParamID, -100.0f, "-100.0 %" },
        { oversampleParamID, 1.0f, "2x" },
        { oversampleParamID, 2.0f, "4x" },
        { varParamID (0), 1.0f, getVariantName (0, 1) },
    };

    for (const auto& c : cases)
    {
        set (c.id, c.value);
        // Attaching after the value is set makes the label format the current value.
        label.attachToParameter (&parameter (c.id));
        EXPECT_EQ (label.getText(), c.text) << c.id << " at " << c.value;
    }
}

TEST_F (LabelFixture, TypedEntriesApplyAsOneGestureAndShowWhatTheParameterTook)
{
    struct Case { juce::String id; const char* typed; float expected; const char* shown; };
    // Reading the expectations: "2k5" gives 2000, so the digits after the multiplier are ignored;
    // out-of-range entries are clamped, so low cut 30000 becomes 2000 and -5k becomes 20, and
    // drive 99 becomes 24; the choice takes "4", "4x" or "4X" as index 2, "2" as index 1, and
    // "OFF", "1" or "0" as index 0.
    const Case cases[] = {
        { loParamID (3), "1.5k", 1500.0f, "1.50 kHz" },
        { loParamID (3), "1.5 kHz", 1500.0f, "1.50 kHz" },
        { loParamID (3), "  1.5 KHZ ", 1500.0f, "1.50 kHz" },
        { loParamID (3), "800", 800.0f, "800 Hz" },
        { loParamID (3), "2k5", 2000.0f, "2.00 kHz" },
        { loParamID (3), ".5k", 500.0f, "500 Hz" },
        { lowCutParamID, "30000", 2000.0f, "2.00 kHz" },
        { lowCutParamID, "-5k", 20.0f, "20 Hz" },
        { highCutParamID, "1e9", 20000.0f, "20.00 kHz" },
        { driveParamID (2), "6 dB", 6.0f, "6.0 dB" },
        { driveParamID (2), "6", 6.0f, "6.0 dB" },
        { driveParamID (2), "99", 24.0f, "24.0 dB" },
        { driveParamID (2), "-3", 0.0f, "0.0 dB" },
        { outParamID (2), "-3", -3.0f, "-3.0 dB" },
        { mixParamID (4), "33.3 %", 33.3f, "33.3 %" },
        { oversampleParamID, "4x", 2.0f, "4x" },
        { oversampleParamID, "4X", 2.0f, "4x" },
        { oversampleParamID, "4", 2.0f, "4x" },
        { oversampleParamID, "2x", 1.0f, "2x" },
        { oversampleParamID, " 2 ", 1.0f, "2x" },
        { oversampleParamID, "OFF", 0.0f, "Off" },
        { oversampleParamID, "1", 0.0f, "Off" },
        { oversampleParamID, "0", 0.0f, "Off" },
    };

    for (const auto& c : cases)
    {
        auto& p = parameter (c.id);
        // Start elsewhere: typing the text the label already shows is no edit at all.
        const auto isChoice = c.id == oversampleParamID;
        // The choice starts at index 1 when the entry should give index 0, and at index 0
        // otherwise; other parameters start at normalised 0.37. Either way the entry always
        // changes the value.
        set (c.id, isChoice ? (c.expected == 0.0f ? 1.0f : 0.0f) : p.convertFrom0to1 (0.37f));
        label.attachToParameter (&p);

        // The HostView is made after the starting value and the attach, so it sees only the typed
        // edit.
        HostView host (p);
        type (c.typed);

        // The tolerance is 0.1 % of the expected value plus 1e-4, so expected values of 0 still
        // get some slack.
        EXPECT_NEAR (value (c.id), c.expected, 1.0e-3f * std::abs (c.expected) + 1.0e-4f) << c.id << " typed " << c.typed;
        EXPECT_EQ (label.getText(), juce::String (c.shown)) << c.id << " typed " << c.typed;
        // Every entry must reach the host as exactly one begin, one value change and one end.
        EXPECT_EQ (host.begins, 1) << c.typed;
        EXPECT_EQ (host.ends, 1) << c.typed;
        EXPECT_EQ (host.valueChanges, 1) << c.typed;
    }
}

// The label formats a value once and keeps its text until the value changes; an entry of the
// value the parameter already holds, written another way, is still shown as the value.
TEST_F (LabelFixture, AnEntryOfTheValueAlreadyHeldShowsItFormatted)
{
    set (driveParamID (1), 6.0f);
    label.attachToParameter (&parameter (driveParamID (1)));
    ASSERT_EQ (label.getText(), "6.0 dB");

    // "6" names the 6 dB the parameter already holds, so nothing is written, yet the label's text
    // must return to the formatted "6.0 dB".
    type ("6");
    EXPECT_EQ (label.getText(), "6.0 dB");
}

// Text that names no value of the parameter (no leading number, a choice it does not have) is
// no edit: the parameter, the host and the label all stay as they were.
TEST_F (LabelFixture, TextThatNamesNoValueChangesNothing)
{
    // Besides NaN spellings, letters and empty text, the choice rejects values it does not offer,
    // such as "3" and "8x", and text around a number, such as "x4" and "4 times", although it
    // takes a plain "4".
    const std::pair<juce::String, const char*> cases[] = {
        { lowCutParamID, "nan" },
        { lowCutParamID, "NaN k" },
        { lowCutParamID, "-nan" },
        { loParamID (3), "hello" },
        { loParamID (3), "k" },
        { driveParamID (1), "nan" },
        { driveParamID (1), "loud" },
        { outParamID (4), "abc" },
        { outParamID (4), "" },
        { oversampleParamID, "abc" },
        { oversampleParamID, "3" },
        { oversampleParamID, "8x" },
        { oversampleParamID, "x4" },
        { oversampleParamID, "4 times" },
        { oversampleParamID, "" },
    };

    for (const auto& [id, typed] : cases)
    {
        auto& p = parameter (id);
        // The choice starts at index 2 and the others at normalised 0.4, so a write that got
        // through would show up as a change of getValue.
        set (id, id == oversampleParamID ? 2.0f : p.convertFrom0to1 (0.4f));
        label.attachToParameter (&p);
        const auto shown = label.getText();
        const auto before = p.getValue();

        HostView host (p);
        type (typed);

        EXPECT_EQ (p.getValue(), before) << id << " typed " << typed;
        EXPECT_EQ (label.getText(), shown) << id << " typed " << typed;
        // A zero sum means no gesture was opened and no value reached the host.
        EXPECT_EQ (host.begins + host.ends + host.valueChanges, 0) << id << " typed " << typed;
    }
}

TEST_F (LabelFixture, ConstraintAppliesInThePlainUnitBeforeTheWrite)
{
    const std::tuple<juce::String, const char*, float> cases[] = {
        { loParamID (1), "8k", 5000.0f },
        { loParamID (1), "100", 100.0f },
        { driveParamID (1), "20", 5.0f },
        { driveParamID (1), "3", 3.0f },
    };

    for (const auto& [id, typed, expected] : cases)
    {
        // The limit is in each parameter's plain unit: 5000 Hz for the frequency and 5 dB for the
        // drive.
        const auto limit = id == loParamID (1) ? 5000.0f : 5.0f;
        label.attachToParameter (&parameter (id));
        // constrainValue gets the parsed plain value, before the write: "8k" becomes 5000 and "20"
        // becomes 5, while entries under the limit pass unchanged.
        label.constrainValue = [limit] (float v) { return juce::jmin (v, limit); };

        type (typed);
        EXPECT_NEAR (value (id), expected, 1.0e-3f * expected) << id << " typed " << typed;
    }
}

TEST_F (LabelFixture, AttachingSetsTheLabelUpForDoubleClickEditing)
{
    label.attachToParameter (&parameter (mixParamID (0)));

    // Editing opens only on a double click, and losing the focus keeps the typed text rather than
    // throwing it away.
    EXPECT_FALSE (label.isEditableOnSingleClick());
    EXPECT_TRUE (label.isEditableOnDoubleClick());
    EXPECT_FALSE (label.doesLossOfFocusDiscardChanges());
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
    // The text may squeeze to 60 % of its width before it is cut off.
    EXPECT_FLOAT_EQ (label.getMinimumHorizontalScale(), 0.6f);

    // The colours that attaching must install, as ARGB values for the label's ids and for the ids
    // of its text editor.
    const std::pair<int, juce::uint32> colours[] = {
        { juce::Label::backgroundColourId, 0x00000000 },
        { juce::Label::outlineColourId, 0x00000000 },
        { juce::Label::textColourId, 0xff2a2a2e },
        { juce::Label::textWhenEditingColourId, 0xff101012 },
        { juce::TextEditor::backgroundColourId, 0xebffffff },
        { juce::TextEditor::textColourId, 0xff101012 },
        { juce::TextEditor::highlightColourId, 0x593aa0ff },
    };

    for (const auto& [id, argb] : colours)
        EXPECT_EQ (label.findColour (id).getARGB(), argb) << std::hex << id;
}

TEST_F (LabelFixture, UnattachedLabelIgnoresTypedText)
{
    // With no parameter attached, updateText and applyTypedText both leave the text as it was set.
    label.setText ("5 dB", juce::sendNotificationSync);
    label.updateText();
    label.applyTypedText();
    EXPECT_EQ (label.getText(), "5 dB");

    // Attaching nullptr is allowed; typed text then simply stays as typed, with nothing to write.
    label.attachToParameter (nullptr);
    type ("7");
    EXPECT_EQ (label.getText(), "7");
}
