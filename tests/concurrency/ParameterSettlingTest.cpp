#include "ParameterIds.h"
#include "QZPyrelithAudioProcessor.h"
#include "support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// Whichever threads move the parameters and in whatever order their calls run, once they are
// done the engine must hold what the parameters hold: what the editor shows and a saved
// project restores is what the user hears.

namespace
{
using Clock = std::chrono::steady_clock;

constexpr double rate = 48000.0;

// Two threads, each doing its part of one trial at the same moment, trial after trial; the main
// thread checks the result between trials.
class TwoThreadTrials
{
public:
    using Part = std::function<void (int trial)>;

    TwoThreadTrials (Part firstPart, Part secondPart)
        : first ([this, firstPart] { work (firstPart); }), second ([this, secondPart] { work (secondPart); })
    {
    }

    ~TwoThreadTrials()
    {
        stopping = true;
        generation.fetch_add (1);
        first.join();
        second.join();
    }

    // Runs trial number `trial` on both threads and waits until both are done.
    void run (int trial)
    {
        currentTrial = trial;
        finished = 0;
        generation.fetch_add (1);

        while (finished.load() < 2)
            std::this_thread::yield();
    }

    std::thread::id firstThread() const { return first.get_id(); }

private:
    void work (const Part& part)
    {
        for (int seen = 0;;)
        {
            while (generation.load() == seen)
                std::this_thread::yield();

            seen = generation.load();

            if (stopping)
                return;

            part (currentTrial.load());
            finished.fetch_add (1);
        }
    }

    std::atomic<int> generation { 0 }, finished { 0 }, currentTrial { 0 };
    std::atomic<bool> stopping { false };
    std::thread first, second;
};

// Makes the first thread's first read in a trial wait, before its store, until the second thread
// has made and routed its change: the overtaking that happens only rarely by itself, every time.
class Overtaking
{
public:
    void arm()
    {
        firstHasRead = false;
        secondIsDone = false;
        armed = true;
    }

    // Installed as the processor's settling hook.
    void betweenReadAndStore (std::thread::id slowThread)
    {
        if (std::this_thread::get_id() != slowThread || ! armed.exchange (false))
            return;

        firstHasRead = true;
        waitFor (secondIsDone);
    }

    // The second thread's part: wait for the first thread's read, change, say so.
    void overtake (const std::function<void()>& change)
    {
        waitFor (firstHasRead);
        change();
        secondIsDone = true;
    }

private:
    // Bounded, so that a change the first thread's read blocks cannot hang the test.
    static void waitFor (const std::atomic<bool>& flag)
    {
        const auto deadline = Clock::now() + std::chrono::seconds (2);

        while (! flag.load() && Clock::now() < deadline)
            std::this_thread::yield();
    }

    std::atomic<bool> armed { false }, firstHasRead { false }, secondIsDone { false };
};

float randomPlain (juce::RangedAudioParameter& parameter, juce::Random& random)
{
    return parameter.convertFrom0to1 (random.nextFloat());
}

void set (juce::RangedAudioParameter& parameter, float plain)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plain));
}

float raw (QZPyrelithAudioProcessor& p, const juce::String& id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

juce::Range<float> parametersBand (QZPyrelithAudioProcessor& p, int stage)
{
    return DistortionEngine::clampBand (raw (p, loParamID (stage)), raw (p, hiParamID (stage)),
                                        p.engine.getSampleRate() * p.engine.getOversamplingFactor());
}

bool sameBand (juce::Range<float> a, juce::Range<float> b)
{
    return juce::approximatelyEqual (a.getStart(), b.getStart()) && juce::approximatelyEqual (a.getEnd(), b.getEnd());
}

juce::String describe (juce::Range<float> band)
{
    return juce::String (band.getStart()) + " .. " + juce::String (band.getEnd()) + " Hz";
}

struct Processor
{
    Processor() { p.prepareToPlay (rate, 512); }
    QZPyrelithAudioProcessor p;
};
} // namespace

// Host automation of one band edge while the user drags the other: each listener call reads both
// edges, and the one that read first must not be the last to store.
TEST (ParameterSettling, BothBandEdgesMovedAtOnceLeaveTheEngineOnTheParametersBand)
{
    constexpr int stage = 2;
    Processor fixture;
    auto& p = fixture.p;
    auto& lo = *p.parameters.getParameter (loParamID (stage));
    auto& hi = *p.parameters.getParameter (hiParamID (stage));

    Overtaking overtaking;
    std::atomic<bool> forced { false };
    juce::Random random (7);
    std::array<float, 2> next {};

    TwoThreadTrials trials ([&] (int) { set (lo, next[0]); },
                            [&] (int) { forced ? overtaking.overtake ([&] { set (hi, next[1]); }) : set (hi, next[1]); });
    p.settlingStore.betweenReadAndStore = [&, slow = trials.firstThread()] { overtaking.betweenReadAndStore (slow); };

    int wrong = 0;
    auto check = [&] (int trial)
    {
        const auto engineBand = p.engine.getModuleBand (stage);
        const auto expected = parametersBand (p, stage);

        if (! sameBand (engineBand, expected) && ++wrong <= 5)
            ADD_FAILURE() << (forced ? "forced" : "free") << " trial " << trial << ": the engine runs "
                          << describe (engineBand) << ", the parameters hold " << describe (expected);
    };

    for (int trial = 0; trial < 200; ++trial)
    {
        forced = true;
        overtaking.arm();
        next = { randomPlain (lo, random), randomPlain (hi, random) };
        trials.run (trial);
        check (trial);
    }

    // And as it comes, for a while.
    forced = false;
    const auto end = Clock::now() + std::chrono::milliseconds (1500);
    for (int trial = 0; Clock::now() < end; ++trial)
    {
        next = { randomPlain (lo, random), randomPlain (hi, random) };
        trials.run (trial);
        check (trial);
    }

    EXPECT_EQ (wrong, 0);
}

// One parameter written on two threads at once (the editor and host automation): the engine
// ends on the value the parameter ends on. The routing itself neither allocates nor locks.
TEST (ParameterSettling, OneParameterWrittenOnTwoThreadsLeavesTheEngineOnItsValue)
{
    Processor fixture;
    auto& p = fixture.p;
    auto& tone = *p.parameters.getParameter (toneParamID);
    auto& drive = *p.parameters.getParameter (driveParamID (4));

    std::atomic<bool> widen { true };
    std::array<float, 4> next {};

    TwoThreadTrials trials ([&] (int) { set (tone, next[0]); set (drive, next[2]); },
                            [&] (int) { set (tone, next[1]); set (drive, next[3]); });
    // A pause on the first thread between read and store, where the other may overtake.
    p.settlingStore.betweenReadAndStore = [&, slow = trials.firstThread()]
    {
        if (widen && std::this_thread::get_id() == slow)
            std::this_thread::sleep_for (std::chrono::microseconds (20));
    };

    juce::Random random (11);
    int wrong = 0;
    const auto end = Clock::now() + std::chrono::milliseconds (1500);

    for (int trial = 0; Clock::now() < end; ++trial)
    {
        widen = trial % 2 == 0;
        next = { randomPlain (tone, random), randomPlain (tone, random), randomPlain (drive, random), randomPlain (drive, random) };
        trials.run (trial);

        const auto toneOk = juce::approximatelyEqual (p.engine.getTone(), raw (p, toneParamID));
        const auto driveOk = juce::approximatelyEqual (p.engine.getModuleDriveTarget (4), juce::Decibels::decibelsToGain (raw (p, driveParamID (4))));

        if (! (toneOk && driveOk) && ++wrong <= 5)
            ADD_FAILURE() << "trial " << trial << ": engine tone " << p.engine.getTone() << " for " << raw (p, toneParamID)
                          << ", drive gain " << p.engine.getModuleDriveTarget (4) << " for " << raw (p, driveParamID (4)) << " dB";
    }

    EXPECT_EQ (wrong, 0);

    // The routing alone, called on an audio thread while the message thread writes the value.
    p.settlingStore.betweenReadAndStore = nullptr;
    long allocations = -1, locks = -1;
    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        pyrelith::test::AudioThreadGuard guard;
        for (int i = 0; i < 20000; ++i)
            p.parameterChanged (toneParamID, 0.0f);
        allocations = guard.allocations();
        locks = guard.locks();
        done = true;
    });

    for (int i = 0; ! done; ++i)
        set (tone, (float) (i % 200 - 100));

    audio.join();
    EXPECT_EQ (allocations, 0);
    if (pyrelith::test::AudioThreadGuard::countsMallocAndLocks())
    {
        EXPECT_EQ (locks, 0);
    }
    EXPECT_TRUE (juce::approximatelyEqual (p.engine.getTone(), raw (p, toneParamID)));
}

// A host restores a state while automation moves the low cut: the restore reads every value and
// stores it, and the automation's store must not be undone by the restore's older one.
TEST (ParameterSettling, StateRestoreRacingAutomationLeavesTheEngineOnTheParameters)
{
    Processor fixture;
    auto& p = fixture.p;
    auto& lowCut = *p.parameters.getParameter (lowCutParamID);

    Overtaking overtaking;
    std::atomic<bool> forced { false };
    juce::MemoryBlock state;
    float automated = 0.0f;

    TwoThreadTrials trials ([&] (int) { p.setStateInformation (state.getData(), (int) state.getSize()); },
                            [&] (int) { forced ? overtaking.overtake ([&] { set (lowCut, automated); }) : set (lowCut, automated); });
    p.settlingStore.betweenReadAndStore = [&, slow = trials.firstThread()] { overtaking.betweenReadAndStore (slow); };

    juce::Random random (13);
    int wrong = 0;
    auto check = [&] (int trial)
    {
        if (! juce::approximatelyEqual (p.engine.getLowCut(), raw (p, lowCutParamID)) && ++wrong <= 5)
            ADD_FAILURE() << (forced ? "forced" : "free") << " trial " << trial << ": the engine's low cut is "
                          << p.engine.getLowCut() << " Hz, the parameter holds " << raw (p, lowCutParamID) << " Hz";
    };

    // Forced: the restored state holds exactly what the parameters hold, so the restore's first
    // read and store is its push of the low cut into the engine, and the automation overtakes it.
    for (int trial = 0; trial < 100; ++trial)
    {
        set (lowCut, randomPlain (lowCut, random));
        p.getStateInformation (state);
        p.setStateInformation (state.getData(), (int) state.getSize());
        automated = randomPlain (lowCut, random);

        forced = true;
        overtaking.arm();
        trials.run (trial);
        check (trial);
    }

    // Free: states with other values everywhere, restored while the automation runs.
    forced = false;
    std::vector<juce::MemoryBlock> states;
    for (int i = 0; i < 4; ++i)
    {
        QZPyrelithAudioProcessor other;
        for (auto* parameter : other.getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());
        other.getStateInformation (states.emplace_back());
    }

    const auto end = Clock::now() + std::chrono::milliseconds (1500);
    for (int trial = 0; Clock::now() < end; ++trial)
    {
        state = states[(size_t) trial % states.size()];
        automated = randomPlain (lowCut, random);
        trials.run (trial);
        check (trial);
    }

    EXPECT_EQ (wrong, 0);
}
