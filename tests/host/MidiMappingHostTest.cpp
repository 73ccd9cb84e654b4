#include "PluginHost.h"

#include <gtest/gtest.h>

// MIDI controllers reach a VST3 plug-in through the host: JUCE's VST3 hosting asks the plug-in's
// IMidiMapping which parameter stands for each controller, turns a controller in the block's MIDI
// into a change of that emulation parameter, and the plug-in's wrapper turns it back into a
// controller message in processBlock's MIDI buffer. These tests drive exactly that path.
namespace pyrelith::host
{
namespace
{
// The plug-in's own state: only a mapping of controller 74 on channel 3 to the first stage's mix.
juce::MemoryBlock pluginStateMapping74OnChannel3()
{
    juce::XmlElement root ("PARAMETERS");
    auto* map = root.createNewChildElement ("MIDI_MAPPINGS")->createNewChildElement ("MAP");
    map->setAttribute ("cc", 74);
    map->setAttribute ("ch", 3);
    map->setAttribute ("param", "m1mix");

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (root, blob);
    return blob;
}

// The host keeps the component's state as base64 text inside its own XML; swap ours in.
void restorePluginState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& pluginState)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    ASSERT_NE (xml, nullptr);

    auto* component = xml->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);
    component->deleteAllChildElements();
    component->addTextElement (pluginState.toBase64Encoding());

    juce::AudioProcessor::copyXmlToBinary (*xml, hostState);
    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

juce::AudioProcessorParameter& firstStageMix (juce::AudioPluginInstance& instance)
{
    for (auto* p : instance.getParameters())
        if (p->getName (64) == "Tube Mix")
            return *p;

    ADD_FAILURE() << "no parameter named Tube Mix";
    return *instance.getParameters().getFirst();
}

void processWithController (juce::AudioPluginInstance& instance, int channel, int number, int value)
{
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (channel, number, value), 0);
    instance.processBlock (buffer, midi);

    juce::MidiBuffer none;
    instance.processBlock (buffer, none);
}

// Long enough for the plug-in's 16 ms timer and the host's notification of the change.
void waitForTicks()
{
    PluginHost::pumpMessages (300);
}

class MidiMappingHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = host.createInstance (48000.0, 512);
        ASSERT_NE (instance, nullptr);
        instance->enableAllBuses();
        instance->prepareToPlay (48000.0, 512);
    }

    void TearDown() override
    {
        if (instance != nullptr)
            instance->releaseResources();
    }

    PluginHost host;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST_F (MidiMappingHostTest, RestoredMappingMovesItsParameterAndNothingElse)
{
    restorePluginState (*instance, pluginStateMapping74OnChannel3());
    waitForTicks();
    auto& mix = firstStageMix (*instance);
    ASSERT_EQ (mix.getValue(), 0.0f);

    processWithController (*instance, 4, 74, 127);
    processWithController (*instance, 3, 75, 127);
    waitForTicks();
    EXPECT_EQ (mix.getValue(), 0.0f);

    processWithController (*instance, 3, 74, 127);
    EXPECT_TRUE (PluginHost::pumpUntil ([&] { return mix.getValue() == 1.0f; }));
    EXPECT_EQ (mix.getText (mix.getValue(), 64).getFloatValue(), 100.0f);
}

TEST_F (MidiMappingHostTest, HostStateCarriesTheMapping)
{
    restorePluginState (*instance, pluginStateMapping74OnChannel3());
    waitForTicks();

    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);

    auto copy = host.createInstance (48000.0, 512);
    ASSERT_NE (copy, nullptr);
    copy->enableAllBuses();
    copy->prepareToPlay (48000.0, 512);
    copy->setStateInformation (hostState.getData(), (int) hostState.getSize());
    waitForTicks();

    processWithController (*copy, 3, 74, 127);
    EXPECT_TRUE (PluginHost::pumpUntil ([&] { return firstStageMix (*copy).getValue() == 1.0f; }));
    copy->releaseResources();
}
} // namespace pyrelith::host
