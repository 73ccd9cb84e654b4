#pragma once

#include "ParameterIds.h"
#include "ParameterTestSupport.h"
#include "PresetManager.h"
#include "QZPyrelithAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace presettest
{
// Points HOME at a fresh temporary folder for the object's lifetime. JUCE resolves the user's
// Documents folder on Linux from $HOME/.config/user-dirs.dirs or else $HOME/Documents, so a
// manager built meanwhile never touches the real Documents folder.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (const char* previous = std::getenv ("HOME"))
            oldHome = previous;

        root.createDirectory();
        ::setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (oldHome.has_value())
            ::setenv ("HOME", oldHome->c_str(), 1);
        else
            ::unsetenv ("HOME");

        root.deleteRecursively();
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    juce::File getRoot() const { return root; }
    juce::File getDocuments() const { return root.getChildFile ("Documents"); }

private:
    // A unique name, not merely one that does not exist yet: ctest runs tests in parallel
    // processes, and two of them could otherwise pick the same free name and share a HOME.
    juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("pyrelith-home-" + juce::Uuid().toString()) };
    std::optional<std::string> oldHome;
};

// A processor and a manager on it, built inside a temporary HOME.
struct ManagerFixture : ::testing::Test
{
    TemporaryHome home;
    QZPyrelithAudioProcessor processor;
    std::unique_ptr<PresetManager> manager = std::make_unique<PresetManager> (processor);

    juce::RangedAudioParameter& parameter (const juce::String& id) const { return paramtest::parameter (processor, id); }

    float value (const juce::String& id) const { return paramtest::value (processor, id); }

    void set (const juce::String& id, float plainValue) const { paramtest::set (processor, id, plainValue); }

    void scrambleParameters() const { paramtest::scrambleParameters (processor); }

    std::map<juce::String, float> parameterValues() const
    {
        std::map<juce::String, float> values;

        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                values[ranged->paramID] = ranged->getValue();

        return values;
    }

    // Everything a failed operation must leave as it was.
    struct Snapshot
    {
        std::map<juce::String, float> values;
        juce::String stateXml, name;
        int index;
        juce::File folder;

        bool operator== (const Snapshot& o) const
        {
            return values == o.values && stateXml == o.stateXml && name == o.name && index == o.index && folder == o.folder;
        }
    };

    Snapshot snapshot()
    {
        return { parameterValues(), processor.parameters.copyState().toXmlString(),
                 manager->getCurrentPresetName(), manager->getCurrentPresetIndex(), manager->getPresetFolder() };
    }
};
} // namespace presettest
