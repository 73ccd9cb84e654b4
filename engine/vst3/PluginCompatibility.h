#pragma once

#include "Vst3Sdk.h"

#include <atomic>

namespace pyrelith::vst3
{
// The SDK copy shipped with this JUCE predates the plug-in compatibility interface, so it is
// declared here from the public VST3 API: hosts that find no moduleinfo.json ask an object of the
// factory's "Plugin Compatibility Class" for a UTF-8 JSON list of older classes it replaces.
class IPluginCompatibility : public Steinberg::FUnknown
{
public:
    virtual Steinberg::tresult PLUGIN_API getCompatibilityJSON (Steinberg::IBStream* stream) = 0;

    static const Steinberg::FUID iid;
};

// Answers the compatibility query by asking a temporary processor for its VST3 client extensions.
// This plug-in replaces no older classes, so the answer is an empty list.
class PluginCompatibility final : public IPluginCompatibility
{
public:
    PluginCompatibility() = default;
    virtual ~PluginCompatibility() = default;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API getCompatibilityJSON (Steinberg::IBStream* stream) override;

    static Steinberg::FUnknown* createInstance();

private:
    std::atomic<Steinberg::uint32> refCount { 1 };
};
} // namespace pyrelith::vst3
