/*
 * Creates the description's processor while JUCE's wrapper type is AAX, using a guard object whose
 * destructor restores the previous type even if create throws.
 */
#include "TemporaryProcessor.h"

namespace pyrelith::aax
{
namespace
{
// Holds JUCE's wrapper type at AAX for its lifetime, also when creation throws.
class ScopedAaxWrapperType
{
public:
    ScopedAaxWrapperType() noexcept
        : previous (juce::PluginHostType::jucePlugInClientCurrentWrapperType)
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_AAX;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    }

    ~ScopedAaxWrapperType()
    {
        // The next-plug-in type goes back to undefined, not to an earlier value; only the current
        // wrapper type is restored from previous.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous;
    }

    ScopedAaxWrapperType (const ScopedAaxWrapperType&) = delete;
    ScopedAaxWrapperType& operator= (const ScopedAaxWrapperType&) = delete;

private:
    const juce::AudioProcessor::WrapperType previous;
};
} // namespace

std::unique_ptr<juce::AudioProcessor> createTemporaryProcessor (ProcessorCreator create)
{
    if (create == nullptr)
        return nullptr;

    // The guard outlives create() and is destroyed after the unique_ptr owns the result.
    const ScopedAaxWrapperType wrapperType;
    return std::unique_ptr<juce::AudioProcessor> (create());
}
} // namespace pyrelith::aax
