/*
 * Wraps JUCE's VST3 factory so that a host sees all of JUCE's classes, at their usual indices,
 * plus one compatibility class appended after them. Every class query and instance request is
 * passed through to JUCE's factory, except for the index equal to JUCE's class count and for the
 * compatibility class ID, which this file answers itself. The compatibility class info is built
 * once and shared by all three class info calls. GetPluginFactory creates a new wrapper around
 * JUCE's renamed entry point on each call.
 */
#include "PluginFactory.h"

#include "PluginCompatibility.h"

#include <juce_core/juce_core.h>

#include <cstring>

// JUCE's own entry point, renamed at build time so that the exported one below can wrap it.
extern "C" Steinberg::IPluginFactory* PLUGIN_API juceGetPluginFactory();

namespace pyrelith::vst3
{
using namespace Steinberg;

// The last two words come from the plug-in's manufacturer and plugin codes, so plug-ins with
// different codes get different class IDs.
const FUID PluginFactory::compatibilityClassID (0xABCDEF01, 0xC0DEF00D, JucePlugin_ManufacturerCode,
                                                JucePlugin_PluginCode);

namespace
{
// One class that can have many instances, with class flags 0 and no subcategories; the vendor and
// version come from the same build settings as JUCE's classes.
PClassInfo2 makeCompatibilityClassInfo()
{
    TUID cid;
    PluginFactory::compatibilityClassID.toTUID (cid);
    return PClassInfo2 (cid, PClassInfo::kManyInstances, "Plugin Compatibility Class", JucePlugin_Name,
                        0, "", JucePlugin_Manufacturer, JucePlugin_VersionString, kVstVersionString);
}

// The function-local static is built on the first call, and C++ makes that first build
// thread-safe. It is returned by reference so that getClassInfo can copy part of it.
const PClassInfo2& compatibilityClassInfo()
{
    static const PClassInfo2 info = makeCompatibilityClassInfo();
    return info;
}
} // namespace

PluginFactory::PluginFactory (IPluginFactory* juceFactoryToWrap) noexcept
    : juceFactory (juceFactoryToWrap)
{
}

// Drops the one reference that GetPluginFactory handed over; a null factory is tolerated here and
// in every other method.
PluginFactory::~PluginFactory()
{
    if (juceFactory != nullptr)
        juceFactory->release();
}

template <typename Interface>
Interface* PluginFactory::juceInterface() const
{
    // JUCE's factory implements every factory interface version on one object, so the cast
    // result needs no reference of its own beyond the one this object holds.
    void* result = nullptr;

    if (juceFactory == nullptr || juceFactory->queryInterface (Interface::iid, &result) != kResultOk)
        return nullptr;

    auto* typed = static_cast<Interface*> (result);
    // queryInterface added a reference, and keeping it would hold JUCE's factory alive after this
    // wrapper is gone.
    typed->release();
    return typed;
}

// IPluginFactory3 derives from IPluginFactory2, which derives from IPluginFactory, so one pointer
// serves all four IDs.
tresult PLUGIN_API PluginFactory::queryInterface (const TUID queriedIid, void** obj)
{
    if (FUnknownPrivate::iidEqual (queriedIid, IPluginFactory3::iid)
        || FUnknownPrivate::iidEqual (queriedIid, IPluginFactory2::iid)
        || FUnknownPrivate::iidEqual (queriedIid, IPluginFactory::iid)
        || FUnknownPrivate::iidEqual (queriedIid, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<IPluginFactory3*> (this);
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API PluginFactory::addRef()
{
    return ++refCount;
}

// When the count reaches zero the destructor runs, and that releases JUCE's factory too.
uint32 PLUGIN_API PluginFactory::release()
{
    const auto remaining = --refCount;

    if (remaining == 0)
        delete this;

    return remaining;
}

tresult PLUGIN_API PluginFactory::getFactoryInfo (PFactoryInfo* info)
{
    return juceFactory != nullptr ? juceFactory->getFactoryInfo (info) : kInternalError;
}

// With no JUCE factory the count is 0, so the compatibility class becomes the only class, at index
// 0.
int32 PluginFactory::countJuceClasses() const
{
    return juceFactory != nullptr ? juceFactory->countClasses() : 0;
}

// The compatibility class always comes right after JUCE's classes; with two JUCE classes it is
// index 2.
bool PluginFactory::isCompatibilityIndex (int32 index) const
{
    return index == countJuceClasses();
}

int32 PLUGIN_API PluginFactory::countClasses()
{
    return countJuceClasses() + 1;
}

tresult PLUGIN_API PluginFactory::getClassInfo (int32 index, PClassInfo* info)
{
    // Valid indices run from 0 to countJuceClasses() inclusive, so with two JUCE classes 3 is
    // refused. With a null JUCE factory only index 0 passes, and it is the compatibility index, so
    // juceFactory is never dereferenced.
    if (info == nullptr || index < 0 || index > countJuceClasses())
        return kInvalidArgument;

    if (! isCompatibilityIndex (index))
        return juceFactory->getClassInfo (index, info);

    // PClassInfo2 begins with PClassInfo's fields in the same order, so copying the leading bytes
    // gives the older form.
    std::memcpy (info, &compatibilityClassInfo(), sizeof (PClassInfo));
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfo2 (int32 index, PClassInfo2* info)
{
    if (info == nullptr || index < 0 || index > countJuceClasses())
        return kInvalidArgument;

    if (! isCompatibilityIndex (index))
    {
        auto* factory2 = juceInterface<IPluginFactory2>();
        // A JUCE factory without the newer interface gets kNotImplemented rather than a fallback.
        return factory2 != nullptr ? factory2->getClassInfo2 (index, info) : kNotImplemented;
    }

    *info = compatibilityClassInfo();
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfoUnicode (int32 index, PClassInfoW* info)
{
    if (info == nullptr || index < 0 || index > countJuceClasses())
        return kInvalidArgument;

    if (! isCompatibilityIndex (index))
    {
        auto* factory3 = juceInterface<IPluginFactory3>();
        return factory3 != nullptr ? factory3->getClassInfoUnicode (index, info) : kNotImplemented;
    }

    // fromAscii copies the ASCII class info into the UTF-16 fields.
    info->fromAscii (compatibilityClassInfo());
    return kResultOk;
}

// obj is cleared before the other checks, so a refused request never leaves the caller with a
// stale pointer.
tresult PLUGIN_API PluginFactory::createInstance (FIDString cid, FIDString iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;

    *obj = nullptr;

    if (cid == nullptr || iid == nullptr)
        return kInvalidArgument;

    // Any class ID other than the compatibility class goes to JUCE's factory.
    if (! FUnknownPrivate::iidEqual (cid, compatibilityClassID.toTUID()))
        return juceFactory != nullptr ? juceFactory->createInstance (cid, iid, obj) : kNoInterface;

    // The count starts at 1. A successful queryInterface raises it to 2, and the release drops it
    // back to 1, which the caller now owns. On failure the release takes it to 0 and deletes the
    // instance.
    auto* instance = PluginCompatibility::createInstance();
    const auto result = instance->queryInterface (iid, obj);
    instance->release();
    // Every failure is reported as kNoInterface.
    return result == kResultOk ? kResultOk : kNoInterface;
}

tresult PLUGIN_API PluginFactory::setHostContext (FUnknown* context)
{
    auto* factory3 = juceInterface<IPluginFactory3>();
    return factory3 != nullptr ? factory3->setHostContext (context) : kNotImplemented;
}
} // namespace pyrelith::vst3

// GCC and Clang syntax; it keeps the entry points exported even when other symbols are hidden by
// default.
#define PYRELITH_EXPORT extern "C" __attribute__ ((visibility ("default")))

// The new wrapper starts with one reference, which belongs to the host.
PYRELITH_EXPORT Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    return new pyrelith::vst3::PluginFactory (juceGetPluginFactory());
}

// Windows hosts call these two around loading the module; they are exported here as well so that
// the module answers them on every platform.
PYRELITH_EXPORT bool InitDll()
{
    // No per-module setup is done here, so loading always succeeds.
    return true;
}

PYRELITH_EXPORT bool ExitDll()
{
    // Nothing to tear down; unloading always succeeds.
    return true;
}
