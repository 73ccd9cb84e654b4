// Feeds arbitrary bytes to the preset manager as a user preset file and loads it into a live
// processor: whatever the bytes, the load must either apply a state or change nothing, and no
// parameter may end up outside its range or not a number.

#include "PresetManager.h"
#include "QZPyrelithAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
struct FuzzSession
{
    FuzzSession()
    {
        // The manager creates its folder under the user's Documents folder; keep that in a
        // scratch home rather than the real one.
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        manager = std::make_unique<PresetManager> (processor);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File home { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("pyrelith-fuzz-home", {}, false) };
    juce::TemporaryFile presetFile { ".pyp" };
    QZPyrelithAudioProcessor processor;
    std::unique_ptr<PresetManager> manager;
};

void checkParameters (QZPyrelithAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();

        if (std::isnan (value) || value < 0.0f || value > 1.0f)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static FuzzSession session;

    const auto& file = session.presetFile.getFile();

    if (! file.replaceWithData (data, size))
        return 0;

    session.manager->loadPresetFile (file);
    checkParameters (session.processor);
    return 0;
}
