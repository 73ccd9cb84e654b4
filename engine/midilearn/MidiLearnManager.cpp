#include "MidiLearnManager.h"

#include <cmath>

const juce::Identifier MidiLearnManager::mappingsType { "MIDI_MAPPINGS" };
const juce::Identifier MidiLearnManager::mapType { "MAP" };
const juce::Identifier MidiLearnManager::ccProperty { "cc" };
const juce::Identifier MidiLearnManager::channelProperty { "ch" };
const juce::Identifier MidiLearnManager::paramProperty { "param" };

namespace
{
constexpr bool isMappable (int channel, int controller) noexcept
{
    return channel >= 1 && channel <= MidiLearnManager::numChannels
        && controller >= 0 && controller < MidiLearnManager::numControllers;
}
// Reads an integer property as juce::var would (text as String::getIntValue reads it, wrapping
// modulo 2^32), but without the signed overflow that getIntValue hits on "-2147483648" and
// without the undefined float-to-int cast for non-finite or huge numbers.
int readInteger (const juce::var& value) noexcept
{
    if (value.isString())
    {
        auto text = value.toString().getCharPointer().findEndOfWhitespace();
        const bool negative = *text == '-';

        if (negative)
            ++text;

        juce::uint32 magnitude = 0;

        for (auto c = text.getAndAdvance(); c >= '0' && c <= '9'; c = text.getAndAdvance())
            magnitude = magnitude * 10u + (juce::uint32) (c - '0');

        return static_cast<int> (negative ? 0u - magnitude : magnitude);
    }

    if (value.isDouble())
    {
        const auto number = static_cast<double> (value);
        const bool representable = std::isfinite (number) && number > -2147483649.0 && number < 2147483648.0;
        return representable ? static_cast<int> (number) : -1;
    }

    return static_cast<int> (value);
}
} // namespace

MidiLearnManager::MidiLearnManager (juce::AudioProcessorValueTreeState& parameterState)
    : parameters (parameterState),
      overflow (parameterState.processor.getParameters().size()),
      sentSequences ((size_t) overflow.size()),
      appliedSequences ((size_t) overflow.size())
{
    for (auto& row : lookup)
        for (auto& entry : row)
            entry.store (nullptr, std::memory_order_relaxed);

    startTimer (timerIntervalMs);
}

MidiLearnManager::~MidiLearnManager()
{
    stopTimer();
}

//==============================================================================
void MidiLearnManager::processMidi (const juce::MidiBuffer& midi) noexcept
{
    const auto learnState = audioState.load (std::memory_order_acquire);

    for (const auto event : midi)
    {
        // A control change is three bytes; anything shorter, or with a data byte that has its
        // top bit set, is not one and must not index the table or reach a parameter.
        if (event.numBytes < 3 || (event.data[0] & 0xf0) != 0xb0)
            continue;

        const int controller = event.data[1];
        const int value = event.data[2];
        const int channel = (event.data[0] & 0x0f) + 1;

        if (controller >= numControllers || value > 127)
            continue;

        if (learnState == waitingForController)
        {
            captureController (controller, channel);
            continue;
        }

        if (! isMappable (channel, controller))
            continue;

        if (auto* parameter = lookup[(size_t) (channel - 1)][(size_t) controller].load (std::memory_order_acquire))
            pushPendingChange (parameter, (float) value / 127.0f);
    }
}

void MidiLearnManager::captureController (int controller, int channel) noexcept
{
    if (ccCaptured.load (std::memory_order_acquire))
        return;

    capturedCc = controller;
    capturedChannel = channel;
    ccCaptured.store (true, std::memory_order_release);
}

void MidiLearnManager::pushPendingChange (juce::RangedAudioParameter* parameter, float value) noexcept
{
    const auto index = parameter->getParameterIndex();

    // The table holds only this processor's parameters, so this never fails in practice.
    if (! juce::isPositiveAndBelow (index, (int) sentSequences.size()))
        return;

    const auto sequence = ++sentSequences[(size_t) index];

    // AbstractFifo keeps one slot free, so at most queueSize - 1 changes wait; beyond that the
    // value goes to its parameter's overflow slot.
    const auto scope = fifo.write (1);

    if (scope.blockSize1 > 0)
        pending[(size_t) scope.startIndex1] = { parameter, value, sequence };
    else if (scope.blockSize2 > 0)
        pending[(size_t) scope.startIndex2] = { parameter, value, sequence };
    else
        overflow.store (index, sequence, value);
}

//==============================================================================
void MidiLearnManager::timerCallback()
{
    applyPendingChanges();
    completeCapture();
}

void MidiLearnManager::applyPendingChanges()
{
    {
        const auto scope = fifo.read (fifo.getNumReady());

        scope.forEach ([this] (int index)
        {
            const auto change = pending[(size_t) index];

            if (change.parameter != nullptr)
                applyIfNewer (*change.parameter, change.sequence, change.value);
        });
    }

    // The overflow slots after the queue: a slot's value is usually newer than the queued ones.
    // Not always, as the audio thread runs on meanwhile: it may queue values after the read
    // above, fill the queue and overflow before the slots are taken (the slot then holds a value
    // newer than some still queued), or it may have stored a slot's value just too late for the
    // previous tick while newer values went into the queue since. The sequence numbers settle
    // both: whichever road a value took, an older one never overwrites a newer one.
    const auto& processorParameters = parameters.processor.getParameters();

    overflow.takeAll ([&] (int index, juce::uint32 sequence, float value)
    {
        if (auto* parameter = processorParameters[index])
            applyIfNewer (*parameter, sequence, value);
    });
}

// What a host-notifying set does, without a change gesture: a controller is not a user edit.
void MidiLearnManager::applyIfNewer (juce::AudioProcessorParameter& parameter, juce::uint32 sequence, float value)
{
    const auto index = parameter.getParameterIndex();

    if (! juce::isPositiveAndBelow (index, (int) appliedSequences.size()))
        return;

    // Compared as a signed distance, so that the numbers may wrap: far fewer than 2^31 values of
    // one parameter are ever on their way at once.
    auto& applied = appliedSequences[(size_t) index];

    if (static_cast<juce::int32> (sequence - applied) <= 0)
        return;

    applied = sequence;
    parameter.setValue (value);
    parameter.sendValueChangedMessageToListeners (value);
}

void MidiLearnManager::completeCapture()
{
    if (state != waitingForController || ! ccCaptured.load (std::memory_order_acquire))
        return;

    learnedCc = capturedCc;
    learnedChannel = capturedChannel;
    ccCaptured.store (false, std::memory_order_release);
    setState (waitingForParameter);
}

//==============================================================================
void MidiLearnManager::startLearning()
{
    ccCaptured.store (false, std::memory_order_release);
    learnedCc = -1;
    learnedChannel = -1;
    ++learningRound;
    setState (waitingForController);
}

void MidiLearnManager::cancelLearning()
{
    ccCaptured.store (false, std::memory_order_release);
    setState (idle);
}

void MidiLearnManager::assignParameter (const juce::String& paramID)
{
    if (learnedCc < 0 || paramID.isEmpty())
        return;

    {
        const juce::ScopedLock lock (treeLock);

        mappings.erase (std::remove_if (mappings.begin(), mappings.end(), [&] (const MidiMapping& m)
                                        {
                                            return (m.cc == learnedCc && m.channel == learnedChannel)
                                                || m.paramID == paramID;
                                        }),
                        mappings.end());

        mappings.push_back ({ learnedCc, learnedChannel, paramID });
        lastMappedParamID = paramID;
        rebuildLookup();
        saveMappings();
    }

    setState (mappingMade);
}

void MidiLearnManager::clearAllMappings()
{
    const juce::ScopedLock lock (treeLock);
    mappings.clear();
    rebuildLookup();
    saveMappings();
}

void MidiLearnManager::loadMappings()
{
    const juce::ScopedLock lock (treeLock);
    mappings.clear();

    // Entries are kept as read, valid or not, so that they are written back unchanged; the
    // lookup rebuild decides what actually maps.
    for (const auto& entry : parameters.state.getChildWithName (mappingsType))
        mappings.push_back ({ readInteger (entry.getProperty (ccProperty, -1)),
                              readInteger (entry.getProperty (channelProperty, -1)),
                              entry.getProperty (paramProperty, juce::String()).toString() });

    rebuildLookup();
}

std::vector<MidiMapping> MidiLearnManager::getMappings() const
{
    const juce::ScopedLock lock (treeLock);
    return mappings;
}

//==============================================================================
void MidiLearnManager::setState (int newState)
{
    state = newState;
    audioState.store (newState, std::memory_order_release);

    if (onStateChanged)
        onStateChanged();
}

void MidiLearnManager::saveMappings()
{
    const juce::ScopedLock lock (treeLock);

    juce::ValueTree list (mappingsType);

    for (const auto& m : mappings)
    {
        juce::ValueTree map (mapType);
        map.setProperty (ccProperty, m.cc, nullptr);
        map.setProperty (channelProperty, m.channel, nullptr);
        map.setProperty (paramProperty, m.paramID, nullptr);
        list.appendChild (map, nullptr);
    }

    auto& tree = parameters.state;
    const auto previous = tree.getChildWithName (mappingsType);

    if (previous.isValid())
        tree.removeChild (previous, nullptr);

    tree.appendChild (list, nullptr);
}

MidiLearnManager::LookupTable MidiLearnManager::buildLookup() const
{
    LookupTable table {};

    for (const auto& m : mappings)
        if (isMappable (m.channel, m.cc))
            if (auto* parameter = parameters.getParameter (m.paramID))
                table[(size_t) (m.channel - 1)][(size_t) m.cc] = parameter;

    return table;
}

void MidiLearnManager::rebuildLookup()
{
    const juce::ScopedLock lock (treeLock);
    const auto table = buildLookup();

    // Entry by entry: the audio thread sees each entry's old or new value, never anything else.
    for (size_t channel = 0; channel < lookup.size(); ++channel)
        for (size_t controller = 0; controller < lookup[channel].size(); ++controller)
            lookup[channel][controller].store (table[channel][controller], std::memory_order_release);
}
