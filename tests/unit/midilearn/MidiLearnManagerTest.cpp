/*
 * Tests of the MIDI learn manager, run through a real processor instance. Controller buffers go
 * into processMidi, and pumpTicks lets the timer apply the queued values to parameters. Results
 * are read back from parameter values, from recorders attached to parameters and from the
 * MIDI_MAPPINGS child of the processor's state tree. The tests cover learning as a series of
 * notified states, how mapped controllers are routed and replaced, and the bounded queue between
 * processMidi and the timer, which holds 511 waiting values and keeps the newest of the rest. They
 * also cover loading mappings back from the state tree, using a parameterised table of cases.
 */
#include "MidiLearnTestSupport.h"

using namespace pyrelith::test;

namespace
{
class MidiLearnManagerTest : public ::testing::Test
{
protected:
    // Gives the ranged parameter with this id from the fixture's own processor, so a test can read
    // its normalised value and convert it through its range.
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        return *processor.parameters.getParameter (id);
    }

    // Returns an invalid tree when the state has no mappings child. The tests use isValid to tell
    // "never written" apart from "written but empty".
    juce::ValueTree mappingsChild() const
    {
        return processor.parameters.state.getChildWithName (MidiLearnManager::mappingsType);
    }

    // Sends one controller value and lets the timer apply it.
    void send (int channel, int number, int value)
    {
        midiLearn.processMidi (controllerBuffer ({ { channel, number, value } }));
        pumpTicks();
    }

    // Whether the parameter is where this controller value puts it.
    ::testing::AssertionResult holds (const juce::String& id, int controllerValue)
    {
        auto& p = parameter (id);
        // The expected value goes through convertFrom0to1 and back, so any snapping by the
        // parameter's range is included. Controller value 64, for example, asks for 64/127 ≈ 0.504
        // before the range rounds it.
        const auto expected = p.convertTo0to1 (p.convertFrom0to1 ((float) controllerValue / 127.0f));

        // Compares with a tolerance, because the round trip through the range can differ from the
        // stored value in the last bits.
        if (juce::approximatelyEqual (p.getValue(), expected))
            return ::testing::AssertionSuccess();

        // The failure message shows the actual value, the controller value and the expected
        // normalised value, so a failing burst test shows how far off the parameter ended up.
        return ::testing::AssertionFailure() << id << " is at " << p.getValue() << ", controller value "
                                             << controllerValue << " gives " << expected;
    }

    QZPyrelithAudioProcessor processor;
    // This reference is initialised after processor, because members are initialised in
    // declaration order and processor is declared first.
    MidiLearnManager& midiLearn = processor.midiLearn;
};

// Runs a function on every value a parameter's listeners hear, on the thread that sets it.
class ValueHook : private juce::AudioProcessorParameter::Listener
{
public:
    // The listener is added here and removed in the destructor, so the hook must not outlive the
    // parameter. The callback runs inside the value-setting call, which lets it re-enter
    // processMidi while the manager is still applying values.
    ValueHook (juce::AudioProcessorParameter& p, std::function<void (float)> onValue)
        : parameter (p), function (std::move (onValue))
    {
        parameter.addListener (this);
    }

    ~ValueHook() override { parameter.removeListener (this); }

private:
    void parameterValueChanged (int, float newValue) override { function (newValue); }
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
    std::function<void (float)> function;
};

// Reads the cc, ch and param properties of each child, in child order, through var's integer and
// string conversions. The result can then be compared with getMappings.
std::vector<MidiMapping> mappingsIn (const juce::ValueTree& child)
{
    std::vector<MidiMapping> result;

    for (const auto& map : child)
        result.push_back ({ (int) map["cc"], (int) map["ch"], map["param"].toString() });

    return result;
}
} // namespace

// A fresh instance has no mappings child at all, not even an empty one, and an unmapped controller
// reaches no parameter.
TEST_F (MidiLearnManagerTest, FreshInstanceHasNoMappingsAndControllersMoveNothing)
{
    EXPECT_TRUE (midiLearn.getMappings().empty());
    EXPECT_FALSE (mappingsChild().isValid());

    ParameterRecorder recorder (parameter ("m1mix"));
    send (3, 74, 127);
    EXPECT_TRUE (recorder.values.empty());
}

TEST_F (MidiLearnManagerTest, LearningCapturesTheFirstControllerAndMapsItOnAssignment)
{
    std::vector<int> notifiedStates;
    // Records the state each time a notification fires. One notification per transition gives
    // start, capture and assignment as 1, 2, 3.
    midiLearn.onStateChanged = [&] { notifiedStates.push_back (midiLearn.getState()); };

    midiLearn.startLearning();
    EXPECT_EQ (midiLearn.getState(), MidiLearnManager::waitingForController);

    // Only the first controller of the learning period counts; notes are ignored.
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    buffer.addEvent (juce::MidiMessage::controllerEvent (3, 74, 5), 1);
    buffer.addEvent (juce::MidiMessage::controllerEvent (5, 20, 9), 2);
    // In this buffer the note-on is skipped and the first controller (channel 3, number 74) is
    // captured. The later controller in the same buffer and the one in the next buffer do not
    // replace it.
    midiLearn.processMidi (buffer);
    midiLearn.processMidi (controllerBuffer ({ { 1, 1, 1 } }));

    // The capture is reported once a tick runs, so the test pumps until the state moves on rather
    // than checking it at once.
    ASSERT_TRUE (pumpUntil ([&] { return midiLearn.getState() == MidiLearnManager::waitingForParameter; }));
    EXPECT_EQ (midiLearn.getLearnedCc(), 74);
    EXPECT_EQ (midiLearn.getLearnedChannel(), 3);

    midiLearn.assignParameter ("m1mix");

    EXPECT_EQ (midiLearn.getState(), MidiLearnManager::mappingMade);
    EXPECT_EQ (midiLearn.getLastMappedParamID(), "m1mix");
    EXPECT_EQ (midiLearn.getMappings(), (std::vector<MidiMapping> { { 74, 3, "m1mix" } }));
    // There are exactly three notifications: startLearning, the capture and assignParameter.
    EXPECT_EQ (notifiedStates, (std::vector<int> { 1, 2, 3 }));

    const auto child = mappingsChild();
    ASSERT_TRUE (child.isValid());
    // The mappings child is appended as the last child of the parameter state.
    EXPECT_EQ (processor.parameters.state.indexOf (child), processor.parameters.state.getNumChildren() - 1);
    ASSERT_EQ (child.getNumChildren(), 1);

    const auto map = child.getChild (0);
    EXPECT_TRUE (map.hasType (MidiLearnManager::mapType));
    // Each MAP entry holds exactly these three properties, in the order cc, ch, param.
    ASSERT_EQ (map.getNumProperties(), 3);
    EXPECT_EQ (map.getPropertyName (0).toString(), "cc");
    EXPECT_EQ (map.getPropertyName (1).toString(), "ch");
    EXPECT_EQ (map.getPropertyName (2).toString(), "param");
    EXPECT_EQ (mappingsIn (child), midiLearn.getMappings());
}

TEST_F (MidiLearnManagerTest, AssignmentWithoutALearnedControllerOrParameterDoesNothing)
{
    int notifications = 0;
    midiLearn.onStateChanged = [&] { ++notifications; };

    midiLearn.assignParameter ("m1mix");
    // assignParameter with nothing captured, and an assignment with an empty id after a capture,
    // both leave the mappings untouched. Only the start and the capture notify.
    learn (midiLearn, 3, 74, {});

    EXPECT_TRUE (midiLearn.getMappings().empty());
    EXPECT_FALSE (mappingsChild().isValid());
    EXPECT_EQ (midiLearn.getState(), MidiLearnManager::waitingForParameter);
    EXPECT_EQ (notifications, 2); // start and capture only
}

TEST_F (MidiLearnManagerTest, MappedControllersMoveParametersInEveryStateButWaitingForController)
{
    learn (midiLearn, 3, 74, "m1mix");
    ParameterRecorder recorder (parameter ("m1mix"));

    // Of the four values sent, 10, 20 and 40 reach the parameter. Value 30 is taken as the learned
    // controller instead, because the state was waitingForController when it arrived.
    send (3, 74, 10); // state 3, right after mapping
    midiLearn.cancelLearning();
    send (3, 74, 20); // state 0
    midiLearn.startLearning();
    send (3, 74, 30); // state 1: captured, applied nowhere
    ASSERT_EQ (midiLearn.getState(), MidiLearnManager::waitingForParameter);
    send (3, 74, 40); // state 2

    EXPECT_EQ (recorder.values, (std::vector<float> { 10.0f / 127.0f, 20.0f / 127.0f, 40.0f / 127.0f }));
    // Controller values are applied without gesture begin and end calls.
    EXPECT_EQ (recorder.gestures, 0);
}

TEST_F (MidiLearnManagerTest, ControllerValuesBecomeNormalisedValues)
{
    learn (midiLearn, 3, 74, "m1drive");
    auto& drive = parameter ("m1drive");

    struct Case { int value; float normalised; };

    // The cases are both ends and the middle of the controller range. The recorder sees the raw
    // value/127, while getValue may be snapped by the drive range, hence the round-trip check.
    for (const auto& c : { Case { 0, 0.0f }, Case { 64, 64.0f / 127.0f }, Case { 127, 1.0f } })
    {
        ParameterRecorder recorder (drive);
        send (3, 74, c.value);
        ASSERT_EQ (recorder.values.size(), 1u) << c.value;
        EXPECT_EQ (recorder.values[0], c.normalised) << c.value;
        EXPECT_FLOAT_EQ (drive.getValue(), drive.convertTo0to1 (drive.convertFrom0to1 (c.normalised))) << c.value;
    }
}

TEST_F (MidiLearnManagerTest, OtherChannelsAndControllersMoveNothing)
{
    learn (midiLearn, 3, 74, "m1mix");
    ParameterRecorder recorder (parameter ("m1mix"));

    send (4, 74, 127);
    send (3, 75, 127);
    EXPECT_TRUE (recorder.values.empty());
}

TEST_F (MidiLearnManagerTest, ChannelModeControllersAreMappedLikeOthers)
{
    struct Case { int channel; int number; const char* id; };

    // Controller numbers 120 to 127 are channel mode messages in MIDI, yet they are learned and
    // applied like any other controller. Channels 1 and 16 test both ends of the channel range.
    for (const auto& c : { Case { 1, 120, "m1mix" }, Case { 16, 127, "m2mix" }, Case { 9, 123, "tone" } })
    {
        learn (midiLearn, c.channel, c.number, c.id);
        ParameterRecorder recorder (parameter (c.id));
        send (c.channel, c.number, 127);
        EXPECT_EQ (recorder.values, std::vector<float> { 1.0f }) << c.id;
    }
}

TEST_F (MidiLearnManagerTest, RemappingReplacesOldMappingsAndKeepsTheOrder)
{
    learn (midiLearn, 3, 74, "m1mix");
    learn (midiLearn, 3, 75, "m2mix");
    learn (midiLearn, 3, 76, "m3mix");

    // Learning a controller that is already mapped removes its old entry and appends the new one
    // at the end. 75 moves from m2mix to m4mix behind 76.
    learn (midiLearn, 3, 75, "m4mix"); // controller already mapped
    EXPECT_EQ (midiLearn.getMappings(),
               (std::vector<MidiMapping> { { 74, 3, "m1mix" }, { 76, 3, "m3mix" }, { 75, 3, "m4mix" } }));

    // Learning a parameter that is already mapped drops its older entry. The 74/m1mix entry at the
    // front goes, and 77/m1mix is appended, giving the expected list, which the tree mirrors.
    learn (midiLearn, 3, 77, "m1mix"); // parameter already mapped
    const std::vector<MidiMapping> expected { { 76, 3, "m3mix" }, { 75, 3, "m4mix" }, { 77, 3, "m1mix" } };
    EXPECT_EQ (midiLearn.getMappings(), expected);
    EXPECT_EQ (mappingsIn (mappingsChild()), expected);

    ParameterRecorder m1 (parameter ("m1mix"));
    ParameterRecorder m2 (parameter ("m2mix"));
    // 74 is now unmapped, and 75 goes to m4mix, so neither of the old targets moves.
    send (3, 74, 127);
    send (3, 75, 127);
    EXPECT_TRUE (m1.values.empty());
    EXPECT_TRUE (m2.values.empty());
}

TEST_F (MidiLearnManagerTest, AtMost511ValuesWaitBetweenTicksAndOfTheRestTheNewestIsKept)
{
    learn (midiLearn, 3, 74, "m1mix");
    ParameterRecorder recorder (parameter ("m1mix"));

    // No tick can run while this thread, the message thread, queues the values.
    std::vector<float> sent;

    // Values are (i*7) % 128. The last one, at i = 599, is 4193 % 128 = 97.
    for (int i = 0; i < 600; ++i)
    {
        const auto value = (i * 7) % 128;
        midiLearn.processMidi (controllerBuffer ({ { 3, 74, value } }));
        sent.push_back ((float) value / 127.0f);
    }

    pumpTicks();
    auto expected = sent;
    // The first 511 values arrive in order, followed only by the newest overflowing value, 97/127.
    // Everything in between is dropped.
    expected.resize (511);
    expected.push_back (sent.back());
    EXPECT_EQ (recorder.values, expected);

    send (3, 74, 99); // the queue works again after the drain
    EXPECT_EQ (recorder.values.back(), 99.0f / 127.0f);
}

// Dense controller data with no tick in between, as a stalled message thread or a fast offline
// render gives it: however many values overflow the queue, each parameter ends where its
// controller left it.
TEST_F (MidiLearnManagerTest, AfterABurstEveryParameterHoldsItsControllersLastValue)
{
    learn (midiLearn, 3, 74, "m1mix");
    learn (midiLearn, 5, 20, "tone");
    // Returns the manager to state 0 before the burst, as in the earlier routing test.
    midiLearn.cancelLearning();

    int lastMix = -1, lastTone = -1;

    for (int block = 0; block < 300; ++block)
    {
        juce::MidiBuffer buffer;

        for (int i = 0; i < 10; ++i)
        {
            const auto n = block * 10 + i;
            // Every third event (n % 3 == 0) goes to tone on channel 5, controller 20, with value
            // n*11 % 128. The others go to mix on channel 3, controller 74, with value n*7 % 128.
            // For the last events: n = 2999 gives mix 20993 % 128 = 1, and n = 2997 gives tone
            // 32967 % 128 = 71.
            auto& last = n % 3 == 0 ? lastTone : lastMix;
            last = (n * (n % 3 == 0 ? 11 : 7)) % 128;
            buffer.addEvent (juce::MidiMessage::controllerEvent (n % 3 == 0 ? 5 : 3, n % 3 == 0 ? 20 : 74, last), i);
        }

        midiLearn.processMidi (buffer);
    }

    pumpTicks();
    // The 3000 values overflow the queue, yet each parameter must match its controller's last
    // value. holds allows for snapping by the parameter's range.
    EXPECT_TRUE (holds ("m1mix", lastMix));
    EXPECT_TRUE (holds ("tone", lastTone));
}

// The audio thread runs on while the message thread applies values. Here a burst for one
// controller arrives while the values of another are being applied, fills the queue and
// overflows: its parameter still ends at its newest value, not at an older one left queued.
TEST_F (MidiLearnManagerTest, ABurstArrivingDuringTheDrainStillEndsAtItsNewestValue)
{
    learn (midiLearn, 3, 74, "m1mix");
    learn (midiLearn, 5, 20, "tone");
    midiLearn.cancelLearning();

    int lastTone = -1;
    // This runs inside the drain, at the moment mix is set to a value.
    ValueHook hook (parameter ("m1mix"), [&] (float value)
    {
        // Once, on mix's last value: the one value of its burst that 127 sends.
        if (value != 1.0f || lastTone >= 0)
            return;

        for (int i = 0; i < 600; ++i)
        {
            // Tone values are (i*5) % 127. The last one, at i = 599, is 2995 % 127 = 74. These 600
            // values fill and overflow the queue while mix is still being applied.
            lastTone = (i * 5) % 127;
            midiLearn.processMidi (controllerBuffer ({ { 5, 20, lastTone } }));
        }
    });

    for (int i = 0; i < 600; ++i)
        midiLearn.processMidi (controllerBuffer ({ { 3, 74, i < 599 ? i % 127 : 127 } }));

    pumpTicks();
    // Confirms the hook actually ran, so the second burst really arrived during the drain.
    ASSERT_GE (lastTone, 0);
    EXPECT_TRUE (holds ("m1mix", 127));
    EXPECT_TRUE (holds ("tone", lastTone));
}

TEST_F (MidiLearnManagerTest, ClearAllLeavesAnEmptyChildAndTheLearnStateAlone)
{
    learn (midiLearn, 3, 74, "m1mix");
    int notifications = 0;
    midiLearn.onStateChanged = [&] { ++notifications; };

    // Clearing leaves an empty mappings child in the tree, not no child. It keeps the learn state
    // and the last mapped id, and sends no notification.
    midiLearn.clearAllMappings();

    EXPECT_TRUE (midiLearn.getMappings().empty());
    ASSERT_TRUE (mappingsChild().isValid());
    EXPECT_EQ (mappingsChild().getNumChildren(), 0);
    EXPECT_EQ (processor.parameters.state.getChildWithName (MidiLearnManager::mappingsType), mappingsChild());
    EXPECT_EQ (midiLearn.getState(), MidiLearnManager::mappingMade);
    EXPECT_EQ (midiLearn.getLastMappedParamID(), "m1mix");
    EXPECT_EQ (notifications, 0);

    ParameterRecorder recorder (parameter ("m1mix"));
    // After clearing, the old controller no longer moves its parameter.
    send (3, 74, 127);
    EXPECT_TRUE (recorder.values.empty());
}

TEST_F (MidiLearnManagerTest, MalformedMidiReachesNoParameter)
{
    learn (midiLearn, 1, 0, "m1mix");
    ParameterRecorder recorder (parameter ("m1mix"));

    // A truncated control change and one whose data bytes have the top bit set.
    const juce::uint8 shortMessage[] = { 0xb0, 0x00 };
    const juce::uint8 badData[] = { 0xb0, 0x80, 0xff };
    juce::MidiBuffer buffer;
    buffer.addEvent (shortMessage, 2, 0);
    buffer.addEvent (badData, 3, 1);
    // Neither malformed event may be applied as a controller value, even though the mapping is on
    // channel 1, controller 0.
    midiLearn.processMidi (buffer);
    pumpTicks();

    EXPECT_TRUE (recorder.values.empty());
}

//==============================================================================
namespace
{
// One row of the load test, named by name in the generated test name.
struct LoadCase
{
    const char* name;
    // An empty maps list means no mappings child is written at all.
    std::vector<std::vector<std::pair<const char*, juce::var>>> maps; // properties of each MAP
    // getMappings is expected to list every stored entry, invalid ones included.
    std::vector<MidiMapping> expectedList;
    // Each controller is sent once. It must move the named parameter exactly once, or no parameter
    // when the name is nullptr.
    std::vector<std::pair<Controller, const char*>> moves; // controller -> parameter it moves, or null
};

class LoadMappingsTest : public MidiLearnManagerTest,
                         public ::testing::WithParamInterface<LoadCase>
{
};

const LoadCase loadCases[] = {
    { "MissingChild", {}, {}, { { { 3, 74, 127 }, nullptr } } },
    { "MissingChannelKeepsEntryThatMapsNothing",
      { { { "cc", 74 }, { "param", "m1mix" } } },
      { { 74, -1, "m1mix" } },
      { { { 3, 74, 127 }, nullptr } } },
    { "DuplicateControllerLaterWins",
      { { { "cc", 74 }, { "ch", 3 }, { "param", "m1mix" } }, { { "cc", 74 }, { "ch", 3 }, { "param", "m2mix" } } },
      { { 74, 3, "m1mix" }, { 74, 3, "m2mix" } },
      { { { 3, 74, 127 }, "m2mix" } } },
    { "UnknownParameterMapsNothing",
      { { { "cc", 74 }, { "ch", 3 }, { "param", "m9mix" } }, { { "cc", 75 }, { "ch", 3 }, { "param", "m1mix" } } },
      { { 74, 3, "m9mix" }, { 75, 3, "m1mix" } },
      { { { 3, 75, 127 }, "m1mix" } } },
    { "OutOfRangeNumbersMapNothing",
      { { { "cc", 128 }, { "ch", 3 }, { "param", "m1mix" } },
        { { "cc", -1 }, { "ch", 3 }, { "param", "m1mix" } },
        { { "cc", 74 }, { "ch", 0 }, { "param", "m1mix" } },
        { { "cc", 74 }, { "ch", 17 }, { "param", "m1mix" } },
        { { "cc", "-2147483648" }, { "ch", "junk" }, { "param", "m1mix" } } },
      { { 128, 3, "m1mix" }, { -1, 3, "m1mix" }, { 74, 0, "m1mix" }, { 74, 17, "m1mix" }, { std::numeric_limits<int>::min(), 0, "m1mix" } },
      { { { 3, 0, 127 }, nullptr }, { { 1, 74, 127 }, nullptr }, { { 16, 74, 127 }, nullptr } } },
    { "TextValuesConvertAsIntegers",
      { { { "cc", " 74" }, { "ch", "3" }, { "param", "m1mix" } } },
      { { 74, 3, "m1mix" } },
      { { { 3, 74, 127 }, "m1mix" } } },
};
} // namespace

TEST_P (LoadMappingsTest, ReadsEveryEntryAndMapsOnlyValidOnes)
{
    const auto& c = GetParam();

    // Learns 3/74 → m3mix first. For rows that don't map 3/74, that controller must then move
    // nothing, which proves the load replaced the active mappings.
    learn (midiLearn, 3, 74, "m3mix"); // an active mapping the load must replace
    midiLearn.cancelLearning();

    auto& tree = processor.parameters.state;
    // Removes the child the learn wrote, so each row starts from a tree holding only its own
    // entries.
    tree.removeChild (mappingsChild(), nullptr);

    if (! c.maps.empty())
    {
        juce::ValueTree child (MidiLearnManager::mappingsType);

        for (const auto& properties : c.maps)
        {
            juce::ValueTree map (MidiLearnManager::mapType);

            for (const auto& [name, value] : properties)
                map.setProperty (name, value, nullptr);

            child.appendChild (map, nullptr);
        }

        tree.appendChild (child, nullptr);
    }

    const auto treeBefore = tree.createCopy();
    midiLearn.loadMappings();

    EXPECT_EQ (midiLearn.getMappings(), c.expectedList);
    // Loading only reads the tree. Invalid entries are neither removed nor rewritten.
    EXPECT_TRUE (tree.isEquivalentTo (treeBefore));
    EXPECT_EQ (midiLearn.getState(), MidiLearnManager::idle);

    for (const auto& [controller, id] : c.moves)
    {
        std::vector<std::unique_ptr<ParameterRecorder>> others;
        const juce::String target (id != nullptr ? id : "");

        // Watches every other parameter, so a controller reaching the wrong parameter fails the
        // test. With no target, the empty id makes every parameter watched.
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged->paramID != target)
                others.push_back (std::make_unique<ParameterRecorder> (*ranged));

        std::unique_ptr<ParameterRecorder> moved;

        if (id != nullptr)
            moved = std::make_unique<ParameterRecorder> (parameter (id));

        send (controller.channel, controller.number, controller.value);

        if (moved != nullptr)
        {
            // Exactly one value is expected, because one controller event was sent.
            EXPECT_EQ (moved->values.size(), 1u) << id;
        }

        for (const auto& other : others)
            EXPECT_TRUE (other->values.empty());
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, LoadMappingsTest, ::testing::ValuesIn (loadCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (MidiLearnManagerTest, EntriesReadFromTheTreeAreWrittenBackUnchanged)
{
    juce::ValueTree child (MidiLearnManager::mappingsType);
    juce::ValueTree map (MidiLearnManager::mapType);
    // This entry has no ch property, so it loads as a listed mapping that routes nothing.
    map.setProperty ("cc", 74, nullptr).setProperty ("param", "m1mix", nullptr);
    child.appendChild (map, nullptr);
    processor.parameters.state.appendChild (child, nullptr);
    midiLearn.loadMappings();

    learn (midiLearn, 1, 10, "m2mix");

    // Learning a new mapping rewrites the child. The loaded entry must come back first, read as
    // channel -1, ahead of the new 10/1/m2mix entry.
    EXPECT_EQ (mappingsIn (mappingsChild()), (std::vector<MidiMapping> { { 74, -1, "m1mix" }, { 10, 1, "m2mix" } }));
}
