#include "support/AudioThreadGuard.h"
#include "unit/MidiLearnTestSupport.h"

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

using namespace pyrelith::test;

namespace
{
// Saved states of another instance, each mapping a different set of controllers.
std::vector<juce::MemoryBlock> statesWithMappings()
{
    std::vector<juce::MemoryBlock> states;

    for (int variant = 0; variant < 4; ++variant)
    {
        QZPyrelithAudioProcessor source;

        for (int stage = 0; stage < 3; ++stage)
            learn (source.midiLearn, 1 + variant, 10 * stage + variant, "m" + juce::String (stage + 1) + "mix");

        states.emplace_back();
        source.getStateInformation (states.back());
    }

    states.emplace_back(); // and one without mappings
    QZPyrelithAudioProcessor().getStateInformation (states.back());
    return states;
}

// Every controller number on the first four channels: whatever is mapped at the moment moves.
juce::MidiBuffer allControllers()
{
    juce::MidiBuffer buffer;

    for (int channel = 1; channel <= 4; ++channel)
        for (int number = 0; number < 128; number += 3)
            buffer.addEvent (juce::MidiMessage::controllerEvent (channel, number, (channel * number) % 128), number);

    return buffer;
}
} // namespace

TEST (MidiLearnConcurrencyTest, AudioThreadQueuesWithoutAllocatingWhileStatesAreRestoredAndMappingsLearned)
{
    QZPyrelithAudioProcessor processor;
    auto& midiLearn = processor.midiLearn;
    const auto states = statesWithMappings();
    const auto midi = allControllers();

    std::atomic<bool> stop { false };
    long audioAllocations = -1;
    long audioLocks = -1;
    int blocks = 0;

    std::thread audio ([&]
    {
        const AudioThreadGuard guard;

        while (! stop.load())
        {
            midiLearn.processMidi (midi);
            ++blocks;
        }

        audioAllocations = guard.allocations();
        audioLocks = guard.locks();
    });

    std::thread restorer ([&]
    {
        for (size_t i = 0; ! stop.load(); ++i)
        {
            const auto& state = states[i % states.size()];
            processor.setStateInformation (state.getData(), (int) state.getSize());
        }
    });

    // The message thread learns from the audio thread's controllers, saves and clears.
    const auto deadline = juce::Time::getMillisecondCounter() + 1500;

    for (int round = 0; juce::Time::getMillisecondCounter() < deadline; ++round)
    {
        midiLearn.startLearning();

        if (pumpUntil ([&] { return midiLearn.getState() == MidiLearnManager::waitingForParameter; }, 500))
            midiLearn.assignParameter (round % 2 == 0 ? "m4mix" : "tone");

        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        pumpTicks (20);
        midiLearn.cancelLearning();

        if (round % 3 == 0)
            midiLearn.clearAllMappings();
    }

    stop = true;
    audio.join();
    restorer.join();

    EXPECT_GT (blocks, 0);
    EXPECT_EQ (audioAllocations, 0);

    if (AudioThreadGuard::countsMallocAndLocks())
    {
        EXPECT_EQ (audioLocks, 0);
    }

    // Whatever the last restore or mapping left, the lists in the tree and in the manager agree.
    pumpTicks();
    EXPECT_EQ (midiLearn.getMappings().size(),
               (size_t) processor.parameters.state.getChildWithName (MidiLearnManager::mappingsType).getNumChildren());
}

// Dense data for two mapped controllers while the message thread applies it, in runs long enough
// to overflow the queue again and again: the audio thread neither allocates nor locks, and once it
// stops and the queue is drained each parameter holds its controller's last value.
TEST (MidiLearnConcurrencyTest, OverflowingBurstsEndAtEveryControllersLastValue)
{
    QZPyrelithAudioProcessor processor;
    auto& midiLearn = processor.midiLearn;
    learn (midiLearn, 3, 74, "m1mix");
    learn (midiLearn, 5, 20, "tone");
    midiLearn.cancelLearning();

    // Built here, so that the audio thread only reads them; each ends on other values.
    constexpr int eventsPerBlock = 40;
    std::vector<juce::MidiBuffer> blocks (61);

    for (int b = 0; b < (int) blocks.size(); ++b)
        for (int e = 0; e < eventsPerBlock; ++e)
            blocks[(size_t) b].addEvent (e % 2 == 0 ? juce::MidiMessage::controllerEvent (3, 74, (b * 7 + e) % 128)
                                                    : juce::MidiMessage::controllerEvent (5, 20, (b * 11 + e * 3) % 128),
                                         e);

    std::atomic<bool> stop { false };
    size_t lastBlock = 0;
    long audioAllocations = -1;
    long audioLocks = -1;

    std::thread audio ([&]
    {
        const AudioThreadGuard guard;

        for (size_t n = 0; ! stop.load(); ++n)
        {
            lastBlock = n % blocks.size();
            midiLearn.processMidi (blocks[lastBlock]);

            // A short pause after every run of about 1500 values, three times what the queue holds.
            if (n % 37 == 0)
                std::this_thread::yield();
        }

        audioAllocations = guard.allocations();
        audioLocks = guard.locks();
    });

    pumpTicks (1000);
    stop = true;
    audio.join();
    pumpTicks();

    const auto lastValue = [&] (int channel)
    {
        int value = -1;

        for (const auto event : blocks[lastBlock])
            if (event.getMessage().getChannel() == channel)
                value = event.getMessage().getControllerValue();

        return value;
    };

    for (const auto& [id, channel] : { std::pair { "m1mix", 3 }, std::pair { "tone", 5 } })
    {
        auto& parameter = *processor.parameters.getParameter (id);
        const auto expected = parameter.convertTo0to1 (parameter.convertFrom0to1 ((float) lastValue (channel) / 127.0f));
        EXPECT_FLOAT_EQ (parameter.getValue(), expected) << id;
    }

    EXPECT_EQ (audioAllocations, 0);

    if (AudioThreadGuard::countsMallocAndLocks())
    {
        EXPECT_EQ (audioLocks, 0);
    }
}
