/*
 * Handles effect registration. describeEffects rejects a null collection and turns any exception
 * into result::failed. describe builds the effect with JUCE initialised, and adds the effect and
 * the package details to the collection only once the effect description has succeeded.
 */
#include "GetEffectDescriptions.h"

#include "AaxSettings.h"
#include "EffectDescription.h"
#include "InOrder.h"

#include <juce_events/juce_events.h>

namespace pyrelith::aax
{
namespace
{
Result describePackage (ICollection& collection, IEffectDescriptor& effect)
{
    // The effect is added under its identifier first; the manufacturer, package names and version
    // follow only if the host took it.
    return inOrder ([&] { return collection.addEffect (settings::effectId, &effect); },
                    [&] { return collection.setManufacturerName (settings::manufacturerName); },
                    [&] { return collection.addPackageName (settings::pluginDescription); },
                    [&] { return collection.addPackageName (settings::pluginName); },
                    [&] { return collection.setPackageVersion (settings::versionCode); });
}

Result describe (ICollection& collection, ProcessorCreator create)
{
    // The processor and its parameters need JUCE's message loop and GUI support while they live.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Declared after the JUCE initialiser, so the feature information goes back to the host before
    // JUCE shuts down.
    const HostStemSupport hostSupport (collection);

    auto* effect = collection.newDescriptor();

    if (effect == nullptr)
        return result::refusedByHost;

    if (const auto described = describeEffect (*effect, hostSupport, create); described != result::success)
        return described;

    return describePackage (collection, *effect);
}
} // namespace

Result describeEffects (ICollection* collection, ProcessorCreator create) noexcept
{
    if (collection == nullptr)
        return result::nullArgument;

    // Nothing may leave the module towards the host as an exception.
    try
    {
        return describe (*collection, create);
    }
    catch (...)
    {
        return result::failed;
    }
}

Result GetEffectDescriptions (ICollection* collection) noexcept
{
    return describeEffects (collection, &createPluginFilter);
}
} // namespace pyrelith::aax
