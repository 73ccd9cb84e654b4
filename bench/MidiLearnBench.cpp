// Speed of MIDI learn's audio-thread step, processMidi, on one block of 64 controller messages
// split over two controllers, as a dense automation lane or a fast fader sends them:
//   MidiLearn/ProcessMidi/0   both controllers mapped, the queue with room (drained between
//                             blocks, outside the timing)
//   MidiLearn/ProcessMidi/1   both mapped, the queue full, so every value goes to its
//                             parameter's overflow slot
//   MidiLearn/ProcessMidi/2   neither mapped: the table lookup alone
// Each iteration is seven blocks (448 values, which the queue holds), so that the drain between
// iterations, timed out, costs little of the measurement. Compare the time per block (an
// iteration's time / 7) with Engine/Default, one 512-sample block of the signal path, in the same
// run; items per second are controller messages.

#include "ParameterIds.h"
#include "QZPyrelithAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int messagesPerBlock = 64;
constexpr int blocksPerIteration = 7;

juce::MidiBuffer controllerBlock (int firstNumber)
{
    juce::MidiBuffer block;

    for (int i = 0; i < messagesPerBlock; ++i)
        block.addEvent (juce::MidiMessage::controllerEvent (1, firstNumber + i % 2, i % 128), i);

    return block;
}

// Learning as the editor drives it, with the manager's timer step called directly.
void map (MidiLearnManager& midiLearn, int number, const juce::String& paramID)
{
    midiLearn.startLearning();
    juce::MidiBuffer touch;
    touch.addEvent (juce::MidiMessage::controllerEvent (1, number, 0), 0);
    midiLearn.processMidi (touch);
    static_cast<juce::Timer&> (midiLearn).timerCallback();
    midiLearn.assignParameter (paramID);
    midiLearn.cancelLearning();
}

void drain (MidiLearnManager& midiLearn)
{
    static_cast<juce::Timer&> (midiLearn).timerCallback();
}

enum Case { queued = 0, overflowing = 1, unmapped = 2 };

void processMidi (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    QZPyrelithAudioProcessor processor;
    auto& midiLearn = processor.midiLearn;
    map (midiLearn, 20, driveParamID (0));
    map (midiLearn, 21, mixParamID (0));

    const auto which = (Case) state.range (0);
    const auto block = controllerBlock (which == unmapped ? 40 : 20);

    // More blocks than the queue holds, so that from here on every value overflows.
    if (which == overflowing)
        for (int i = 0; i < 2 * MidiLearnManager::queueSize / messagesPerBlock; ++i)
            midiLearn.processMidi (block);

    for (auto _ : state)
    {
        for (int i = 0; i < blocksPerIteration; ++i)
            midiLearn.processMidi (block);

        if (which == queued)
        {
            state.PauseTiming();
            drain (midiLearn);
            state.ResumeTiming();
        }
    }

    state.SetItemsProcessed (state.iterations() * blocksPerIteration * messagesPerBlock);
}
} // namespace

BENCHMARK (processMidi)->Name ("MidiLearn/ProcessMidi")->DenseRange (0, 2)->Unit (benchmark::kNanosecond);
