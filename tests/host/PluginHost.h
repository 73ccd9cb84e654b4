#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace pyrelith::host
{
// Loads the built Pyrelith.vst3 through JUCE's VST3 hosting, as a DAW does.
class PluginHost
{
public:
    PluginHost();

    const juce::PluginDescription& description() const noexcept { return pluginDescription; }

    // A new instance, not yet prepared. Fails the calling test when the module cannot be loaded.
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0, int blockSize = 512);

    static juce::File bundle();

    // Runs the host's message loop, which delivers the plug-in's latency and parameter
    // notifications to the host side.
    static void pumpMessages (int milliseconds = 50);

    // Runs the message loop until done() holds or the timeout passes; true when it held. Waits
    // for something that must happen are written this way, so a slow machine only takes longer.
    static bool pumpUntil (const std::function<bool()>& done, int timeoutMilliseconds = 5000);

    static bool allFinite (const juce::AudioBuffer<float>& buffer);

private:
    juce::VST3PluginFormat format;
    juce::PluginDescription pluginDescription;
};
} // namespace pyrelith::host
