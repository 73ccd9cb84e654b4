/*
 * Builds the effect description from a temporary processor. describeEffect reads the bus counts,
 * then adds names, category, creation procedures and finally components, stopping at the first
 * result other than success. addComponents tries every pair of described stem formats, input and
 * output each mono then stereo, and keeps a pair only when the host supports both formats and the
 * processor accepts the layout. The native plug-in IDs collected across the pairs must all differ.
 * The processor is deleted when describeEffect returns.
 */
#include "EffectDescription.h"

#include "AaxSettings.h"
#include "ComponentDescription.h"
#include "ModuleProcedures.h"
#include "StemFormats.h"

#include <algorithm>
#include <vector>

namespace pyrelith::aax
{
namespace
{
Result addNames (IEffectDescriptor& effect, const juce::AudioProcessor& processor)
{
    // The plug-in name is put first, and removeDuplicates keeps the first occurrence,
    // case-sensitively. The name therefore stays first, and alternate names equal to it are
    // dropped.
    auto names = processor.getAlternateDisplayNames();
    names.insert (0, settings::pluginName);
    names.removeDuplicates (false);

    for (const auto& name : names)
        if (const auto added = effect.addName (name.toRawUTF8()); added != result::success)
            return added;

    return result::success;
}

// The processor takes the pair when a full layout with these main buses and every other bus
// disabled is one it accepts.
bool acceptsMainLayout (const juce::AudioProcessor& processor, int numInputBuses, int numOutputBuses,
                        StemFormat input, StemFormat output)
{
    // A processor without at least one input bus and one output bus gives no component at all.
    if (numInputBuses < 1 || numOutputBuses < 1)
        return false;

    juce::AudioProcessor::BusesLayout layout;

    for (int bus = 0; bus < numInputBuses; ++bus)
        layout.inputBuses.add (bus == 0 ? channelSetFor (input) : juce::AudioChannelSet::disabled());

    for (int bus = 0; bus < numOutputBuses; ++bus)
        layout.outputBuses.add (bus == 0 ? channelSetFor (output) : juce::AudioChannelSet::disabled());

    return processor.checkBusesLayoutSupported (layout);
}

Result addComponent (IEffectDescriptor& effect, StemFormat input, StemFormat output,
                     std::vector<PropertyValue>& nativePluginIds)
{
    auto* component = effect.newComponentDescriptor();

    if (component == nullptr)
        return result::refusedByHost;

    PropertyValue nativeId = 0;

    if (const auto described = describeComponent (*component, input, output, nativeId); described != result::success)
        return described;

    // A host tells components apart by their native plug-in ID.
    if (std::find (nativePluginIds.begin(), nativePluginIds.end(), nativeId) != nativePluginIds.end())
        return result::failed;

    // The ID is recorded before the host accepts the component; if the host refuses, the whole
    // description stops anyway.
    nativePluginIds.push_back (nativeId);
    return effect.addComponent (component);
}

Result addComponents (IEffectDescriptor& effect, const HostStemSupport& hostSupport,
                      const juce::AudioProcessor& processor, int numInputBuses, int numOutputBuses)
{
    std::vector<PropertyValue> nativePluginIds;

    // Pairs are tried as mono/mono, mono/stereo, stereo/mono and stereo/stereo. A skipped pair
    // adds nothing, and when all four are skipped the result is still success, with no components.
    for (const auto input : describedStemFormats)
    {
        for (const auto output : describedStemFormats)
        {
            if (! (hostSupport.supports (input) && hostSupport.supports (output)))
                continue;

            if (! acceptsMainLayout (processor, numInputBuses, numOutputBuses, input, output))
                continue;

            if (const auto added = addComponent (effect, input, output, nativePluginIds); added != result::success)
                return added;
        }
    }

    return result::success;
}

Result addProcedures (IEffectDescriptor& effect)
{
    // The GUI procedure is added first; if the host refuses it, the parameters procedure is never
    // offered.
    const auto gui = effect.addProcedure (&createEffectGui, ProcedureId::createEffectGui);
    return gui != result::success ? gui : effect.addProcedure (&createEffectParameters, ProcedureId::createEffectParameters);
}
} // namespace

Result describeEffect (IEffectDescriptor& effect, const HostStemSupport& hostSupport, ProcessorCreator create)
{
    const auto processor = createTemporaryProcessor (create);

    if (processor == nullptr)
        return result::failed;

    // Bus counts are read once and reused for every pair that addComponents tests.
    const auto numInputBuses = processor->getBusCount (true);
    const auto numOutputBuses = processor->getBusCount (false);

    if (const auto named = addNames (effect, *processor); named != result::success)
        return named;

    if (const auto categorised = effect.addCategory (settings::category); categorised != result::success)
        return categorised;

    // The processor declares no meter parameters and the module has no page table, so no meter
    // or resource descriptions follow.
    if (const auto procedures = addProcedures (effect); procedures != result::success)
        return procedures;

    return addComponents (effect, hostSupport, *processor, numInputBuses, numOutputBuses);
}
} // namespace pyrelith::aax
