#pragma once

#include "MidiMapping.h"
#include "OverflowValues.h"
#include "PendingParameterChange.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

// Ties MIDI continuous controllers to parameters.
//
// Threads: processMidi runs on the audio thread and never locks, waits or allocates. The timer,
// learning and clearing run on the message thread; loadMappings runs on whichever thread the host
// restores state on. Changes of the mapping list, the lookup table and the tree's MIDI_MAPPINGS
// child are serialised by getStateTreeLock(), which the processor's state save and restore also
// hold so that a tree edit never interleaves with a copy or replacement of the tree.
class MidiLearnManager : public juce::Timer
{
public:
    // Learn states, shared with the editor's overlay.
    static constexpr int idle = 0;
    static constexpr int waitingForController = 1;
    static constexpr int waitingForParameter = 2;
    static constexpr int mappingMade = 3;

    static constexpr int numChannels = 16;
    static constexpr int numControllers = 128;
    static constexpr int queueSize = 512;
    static constexpr int timerIntervalMs = 16;

    static const juce::Identifier mappingsType;
    static const juce::Identifier mapType;
    static const juce::Identifier ccProperty;
    static const juce::Identifier channelProperty;
    static const juce::Identifier paramProperty;

    explicit MidiLearnManager (juce::AudioProcessorValueTreeState& parameterState);
    ~MidiLearnManager() override;

    // Audio thread, first step of every block.
    void processMidi (const juce::MidiBuffer& midi) noexcept;

    // Message thread.
    void startLearning();
    void cancelLearning();
    void assignParameter (const juce::String& paramID);
    void clearAllMappings();

    // Thread of the state restore, after the parameter state's tree was replaced.
    void loadMappings();

    int getState() const noexcept { return state; }
    int getLearnedCc() const noexcept { return learnedCc; }
    int getLearnedChannel() const noexcept { return learnedChannel; }
    const juce::String& getLastMappedParamID() const noexcept { return lastMappedParamID; }

    // Counts the starts of learning, so that whoever started one can tell whether it is still theirs.
    int getLearningRound() const noexcept { return learningRound; }

    std::vector<MidiMapping> getMappings() const;

    const juce::CriticalSection& getStateTreeLock() const noexcept { return treeLock; }

    // Called on the message thread after every change of the learn state.
    std::function<void()> onStateChanged;

private:
    using LookupEntry = std::atomic<juce::RangedAudioParameter*>;
    using LookupTable = std::array<std::array<juce::RangedAudioParameter*, numControllers>, numChannels>;

    void timerCallback() override;
    void applyPendingChanges();
    void applyIfNewer (juce::AudioProcessorParameter& parameter, juce::uint32 sequence, float value);
    void completeCapture();
    void captureController (int controller, int channel) noexcept;
    void pushPendingChange (juce::RangedAudioParameter* parameter, float value) noexcept;
    void setState (int newState);
    void saveMappings();
    void rebuildLookup();
    LookupTable buildLookup() const;

    juce::AudioProcessorValueTreeState& parameters;

    // Guarded by treeLock.
    std::vector<MidiMapping> mappings;
    juce::CriticalSection treeLock;

    // Every entry is null or a parameter of `parameters`, which outlive this manager, so a stale
    // read on the audio thread during a rebuild is always safe.
    std::array<std::array<LookupEntry, numControllers>, numChannels> lookup;

    juce::AbstractFifo fifo { queueSize };
    std::array<PendingParameterChange, queueSize> pending {};

    // No controller value is lost: one that finds the queue full waits in its parameter's
    // overflow slot, replacing any older one there. Values then reach the message thread by two
    // roads and can arrive out of order, so each carries a per-parameter sequence number and only
    // a value newer than the last one applied is applied. All three are sized by the processor's
    // parameter count, once, and indexed by parameter index.
    OverflowValues overflow;
    std::vector<juce::uint32> sentSequences;    // audio thread only
    std::vector<juce::uint32> appliedSequences; // message thread only

    // Capture hand-over: the audio thread writes the pair only while the flag is clear and then
    // raises it (release); the timer reads the pair only after seeing it raised (acquire).
    std::atomic<bool> ccCaptured { false };
    int capturedCc = -1;
    int capturedChannel = -1;

    std::atomic<int> audioState { idle };

    // Message thread only.
    int state = idle;
    juce::String lastMappedParamID;
    int learnedCc = -1;
    int learnedChannel = -1;
    int learningRound = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearnManager)
};
