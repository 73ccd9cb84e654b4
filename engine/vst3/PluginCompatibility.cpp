#include "PluginCompatibility.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

namespace pyrelith::vst3
{
using namespace Steinberg;

const FUID IPluginCompatibility::iid (0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);

tresult PLUGIN_API PluginCompatibility::queryInterface (const TUID queriedIid, void** obj)
{
    if (FUnknownPrivate::iidEqual (queriedIid, IPluginCompatibility::iid)
        || FUnknownPrivate::iidEqual (queriedIid, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<IPluginCompatibility*> (this);
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API PluginCompatibility::addRef()
{
    return ++refCount;
}

uint32 PLUGIN_API PluginCompatibility::release()
{
    const auto remaining = --refCount;

    if (remaining == 0)
        delete this;

    return remaining;
}

tresult PLUGIN_API PluginCompatibility::getCompatibilityJSON (IBStream* stream)
{
    if (stream == nullptr)
        return kInvalidArgument;

    const juce::ScopedJuceInitialiser_GUI libraryInitialiser;

    // The temporary processor is created exactly as the component would create it; it reads no
    // files and opens no editor, and it is gone again before the answer is written.
    {
        const auto processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_VST3);
        // This JUCE finds a processor's VST3 extensions by casting, as the component does.
        juce::ignoreUnused (dynamic_cast<juce::VST3ClientExtensions*> (processor.get()));
    }

    const juce::String json = juce::JSON::toString (juce::var (juce::Array<juce::var>()), true);
    const auto utf8 = json.toUTF8();
    const auto size = (int32) utf8.sizeInBytes() - 1;
    int32 written = 0;

    const auto result = stream->write (const_cast<char*> (utf8.getAddress()), size, &written);
    return result == kResultOk && written == size ? kResultOk : kResultFalse;
}

FUnknown* PluginCompatibility::createInstance()
{
    return static_cast<IPluginCompatibility*> (new PluginCompatibility());
}
} // namespace pyrelith::vst3
