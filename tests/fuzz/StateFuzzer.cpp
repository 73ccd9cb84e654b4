#include "QZPyrelithAudioProcessor.h"

#include <cstddef>
#include <cstdint>

// Arbitrary bytes as a host's saved state, restored into one live instance that is kept across
// inputs, so that a restore which leaves bad state behind shows up in later ones. Every few
// inputs the instance's own state is saved and restored again to exercise what was accepted.
//
// JUCE and the instance are never torn down: libFuzzer ends the process with exit() from inside
// a run, where destroying them would wait on JUCE's timer thread.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    static auto& processor = *new QZPyrelithAudioProcessor();
    static std::size_t runs = 0;
    juce::ignoreUnused (juceInitialiser);

    processor.setStateInformation (data, (int) juce::jmin (size, (std::size_t) std::numeric_limits<int>::max()));

    if (++runs % 64 == 0)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        processor.setStateInformation (saved.getData(), (int) saved.getSize());
    }

    return 0;
}
