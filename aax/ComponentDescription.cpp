/*
 * Fills one AAX component description for a pair of main stem formats. describeComponent derives
 * the native plug-in ID, registers the algorithm-context fields through describeFields, asks the
 * component for a property map, fills it through describeProperties and then registers the process
 * procedure against that map. Each stage returns the first failing result code. Within a stage,
 * inOrder stops at the first refused step, so a host that refuses one part receives nothing after
 * it.
 */
#include "ComponentDescription.h"

#include "AaxSettings.h"
#include "InOrder.h"
#include "ModuleProcedures.h"
#include "PluginIds.h"
#include "StemFormats.h"

namespace pyrelith::aax
{
namespace
{
// Sizes of the private data blocks: the plug-in instance and the two placeholders are pointers
// on the 64-bit platforms the module is built for, the prepared flag is a 32-bit integer.
constexpr std::uint32_t pointerSize = 8;
constexpr std::uint32_t flagSize = 4;
constexpr std::uint32_t bypassStateSize = 4;

// The steps add fields in index order, 0 to 8, matching the field namespace, so a change to either
// list must keep the two in step.
Result describeFields (IComponentDescriptor& c)
{
    const auto noOptions = PrivateDataOptions::none;

    return inOrder ([&] { return c.addAudioIn (field::audioInput); },
                    [&] { return c.addAudioOut (field::audioOutput); },
                    [&] { return c.addAudioBufferLength (field::bufferLength); },
                    [&] { return c.addDataInPort (field::bypass, bypassStateSize, DataPortType::bypassState); },
                    [&] { return c.addMidiNode (field::midiInput, MidiNodeType::localInput,
                                                settings::midiInputName, settings::midiChannelMask); },
                    [&] { return c.addPrivateData (field::pluginInstance, pointerSize, noOptions); },
                    [&] { return c.addPrivateData (field::preparedFlag, flagSize, noOptions); },
                    [&] { return c.addPrivateData (field::meterTaps, pointerSize, noOptions); },
                    [&] { return c.addPrivateData (field::sideChainInput, pointerSize, noOptions); });
}

// The audio-suite ID uses its own base code with the same layout indices as the native ID, so mono
// in and stereo out gives "jybc" beside the native "jcbc". Stem formats go in as their raw
// numbers, for example stereo as 0x00010002, and the flags go in as 1 or 0.
Result describeProperties (IPropertyMap& p, StemFormat input, StemFormat output, PropertyValue nativeId)
{
    const auto audioSuiteId = pluginIdFor (audioSuitePluginIdBase, layoutIndexOf (input), layoutIndexOf (output));

    return inOrder ([&] { return p.addProperty (PropertyId::manufacturerId, settings::manufacturerCode); },
                    [&] { return p.addProperty (PropertyId::productId, settings::productCode); },
                    [&] { return p.addProperty (PropertyId::canBypass, settings::canBypass ? 1 : 0); },
                    [&] { return p.addProperty (PropertyId::inputStemFormat, static_cast<PropertyValue> (input)); },
                    [&] { return p.addProperty (PropertyId::outputStemFormat, static_cast<PropertyValue> (output)); },
                    [&] { return p.addProperty (PropertyId::nativePluginId, nativeId); },
                    [&] { return p.addProperty (PropertyId::audioSuitePluginId, audioSuiteId); },
                    [&] { return p.addProperty (PropertyId::multiMonoSupport, settings::multiMonoSupport ? 1 : 0); },
                    [&] { return p.addProperty (PropertyId::observesTransportState,
                                                settings::observesTransportState ? 1 : 0); });
}
} // namespace

Result describeComponent (IComponentDescriptor& component, StemFormat input, StemFormat output,
                          PropertyValue& nativePluginId)
{
    // The ID is written before any host call, so the caller receives it even when a later step
    // fails.
    nativePluginId = pluginIdFor (nativePluginIdBase, layoutIndexOf (input), layoutIndexOf (output));

    if (const auto fields = describeFields (component); fields != result::success)
        return fields;

    auto* properties = component.newPropertyMap();

    if (properties == nullptr)
        return result::refusedByHost;

    // The map is filled before the process procedure is added, because that call hands the same
    // map over as the description of the components the procedure serves.
    if (const auto filled = describeProperties (*properties, input, output, nativePluginId); filled != result::success)
        return filled;

    // The plug-in has a single output bus, so there are no auxiliary output stems to add.
    return component.addProcessProcedure (&processAlgorithm, properties, nullptr, nullptr);
}
} // namespace pyrelith::aax
