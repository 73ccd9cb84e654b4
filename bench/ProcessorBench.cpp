// Speed of the whole processor on stereo 48 kHz, 512-sample blocks at the default settings
// (2x, every stage dry), on each signal of BenchSignals.h:
//   Processor/Block/S/0   processBlock, not bypassed: the path users hear
//   Processor/Block/S/1   processBlockBypassed, the fade long over: the engine runs unheard
//                         beside the delayed input
//   Processor/Block/S/2   bypass switched at every block, so that each block holds a whole
//                         10 ms fade, half of them one way and half the other
// The program ends with a table of each path's time relative to processBlock, per signal.

#include "ProcessorBench.h"

#include "BenchSignals.h"
#include "QZPyrelithAudioProcessor.h"

#include <cstdio>

namespace
{
using namespace bench;

enum class Path { heard, bypassed, switching };

void processorBlock (benchmark::State& state)
{
    const auto signal = (Signal) state.range (0);
    const auto path = (Path) state.range (1);
    const std::array<std::vector<float>, numChannels> input { makeSignal (signal, 0), makeSignal (signal, 1) };
    const auto length = input[0].size();

    auto processor = std::make_unique<QZPyrelithAudioProcessor>();
    processor->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    size_t position = 0;
    bool bypassed = path == Path::bypassed;

    for (auto _ : state)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, input[(size_t) ch].data() + position, blockSize);
        position = (position + blockSize) % length;

        if (path == Path::switching)
            bypassed = ! bypassed;

        if (bypassed)
            processor->processBlockBypassed (buffer, midi);
        else
            processor->processBlock (buffer, midi);

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    processor->releaseResources();
    setRealTimeFactor (state);
}

std::string runName (size_t signal, Path path)
{
    return "Processor/Block/" + std::to_string (signal) + "/" + std::to_string ((int) path);
}
} // namespace

BENCHMARK (processorBlock)->Name ("Processor/Block")->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 0, 1, 2 } })
    ->Unit (benchmark::kMicrosecond)->Repetitions (5);

void printProcessorTable (const std::map<std::string, double>& seconds)
{
    std::printf ("\nprocessor at the default settings: time of a block in us (relative to processBlock)\n%-22s  %10s  %16s  %16s\n",
                 "signal", "processed", "bypassed", "switching");

    for (size_t signal = 0; signal < signalNames.size(); ++signal)
    {
        const auto heard = seconds.find (runName (signal, Path::heard));
        const auto bypassed = seconds.find (runName (signal, Path::bypassed));
        const auto switching = seconds.find (runName (signal, Path::switching));

        if (heard == seconds.end() || bypassed == seconds.end() || switching == seconds.end())
            continue;

        std::printf ("%-22s  %10.1f  %8.1f (%5.3f)  %8.1f (%5.3f)\n", signalNames[signal], heard->second,
                     bypassed->second, bypassed->second / heard->second,
                     switching->second, switching->second / heard->second);
    }
}
