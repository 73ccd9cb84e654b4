/*
 * Checks the AAX description routine by letting it describe the plug-in into a recording
 * collection and comparing the logged calls, in order, with the expected lists. A subclass of the
 * plug-in's processor writes its own creation and deletion into the same log, through a file-wide
 * pointer that describeWatched sets before each description, so the temporary processor's lifetime
 * can be placed among the host's calls. Table-driven cases vary the host's stem-format answers and
 * the call the host refuses. Further tests pin the plug-in ID rule and check that the AAX identity
 * matches the build's VST3 identity macros.
 */
#include "AaxExpectedCalls.h"
#include "AaxSettings.h"
#include "GetEffectDescriptions.h"
#include "PluginIds.h"
#include "QZPyrelithAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace aaxtest;

namespace
{
// describeWatched sets this before every description; the processor's constructor and destructor
// dereference it, so it must point at a live log whenever describeEffects creates or deletes a
// processor.
CallLog* processorLog = nullptr;

// The plug-in's processor, reporting its creation (with the wrapper types it saw) and its
// deletion into the same log as the host's calls.
class WatchedProcessor final : public QZPyrelithAudioProcessor
{
public:
    WatchedProcessor()
    {
        // The expected line "processor.created wrapper AAX loadedAs AAX" means both report AAX
        // while the processor is built, even though the DescribesThePluginCallByCall test checks
        // that the loaded-as type is back to its old value afterwards.
        processorLog->record (std::string ("processor.created wrapper ") + getWrapperTypeDescription (wrapperType)
                              + " loadedAs " + getWrapperTypeDescription (juce::PluginHostType::getPluginLoadedAs()));
    }

    ~WatchedProcessor() override { processorLog->record ("processor.deleted"); }
};

juce::AudioProcessor* createWatchedProcessor()
{
    // A plain function, because describeEffects takes the factory as a function pointer.
    return new WatchedProcessor();
}

Result describeWatched (CallLog& log, ICollection& collection)
{
    // Set first, so the processor's lines land between the collection's calls in the single
    // sequence the tests compare.
    processorLog = &log;
    return describeEffects (&collection, &createWatchedProcessor);
}

// Flattens every property map of every component into (input stem format, output stem format)
// pairs. at() throws when a map lacks either property, so a missing format fails the test.
std::vector<std::pair<std::uint32_t, std::uint32_t>> componentFormats (const RecordingCollection& collection)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> formats;

    for (const auto& effect : collection.effects)
        for (const auto& component : effect.components)
            for (const auto& map : component.propertyMaps)
                formats.emplace_back ((std::uint32_t) map.values.at (PropertyId::inputStemFormat),
                                      (std::uint32_t) map.values.at (PropertyId::outputStemFormat));

    return formats;
}

// Counts exact matches only; a call that merely starts with the string is not counted.
long count (const std::vector<std::string>& calls, const std::string& call)
{
    return std::count (calls.begin(), calls.end(), call);
}
} // namespace

// Every call in order: one name, the category, the two procedures, mono -> mono then
// stereo -> stereo with their fields, properties and plug-in IDs, the processor gone before the
// effect is added, the package name twice and the version.
TEST (AaxDescription, DescribesThePluginCallByCall)
{
    // Captured so the test can check that describing the plug-in leaves the host type JUCE reports
    // unchanged.
    const auto loadedAsBefore = juce::PluginHostType::getPluginLoadedAs();
    CallLog log;
    RecordingCollection collection (log);

    EXPECT_EQ (describeWatched (log, collection), result::success);
    // With true, the expected list holds the processor's creation after the descriptor is made and
    // its deletion before the effect is added.
    EXPECT_EQ (log.calls, expectedRegistration (true));
    EXPECT_EQ (juce::PluginHostType::getPluginLoadedAs(), loadedAsBefore);

    ASSERT_EQ (collection.effects.size(), 1u);
    const auto& effect = collection.effects.front();
    // The registered GUI and parameter procedures can be called here, and they return null.
    EXPECT_EQ (effect.procedures.at (ProcedureId::createEffectGui)(), nullptr);
    EXPECT_EQ (effect.procedures.at (ProcedureId::createEffectParameters)(), nullptr);

    for (const auto& component : effect.components)
        ASSERT_NE (component.process, nullptr);
}

TEST (AaxDescription, TemporaryProcessorIsThePluginsOwnBuiltForAax)
{
    const auto loadedAsBefore = juce::PluginHostType::getPluginLoadedAs();
    const auto processor = createTemporaryProcessor();

    // The temporary processor is the plug-in's own class, built with the AAX wrapper type, and the
    // global loaded-as type is restored once it exists.
    ASSERT_NE (dynamic_cast<QZPyrelithAudioProcessor*> (processor.get()), nullptr);
    EXPECT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_AAX);
    EXPECT_EQ (juce::PluginHostType::getPluginLoadedAs(), loadedAsBefore);
    // A null factory gives no processor.
    EXPECT_EQ (createTemporaryProcessor (nullptr), nullptr);
}

// Where the host's stem-format information answers for a format by property, that answer
// decides; otherwise formats up to index 12 (mono and stereo) count as supported. Pairs the
// processor does not accept (mono -> stereo, stereo -> mono) never give a component.
TEST (AaxDescription, OffersTheLayoutsTheHostSupports)
{
    using Formats = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    using Answers = std::map<StemFormat, SupportLevel>;
    const auto yes = SupportLevel::supported;
    const auto no = SupportLevel::unsupported;
    const Formats both { { mono, mono }, { stereo, stereo } };

    // hasHost decides whether the collection offers a description host; answers is the feature
    // information that host gives, with nullopt for none; expected lists the component formats in
    // order.
    struct Case
    {
        const char* name;
        bool hasHost;
        std::optional<FeatureAnswers> answers;
        Formats expected;
    };

    // Traced: in "information not by property" the top-level level is supported rather than
    // byProperty, so the mono "no" is ignored and both layouts stay. In "answer neither yes nor
    // no", stereo's byProperty answer is not a yes, so stereo is dropped, while mono has no answer
    // and falls back to the index rule, so it stays.
    const Case cases[] = {
        { "no description host", false, std::nullopt, both },
        { "host without stem-format information", true, std::nullopt, both },
        { "information not by property", true, FeatureAnswers { SupportLevel::supported, true, { { StemFormat::mono, no } } }, both },
        { "both supported", true, FeatureAnswers { SupportLevel::byProperty, true, Answers { { StemFormat::mono, yes }, { StemFormat::stereo, yes } } }, both },
        { "stereo unsupported", true, FeatureAnswers { SupportLevel::byProperty, true, Answers { { StemFormat::mono, yes }, { StemFormat::stereo, no } } }, { { mono, mono } } },
        { "mono unsupported", true, FeatureAnswers { SupportLevel::byProperty, true, Answers { { StemFormat::mono, no }, { StemFormat::stereo, yes } } }, { { stereo, stereo } } },
        { "neither supported", true, FeatureAnswers { SupportLevel::byProperty, true, Answers { { StemFormat::mono, no }, { StemFormat::stereo, no } } }, {} },
        { "no answer for stereo", true, FeatureAnswers { SupportLevel::byProperty, true, Answers { { StemFormat::mono, yes } } }, both },
        { "answer neither yes nor no", true, FeatureAnswers { SupportLevel::byProperty, true, Answers { { StemFormat::stereo, SupportLevel::byProperty } } }, { { mono, mono } } },
        { "no property map", true, FeatureAnswers { SupportLevel::byProperty, false, {} }, both },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CallLog log;
        // Built even when the collection is given no host, so its counters can be checked in every
        // case.
        const RecordingDescriptionHost host (log, c.answers);
        RecordingCollection collection (log, c.hasHost ? &host : nullptr);

        EXPECT_EQ (describeWatched (log, collection), result::success);
        EXPECT_EQ (componentFormats (collection), c.expected);
        // Whatever the layouts, even with no component at all, one processor comes and goes, the
        // name is added once and the package name twice.
        EXPECT_EQ (count (log.calls, "processor.created wrapper AAX loadedAs AAX"), 1);
        EXPECT_EQ (count (log.calls, "processor.deleted"), 1);
        EXPECT_EQ (count (log.calls, "effect.addName " + pluginName), 1);
        EXPECT_EQ (count (log.calls, "collection.addPackageName " + pluginName), 2);

        // Everything acquired from the host went back, the feature information last of all.
        EXPECT_EQ (host.featureInfoHeld, 0);
        // featureInfo exists only when the case gave answers; with none there is nothing held to
        // check.
        EXPECT_EQ (host.featureInfo.has_value() ? host.featureInfo->propertiesHeld : 0, 0);
        EXPECT_EQ (count (log.calls, "host.acquireFeatureProperties 1"), c.hasHost ? 1 : 0);

        // When feature information was acquired, its release is the very last call, after the
        // package version; without it, the version is last.
        if (c.answers.has_value())
            EXPECT_EQ (log.calls.back(), "host.releaseFeatureProperties");
        else
            EXPECT_EQ (log.calls.back(), "collection.setPackageVersion 0x10202");
    }
}

// A host that refuses any part of the description gets the failure back and nothing more of the
// description; the temporary processor and the host's feature information go back all the same.
TEST (AaxDescription, StopsAtTheFirstRefusal)
{
    struct Case
    {
        // A prefix of the one call the log refuses; the match is found with the prefix test below.
        const char* refused;
        Result expected;
        bool processorCreated;
    };

    // The results follow a pattern: refusals of calls that hand back a new descriptor or property
    // map give result::refusedByHost, other refusals pass refusalCode back.
    // collection.newDescriptor comes before the processor is created, so refusing it leaves no
    // processor.
    const Case cases[] = {
        { "collection.newDescriptor", result::refusedByHost, false },
        { "effect.addName", refusalCode, true },
        { "effect.addCategory", refusalCode, true },
        { "effect.addProcedure 0", refusalCode, true },
        { "effect.newComponentDescriptor c1", result::refusedByHost, true },
        { "c0.addMidiNode", refusalCode, true },
        { "c1.addPrivateData 8", refusalCode, true },
        { "c0.newPropertyMap", result::refusedByHost, true },
        { "c1.p0.add 13", refusalCode, true },
        { "c0.addProcessProcedure", refusalCode, true },
        { "effect.addComponent c1", refusalCode, true },
        { "collection.addEffect", refusalCode, true },
        { "collection.addPackageName", refusalCode, true },
        { "collection.setPackageVersion", refusalCode, true },
    };

    const FeatureAnswers answers { SupportLevel::byProperty, true,
                                   { { StemFormat::mono, SupportLevel::supported }, { StemFormat::stereo, SupportLevel::supported } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.refused);
        CallLog log;
        log.refuse = c.refused;
        const RecordingDescriptionHost host (log, answers);
        RecordingCollection collection (log, &host);

        EXPECT_EQ (describeWatched (log, collection), c.expected);

        const auto refused = std::find_if (log.calls.begin(), log.calls.end(),
                                           [&] (const std::string& call) { return call.rfind (c.refused, 0) == 0; });
        ASSERT_NE (refused, log.calls.end());

        // After the refusal only clean-up may appear: the processor's deletion and the release of
        // the host's feature information.
        for (auto later = std::next (refused); later != log.calls.end(); ++later)
            EXPECT_TRUE (*later == "processor.deleted" || *later == "host.releaseFeatureProperties") << *later;

        EXPECT_EQ (count (log.calls, "processor.created wrapper AAX loadedAs AAX"), c.processorCreated ? 1 : 0);
        EXPECT_EQ (count (log.calls, "processor.deleted"), c.processorCreated ? 1 : 0);
        EXPECT_EQ (host.featureInfoHeld, 0);
        // Dereferenced without a check because every case here gives answers.
        EXPECT_EQ (host.featureInfo->propertiesHeld, 0);
    }

    // A null collection is rejected at once.
    EXPECT_EQ (GetEffectDescriptions (nullptr), result::nullArgument);
}

// The Part's IDs for mono and stereo are JUCE's defaults; beyond them the rule runs on through
// upper-case letters and digits.
TEST (AaxDescription, PluginIdsAdvanceByLayoutIndex)
{
    struct Case
    {
        int input, output;
        const char* native;
        const char* audioSuite;
    };

    // The cases show the rule: the third character comes from the input's layout index and the
    // fourth from the output's, with 0..25 as a..z, 26..51 as A..Z and 52..61 as 0..9, so 26 gives
    // 'A', 61 gives '9', and 62 and 63 start again at 'a' and 'b'.
    const Case cases[] = {
        { 1, 1, "jcbb", "jybb" },
        { 2, 2, "jccc", "jycc" },
        { 0, 2, "jcac", "jyac" },
        { 26, 61, "jcA9", "jyA9" },
        { 62, 63, "jcab", "jyab" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ ((std::uint32_t) pluginIdFor (nativePluginIdBase, c.input, c.output), code (c.native));
        EXPECT_EQ ((std::uint32_t) pluginIdFor (audioSuitePluginIdBase, c.input, c.output), code (c.audioSuite));
    }

    QZPyrelithAudioProcessor processor;

    // The processor's own ID answer must agree with pluginIdFor, with the channel count as layout
    // index: mono gives index 1, stereo index 2.
    for (const auto& set : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
        for (const auto audioSuite : { false, true })
            EXPECT_EQ (processor.getAAXPluginIDForMainBusConfig (set, set, audioSuite),
                       pluginIdFor (audioSuite ? audioSuitePluginIdBase : nativePluginIdBase,
                                    set.size(), set.size()));
}

// Both modules are one plug-in to the user: the AAX identity matches what the build gives the
// VST3 module.
TEST (AaxDescription, SharesTheVst3ModulesIdentity)
{
    // JUCE_STRINGIFY turns the identifier macro into a string literal so it can be compared as
    // text.
    EXPECT_STREQ (settings::effectId, JUCE_STRINGIFY (JucePlugin_AAXIdentifier));
    EXPECT_STREQ (settings::pluginName, JucePlugin_Name);
    EXPECT_STREQ (settings::manufacturerName, JucePlugin_Manufacturer);
    EXPECT_EQ (settings::versionCode, (std::uint32_t) JucePlugin_VersionCode);
    EXPECT_EQ ((std::uint32_t) settings::manufacturerCode, (std::uint32_t) JucePlugin_ManufacturerCode);
    EXPECT_EQ ((std::uint32_t) settings::productCode, (std::uint32_t) JucePlugin_PluginCode);
}
