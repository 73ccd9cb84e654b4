#pragma once

#include "QZPyrelithAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pyrelith::test
{
struct Controller
{
    int channel;
    int number;
    int value;
};

inline juce::MidiBuffer controllerBuffer (std::initializer_list<Controller> controllers)
{
    juce::MidiBuffer buffer;
    int position = 0;

    for (const auto& c : controllers)
        buffer.addEvent (juce::MidiMessage::controllerEvent (c.channel, c.number, c.value), position++);

    return buffer;
}

// Runs the message loop (this test thread is the message thread) until done() holds.
inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 3000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

// Long enough for several 16 ms ticks of the manager's timer, with room for a loaded machine.
inline void pumpTicks (int milliseconds = 150)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Learning as the overlay drives it: start, touch a controller, wait for the tick, pick.
inline void learn (MidiLearnManager& midiLearn, int channel, int number, const juce::String& paramID)
{
    midiLearn.startLearning();
    midiLearn.processMidi (controllerBuffer ({ { channel, number, 0 } }));
    ASSERT_TRUE (pumpUntil ([&] { return midiLearn.getState() == MidiLearnManager::waitingForParameter; }));
    midiLearn.assignParameter (paramID);
}

// Records what a parameter's listeners hear: the normalised values and any change gestures.
class ParameterRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterRecorder() override { parameter.removeListener (this); }

    std::vector<float> values;
    int gestures = 0;

    // Everything heard, in order: 'b' a gesture's begin, 'v' a value, 'e' a gesture's end.
    std::string sequence;

private:
    void parameterValueChanged (int, float newValue) override
    {
        values.push_back (newValue);
        sequence += 'v';
    }

    void parameterGestureChanged (int, bool starting) override
    {
        ++gestures;
        sequence += starting ? 'b' : 'e';
    }

    juce::AudioProcessorParameter& parameter;
};
} // namespace pyrelith::test
