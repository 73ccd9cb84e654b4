#pragma once

#include "Vst3Sdk.h"

#include <atomic>

namespace pyrelith::vst3
{
// The module's factory as a host sees it: JUCE's factory for the component and edit controller
// classes, plus the compatibility class appended as the third class. Every GetPluginFactory call
// gets a factory object of its own, owned by the caller's single reference.
class PluginFactory final : public Steinberg::IPluginFactory3
{
public:
    // Takes over one reference to JUCE's factory.
    explicit PluginFactory (Steinberg::IPluginFactory* juceFactoryToWrap) noexcept;
    virtual ~PluginFactory();

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API getFactoryInfo (Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override;
    Steinberg::tresult PLUGIN_API getClassInfo (Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::FIDString cid, Steinberg::FIDString iid, void** obj) override;
    Steinberg::tresult PLUGIN_API getClassInfo2 (Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
    Steinberg::tresult PLUGIN_API getClassInfoUnicode (Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
    Steinberg::tresult PLUGIN_API setHostContext (Steinberg::FUnknown* context) override;

    static const Steinberg::FUID compatibilityClassID;

private:
    Steinberg::int32 countJuceClasses() const;
    bool isCompatibilityIndex (Steinberg::int32 index) const;

    template <typename Interface>
    Interface* juceInterface() const;

    Steinberg::IPluginFactory* juceFactory;
    std::atomic<Steinberg::uint32> refCount { 1 };
};
} // namespace pyrelith::vst3
