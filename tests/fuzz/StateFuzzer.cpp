#include "QZPyrelithAudioProcessor.h"

#include <cstddef>
#include <cstdint>

// Arbitrary bytes as a host's saved state, restored into one live instance that is kept across
// inputs, so that a restore which leaves bad state behind shows up in later ones. Every few
// inputs the instance's own state is saved and restored again to exercise what was accepted.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    static QZPyrelithAudioProcessor processor;
    static std::size_t runs = 0;

    processor.setStateInformation (data, (int) juce::jmin (size, (std::size_t) std::numeric_limits<int>::max()));

    if (++runs % 64 == 0)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        processor.setStateInformation (saved.getData(), (int) saved.getSize());
    }

    return 0;
}
