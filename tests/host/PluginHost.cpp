/*
 * Finds the built VST3 bundle, scans it once at construction with its own VST3PluginFormat, and
 * creates instances from the first description the scan found. The static helpers run the JUCE
 * message loop for a fixed time or until a condition holds, and check audio buffers for NaN or
 * infinity.
 */
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace pyrelith::host
{
PluginHost::PluginHost()
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle().getFullPathName());

    // An empty scan leaves the description at its default, so createInstance then fails and
    // reports the format's error text.
    if (! found.isEmpty())
        pluginDescription = *found.getFirst();
}

juce::File PluginHost::bundle()
{
    // Another build's bundle, for measurements that compare builds.
    if (const auto* other = std::getenv ("PYRELITH_VST3_BUNDLE"); other != nullptr && *other != 0)
        return juce::File (other);

    // Pyrelith.vst3/Contents/x86_64-linux/Pyrelith.so
    return juce::File (PYRELITH_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::createInstance (double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = format.createInstanceFromDescription (pluginDescription, sampleRate, blockSize, error);
    // EXPECT rather than ASSERT lets the call return, so the caller gets null and decides whether
    // to stop.
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

void PluginHost::pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
bool PluginHost::pumpUntil (const std::function<bool()>& done, int timeoutMilliseconds)
{
    // done() is tested before each 5 ms slice, so a condition that already holds returns at once
    // without running the loop.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        pumpMessages (5);
    }

    return true;
}

bool PluginHost::allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}
} // namespace pyrelith::host
