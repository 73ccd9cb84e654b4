#include "ParameterIds.h"
#include "QZPyrelithAudioProcessor.h"
#include "support/AudioThreadGuard.h"
#include "unit/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

// A state to restore, with every routed parameter moved somewhere else.
juce::ValueTree makeStateToRestore (QZPyrelithAudioProcessor& p, juce::int64 seed)
{
    auto state = p.parameters.copyState();
    juce::Random random (seed);

    for (auto child : state)
        if (auto* parameter = p.parameters.getParameter (child.getProperty ("id").toString()))
            child.setProperty ("value", parameter->convertFrom0to1 (random.nextFloat()), nullptr);

    return state;
}

// A restorable state: the processor's own saved blob once it writes one, else the parameter
// tree itself, restored the way the processor's restore does it (replace the tree, then push
// every value into the engine).
struct SavedState
{
    juce::ValueTree tree;
    juce::MemoryBlock blob;

    void restoreInto (QZPyrelithAudioProcessor& p) const
    {
        if (blob.getSize() > 0)
        {
            p.setStateInformation (blob.getData(), (int) blob.getSize());
            return;
        }

        p.parameters.replaceState (tree.createCopy());
        p.updateDspFromParameters();
    }
};

SavedState save (QZPyrelithAudioProcessor& p, const juce::ValueTree& tree)
{
    SavedState state { tree, {} };
    const auto current = p.parameters.copyState();
    p.parameters.replaceState (tree.createCopy());
    p.getStateInformation (state.blob);
    p.parameters.replaceState (current);
    return state;
}
} // namespace

// One thread plays blocks, some of them bypassed, while two others change every parameter,
// switch oversampling and restore whole states. The audio thread must never allocate or lock and must keep producing
// finite audio; under ThreadSanitizer the same run proves the hand-over free of data races.
TEST (EngineStress, ProcessingSurvivesChangesFromTwoOtherThreads)
{
    QZPyrelithAudioProcessor p;
    p.prepareToPlay (48000.0, 256);

    std::vector<juce::RangedAudioParameter*> automated;
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() != oversampleParamID)   // the restore thread owns the factor
                automated.push_back (ranged);

    const SavedState states[] { save (p, makeStateToRestore (p, 1)), save (p, makeStateToRestore (p, 2)),
                                save (p, p.parameters.copyState()) };

    const auto runFor = std::chrono::milliseconds (1500);
    const auto end = Clock::now() + runFor;
    std::atomic<bool> audioDone { false };
    long allocations = 0, locks = 0, blocks = 0;
    bool finite = true;

    std::thread audio ([&]
    {
        auto input = pyrelith::test::makeNoise (2, 256, 0.9f, 3);
        juce::AudioBuffer<float> storage (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (256);

        pyrelith::test::AudioThreadGuard guard;
        while (Clock::now() < end)
        {
            const int samples = 1 + (int) (blocks * 37 % 256);
            juce::AudioBuffer<float> buffer (storage.getArrayOfWritePointers(), 2, samples);   // no allocation
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, input, ch, 0, samples);

            // Now and then the host's bypass, which reads the latency the other threads change:
            // ten blocks in a row, long enough for its fades to end both ways.
            if (blocks / 10 % 4 == 3)
                p.processBlockBypassed (buffer, midi);
            else
                p.processBlock (buffer, midi);

            finite = finite && pyrelith::test::allFinite (buffer);
            ++blocks;
        }
        allocations = guard.allocations();
        locks = guard.locks();
        audioDone = true;
    });

    std::thread automation ([&]
    {
        juce::Random random (5);
        while (! audioDone)
            for (auto* parameter : automated)
                parameter->setValueNotifyingHost (random.nextFloat());
    });

    std::thread restorer ([&]
    {
        juce::Random random (6);
        auto* oversample = p.parameters.getParameter (oversampleParamID);
        for (int round = 0; ! audioDone; ++round)
        {
            oversample->setValueNotifyingHost (random.nextFloat());
            if (round % 4 == 0)
                states[round / 4 % 3].restoreInto (p);
        }
    });

    audio.join();
    automation.join();
    restorer.join();

    EXPECT_GT (blocks, 100);
    EXPECT_TRUE (finite);
    EXPECT_EQ (allocations, 0);
    if (pyrelith::test::AudioThreadGuard::countsMallocAndLocks())
    {
        EXPECT_EQ (locks, 0);
    }
}
