/*
 * Unit tests for the plugin processor and the two real-time helpers it uses, driven through public
 * members and direct field access. The layout, identity and lifecycle tests check what a host
 * would ask of a fresh or a prepared processor. The meter and analyser tests feed updatePeakMeter
 * and SpectrumAnalyser crafted buffers and then read their atomics and FIFO fields. The real-time
 * tests wrap processBlock and parameterChanged in an AudioThreadGuard and expect no allocations
 * and no locks. The latency test checks that a change made off the message thread reaches
 * listeners only once the message loop runs.
 */
#include "PeakMeter.h"
#include "QZPyrelithAudioProcessor.h"
#include "support/AudioThreadGuard.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// Builds a layout with exactly one input bus and one output bus, the shape
// checkBusesLayoutSupported sees from a host offering a single main pair.
juce::AudioProcessor::BusesLayout layout (const Set& input, const Set& output)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (input);
    l.outputBuses.add (output);
    return l;
}

} // namespace

TEST (ProcessorLayouts, AcceptsMonoAndStereoPairsOnly)
{
    QZPyrelithAudioProcessor processor;

    // Only matching mono or stereo pairs pass. Mismatched widths, a disabled input and wider
    // formats such as LCR or quad are all refused.
    const std::tuple<Set, Set, bool> cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::disabled(), Set::mono(), false },
        { Set::createLCR(), Set::createLCR(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
    };

    // The streamed descriptions name the pair that failed, since a bare boolean mismatch would not
    // say which case it was.
    for (const auto& [input, output, accepted] : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout (input, output)), accepted)
            << input.getDescription() << " -> " << output.getDescription();
}

TEST (ProcessorIdentity, AnswersTheHostsQuestions)
{
    QZPyrelithAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Pyrelith Distortion FX Suite");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // The single program cannot be renamed: the call is accepted but changes nothing.
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    // A fresh processor has a stereo main input. It also has prepared false and a 44100 Hz sample
    // rate until prepareToPlay supplies the host's rate.
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_FALSE (processor.prepared.load());
    EXPECT_EQ (processor.sampleRate.load(), 44100.0);
}

TEST (ProcessorLifecycle, PreparedOnlyBetweenPrepareAndRelease)
{
    QZPyrelithAudioProcessor processor;
    processor.prepareToPlay (96000.0, 256);
    EXPECT_TRUE (processor.prepared.load());
    EXPECT_EQ (processor.sampleRate.load(), 96000.0);
    // releaseResources clears prepared and a later prepare sets it again, so a host may cycle the
    // pair more than once.
    processor.releaseResources();
    EXPECT_FALSE (processor.prepared.load());
    processor.prepareToPlay (44100.0, 64);
    EXPECT_TRUE (processor.prepared.load());
}

TEST (ProcessorMeters, HoldDecayAndClipFlag)
{
    // The held peak and the clip flag persist across calls, so each measure call sees the result
    // of the previous block.
    std::atomic<float> peak { 0.0f };
    std::atomic<bool> clipped { false };

    // Builds a silent buffer with one negative sample on the last channel, so both the absolute
    // value and the channel limit are exercised.
    auto measure = [&] (float samplePeak, int channels, int samples)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        buffer.clear();
        if (samples > 0 && channels > 0)
            buffer.setSample (channels - 1, samples / 2, -samplePeak);
        updatePeakMeter (buffer, peak, clipped);
    };

    // 1.2 is above full scale, so the flag is set and the held peak is clamped to 1.0.
    measure (1.2f, 2, 64);
    EXPECT_TRUE (clipped.load());
    EXPECT_EQ (peak.load(), 1.0f);

    // A silent block clears the flag and multiplies the held peak by 0.85: 1.0 becomes 0.85, then
    // 0.7225 on the next block.
    measure (0.0f, 2, 64);
    EXPECT_FALSE (clipped.load());
    EXPECT_FLOAT_EQ (peak.load(), 0.85f);

    measure (0.0f, 2, 64);
    EXPECT_FLOAT_EQ (peak.load(), 0.7225f);

    measure (1.2f, 2, 64);
    measure (0.0f, 2, 0); // a block without samples still decays the hold once
    EXPECT_FALSE (clipped.load());
    EXPECT_FLOAT_EQ (peak.load(), 0.85f);

    // 0.999 counts as clipping and 0.998 does not, so the threshold lies between them. On three
    // channels the sample lands on index 2, which the meter does not read.
    const std::tuple<float, int, bool> thresholds[] = {
        { 0.999f, 2, true }, { 0.998f, 2, false }, { 0.999f, 1, true },
        { 0.999f, 3, false }, // a third channel is not measured
    };

    for (const auto& [value, channels, expectClipped] : thresholds)
    {
        // Each case starts from a zero hold, so the previous case's peak does not carry over.
        peak = 0.0f;
        measure (value, channels, 16);
        EXPECT_EQ (clipped.load(), expectClipped) << value << " on " << channels << " channels";
    }
}

TEST (ProcessorAnalyser, HandsOverFullBlocksOnlyWhileTheEditorIsReady)
{
    SpectrumAnalyser analyser;
    constexpr int size = SpectrumAnalyser::fftSize;

    for (int i = 0; i < size; ++i)
        analyser.push ((float) (i + 1));

    EXPECT_FALSE (analyser.blockReady.load()); // a full FIFO waits for the next sample
    // Trace: samples 1 to size fill the FIFO. This push copies them, so fftData[0] is 1 and
    // fftData[size - 1] is size. It zeroes fftData from size on, stores -1 at fifo[0] and leaves
    // fifoIndex at 1.
    analyser.push (-1.0f);
    ASSERT_TRUE (analyser.blockReady.load());
    EXPECT_EQ (analyser.fifoIndex, 1);
    EXPECT_EQ (analyser.fifo[0], -1.0f);
    EXPECT_EQ (analyser.fftData[0], 1.0f);
    EXPECT_EQ (analyser.fftData[size - 1], (float) size);
    EXPECT_EQ (analyser.fftData[size], 0.0f);

    // While the editor has not consumed the block, later blocks are dropped.
    for (int i = 0; i < size + 1; ++i)
        analyser.push (5.0f);
    // From fifoIndex 1, size - 1 pushes fill the FIFO, the next wraps it without copying, and one
    // more leaves fifoIndex at 2. fftData still holds the first block.
    EXPECT_EQ (analyser.fftData[0], 1.0f);
    EXPECT_EQ (analyser.fifoIndex, 2);

    // Clearing the flag takes the editor's part. The FIFO now fills after size - 2 more pushes,
    // and the copy holds the 5.0 samples still in it.
    analyser.blockReady.store (false);
    for (int i = 0; i < size; ++i)
        analyser.push (7.0f);
    EXPECT_TRUE (analyser.blockReady.load());
    EXPECT_EQ (analyser.fftData[0], 5.0f);
}

TEST (ProcessorAnalyser, FeedsTheMeanOfTwoChannelsOrAMonoChannelAsItIs)
{
    // One channel passes through unchanged. Two are averaged, (0.5 + 0.25) / 2 = 0.375. A third
    // channel is ignored, so three channels also give 0.375.
    const std::tuple<int, float> cases[] = { { 1, 0.5f }, { 2, 0.375f }, { 3, 0.375f } };

    for (const auto& [channels, expected] : cases)
    {
        SpectrumAnalyser analyser;
        juce::AudioBuffer<float> buffer (channels, 4);
        buffer.clear();
        for (int c = 0; c < channels; ++c)
            buffer.setSample (c, 2, c == 0 ? 0.5f : 0.25f);

        analyser.pushBlock (buffer);
        EXPECT_EQ (analyser.fifoIndex, 4);
        EXPECT_EQ (analyser.fifo[2], expected) << channels << " channels";
    }

    // A block with no samples leaves the FIFO position where it was.
    SpectrumAnalyser untouched;
    juce::AudioBuffer<float> empty (2, 0);
    untouched.pushBlock (empty);
    EXPECT_EQ (untouched.fifoIndex, 0);
}

TEST (ProcessorRealTime, ProcessBlockNeitherAllocatesNorLocks)
{
    QZPyrelithAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (256);

    for (int block = 0; block < 16; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, 0.5f * std::sin (0.05f * (float) (block * 512 + i)));

        midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, block), 0);
        // The guard is created after the event is added, so only processBlock itself is counted,
        // with a controller message in its MIDI input every block.
        pyrelith::test::AudioThreadGuard guard;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (guard.allocations(), 0);
        EXPECT_EQ (guard.locks(), 0);
        midi.clear();
    }

    // After 16 blocks of a half-scale sine, every output sample must still be finite.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
}

// Hosts automate oversampling on the audio thread, just before a block. The new latency must
// reach the host from the message thread: telling it on the audio thread would take the
// processor's listener lock and make the VST3 wrapper post a message from there.
TEST (ProcessorLatency, ChangesOffTheMessageThreadAreReportedFromTheMessageThread)
{
    // Records each latency that a listener is told about, and whether every such report arrived on
    // the message thread.
    struct LatencyListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor* p, const ChangeDetails& details) override
        {
            if (details.latencyChanged)
            {
                reports.push_back (p->getLatencySamples());
                onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
            }
        }

        std::vector<int> reports;
        bool onMessageThread = true;
    };

    QZPyrelithAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // At its default oversampling setting the prepared processor reports a positive latency, which
    // the last check compares against.
    const auto oversampledLatency = processor.getLatencySamples();
    ASSERT_GT (oversampledLatency, 0);

    LatencyListener listener;
    processor.addListener (&listener);

    // The parameter moves first, unrouted, so that its routing alone runs on the test's threads.
    const juce::String oversample { "oversample" };
    // Detaching the processor while the value moves keeps the value change from running its
    // parameterChanged. The test then calls it directly, on a thread of its choosing.
    auto setUnrouted = [&] (float choice)
    {
        processor.parameters.removeParameterListener (oversample, &processor);
        auto& parameter = *processor.parameters.getParameter (oversample);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (choice));
        processor.parameters.addParameterListener (oversample, &processor);
    };

    long allocations = -1, locks = -1;
    setUnrouted (0.0f);
    // The separate thread takes the audio thread's part. Routing the change there must neither
    // allocate nor lock, and no listener hears of it yet.
    std::thread audioThread ([&]
    {
        pyrelith::test::AudioThreadGuard guard;
        processor.parameterChanged (oversample, 0.0f);
        allocations = guard.allocations();
        locks = guard.locks();
    });
    audioThread.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
    EXPECT_TRUE (listener.reports.empty());

    // Running the message loop delivers the deferred report: exactly one, carrying the new latency
    // of 0, heard on the message thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (listener.reports, std::vector<int> { 0 });
    EXPECT_TRUE (listener.onMessageThread);
    EXPECT_EQ (processor.getLatencySamples(), 0);

    // On the message thread itself the host hears of it at once.
    setUnrouted (2.0f);
    // Called on the message thread, the report arrives at once, and this setting yields more
    // latency than the default.
    processor.parameterChanged (oversample, 2.0f);
    EXPECT_EQ (listener.reports.size(), 2u);
    EXPECT_GT (processor.getLatencySamples(), oversampledLatency);

    processor.removeListener (&listener);
}
