// Speed of the signal path on stereo 48 kHz, 512-sample blocks:
//   (a) Engine/Default      default parameters: 2x, every stage dry
//   (b) Engine/AllStages/S/F  all six stages shaping (mix 100 %, drive 12 dB, bands open) at F x
//                           on signal S: 0 loud noise, 1 silence, 2 DC, 3 a -50 dBFS 100 Hz sine,
//                           4 a -20 dBFS 50 Hz sine (quiet and steady signals take the stages'
//                           midpoint branch far more often than loud ones)
//   (c) Reference/F         a plain loop over the same JUCE building blocks at F x: the
//                           oversampler, per stage two Linkwitz-Riley splits, three smoothed
//                           values per channel and one std::tanh per sample
//   (d) InputGuard/S        the check of every input sample that the engine makes first, alone,
//                           on signal S as in (b), or 5: loud noise with one NaN in each block
// Each reports its real-time factor ("rt": seconds of audio per second of CPU); the program
// ends with the time ratio (b) / (c) per factor on the loud noise, and a table of each signal's
// real-time factor and its time relative to loud noise, and the whole processor's table (see
// ProcessorBench.cpp), all measured in the same run.

#include "BenchSignals.h"
#include "DistortionEngine.h"
#include "InputGuard.h"
#include "ProcessorBench.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace bench;

juce::AudioBuffer<float> makeInput()
{
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) i + (float) ch) + 0.1f * (random.nextFloat() - 0.5f));
    return buffer;
}

int choiceForFactor (int factor)
{
    return factor == 1 ? 0 : (factor == 2 ? 1 : 2);
}

void runEngine (benchmark::State& state, DistortionEngine& engine)
{
    const auto input = makeInput();
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, input, ch, 0, blockSize);
        engine.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setRealTimeFactor (state);
}

void engineDefault (benchmark::State& state)
{
    auto engine = std::make_unique<DistortionEngine>();
    engine->prepare (sampleRate, blockSize, numChannels);
    runEngine (state, *engine);
}

void engineAllStages (benchmark::State& state)
{
    auto engine = std::make_unique<DistortionEngine>();
    engine->setOversampling (choiceForFactor ((int) state.range (1)));
    engine->prepare (sampleRate, blockSize, numChannels);

    for (int i = 0; i < DistortionEngine::numStages; ++i)
    {
        engine->setModuleMix (i, 1.0f);
        engine->setModuleDrive (i, 12.0f);
        engine->setModuleBand (i, 20.0f, 20000.0f);
    }

    const auto signal = (Signal) state.range (0);
    const std::array<std::vector<float>, numChannels> input { makeSignal (signal, 0), makeSignal (signal, 1) };
    const auto length = input[0].size();
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::ScopedNoDenormals noDenormals;
    size_t position = 0;

    for (auto _ : state)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, input[(size_t) ch].data() + position, blockSize);
        position = (position + blockSize) % length;
        engine->process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setRealTimeFactor (state);
}

void inputGuard (benchmark::State& state)
{
    const auto signal = (int) state.range (0);
    const bool withNaN = signal == 5;
    juce::AudioBuffer<float> buffer (numChannels, blockSize);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto samples = makeSignal (withNaN ? Signal::loudNoise : (Signal) signal, ch);
        buffer.copyFrom (ch, 0, samples.data(), blockSize);
    }

    for (auto _ : state)
    {
        if (withNaN)
            buffer.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());   // the guard silenced the last one

        guardInput (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setRealTimeFactor (state);
}

struct ReferenceStage
{
    juce::dsp::LinkwitzRileyFilter<float> low, high;
    juce::SmoothedValue<float> drive[numChannels], mix[numChannels], gain[numChannels];
};

void reference (benchmark::State& state)
{
    const int factor = (int) state.range (0);
    const int exponent = factor == 4 ? 2 : (factor == 2 ? 1 : 0);
    juce::dsp::Oversampling<float> oversampler ((size_t) numChannels, (size_t) exponent,
                                                juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    oversampler.initProcessing (blockSize);

    std::array<ReferenceStage, 6> stages;
    const juce::dsp::ProcessSpec spec { sampleRate * factor, (juce::uint32) (blockSize * factor), numChannels };

    for (auto& s : stages)
    {
        s.low.prepare (spec);
        s.high.prepare (spec);
        s.low.setCutoffFrequency (20.0f);
        s.high.setCutoffFrequency (20000.0f);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            s.drive[ch].reset (spec.sampleRate, 0.02);
            s.mix[ch].reset (spec.sampleRate, 0.02);
            s.gain[ch].reset (spec.sampleRate, 0.02);
            s.drive[ch].setCurrentAndTargetValue (std::pow (10.0f, 0.6f));
            s.mix[ch].setCurrentAndTargetValue (1.0f);
            s.gain[ch].setCurrentAndTargetValue (1.0f);
        }
    }

    const auto input = makeInput();
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, input, ch, 0, blockSize);

        juce::dsp::AudioBlock<float> block (buffer);
        auto up = factor == 1 ? block : oversampler.processSamplesUp (block);

        for (auto& s : stages)
        {
            for (int ch = 0; ch < numChannels; ++ch)
            {
                auto* samples = up.getChannelPointer ((size_t) ch);

                for (size_t i = 0; i < up.getNumSamples(); ++i)
                {
                    const auto d = s.drive[ch].getNextValue();
                    const auto m = s.mix[ch].getNextValue();
                    const auto g = s.gain[ch].getNextValue();
                    float lo, hi, band, rest;
                    s.low.processSample (ch, samples[i], lo, hi);
                    s.high.processSample (ch, hi, band, rest);
                    const auto y = std::tanh (band * d);
                    samples[i] = (samples[i] + (y - band) * m) * g;
                }
            }
        }

        if (factor != 1)
            oversampler.processSamplesDown (block);

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setRealTimeFactor (state);
}

/** Keeps each run's CPU time per iteration (microseconds) so that main can print the ratios. */
class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        // The fastest repetition is the one least disturbed by other load on the machine.
        for (const auto& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0)
                continue;

            auto name = run.run_name.str();
            name = name.substr (0, name.find ("/repeats:"));
            const auto time = run.GetAdjustedCPUTime();
            const auto found = seconds.find (name);
            if (found == seconds.end() || time < found->second)
                seconds[name] = time;
        }
        ConsoleReporter::ReportRuns (runs);
    }

    std::map<std::string, double> seconds;
};
} // namespace

// Five repetitions each, run in random interleaved order (see main) so that engine and reference
// meet the same machine load; the ratios use each one's fastest repetition.
BENCHMARK (engineDefault)->Name ("Engine/Default")->Unit (benchmark::kMicrosecond)->Repetitions (5);
BENCHMARK (engineAllStages)->Name ("Engine/AllStages")->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 1, 2, 4 } })
    ->Unit (benchmark::kMicrosecond)->Repetitions (5);
BENCHMARK (inputGuard)->Name ("InputGuard")->DenseRange (0, 5)->Unit (benchmark::kNanosecond)->Repetitions (5);
BENCHMARK (reference)->Name ("Reference")->Arg (1)->Arg (2)->Arg (4)->Unit (benchmark::kMicrosecond)->Repetitions (5);

int main (int argc, char** argv)
{
    std::vector<char*> args (argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert (args.begin() + 1, interleave.data());
    int count = (int) args.size();
    benchmark::Initialize (&count, args.data());
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    const auto& seconds = reporter.seconds;
    auto allStages = [] (size_t signal, const char* factor)
    {
        return "Engine/AllStages/" + std::to_string (signal) + "/" + factor;
    };

    for (const auto* factor : { "1", "2", "4" })
    {
        const auto engine = seconds.find (allStages (0, factor));
        const auto ref = reporter.seconds.find (std::string ("Reference/") + factor);

        if (engine != reporter.seconds.end() && ref != reporter.seconds.end())
            std::printf ("all stages at %sx: %.3f x the reference loop's time (fastest of the repetitions)\n",
                         factor, engine->second / ref->second);
    }

    std::printf ("\nall stages, real-time factor (time relative to loud noise)\n%-22s", "signal");
    for (const auto* factor : { "1", "2", "4" })
        std::printf ("  %13sx", factor);
    std::printf ("\n");

    for (size_t signal = 0; signal < signalNames.size(); ++signal)
    {
        std::printf ("%-22s", signalNames[signal]);
        for (const auto* factor : { "1", "2", "4" })
        {
            const auto run = seconds.find (allStages (signal, factor));
            const auto noise = seconds.find (allStages (0, factor));
            if (run == seconds.end() || noise == seconds.end())
                std::printf ("  %14s", "-");
            else
                std::printf ("  %6.1f (%5.2f)", blockSize / sampleRate / (run->second * 1.0e-6), run->second / noise->second);
        }
        std::printf ("\n");
    }

    printProcessorTable (seconds);

    benchmark::Shutdown();
    return 0;
}
