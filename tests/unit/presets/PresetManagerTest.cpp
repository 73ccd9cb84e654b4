/*
 * Checks the preset manager against a live processor: loading factory presets by index, stepping
 * forward and back, setting the shown index or name without touching parameters, and locating the
 * preset folder. The shared fixture supplies the processor, a manager built on it, a home
 * directory object and helpers to read, set, scramble and snapshot parameters. Several tests
 * rebuild the manager to see what a fresh one reports. Expectations assume the 250-entry factory
 * table, so valid indices run from 0 to 249.
 */
#include "PresetTestSupport.h"

namespace
{
struct PresetManagerTest : presettest::ManagerFixture
{
    // Reads the plain value of the preset index parameter, which can differ from the index
    // getCurrentPresetIndex reports.
    float presetIndexParameter() const { return value (presetIndexParamID); }
};
} // namespace

TEST_F (PresetManagerTest, FreshManagerShowsDefaultWhateverTheParametersHold)
{
    // Loading preset 100 leaves the index parameter at 100, yet a manager rebuilt on the same
    // processor still reports Default and -1, so its shown state is not taken from that parameter.
    manager->loadFactoryPreset (100);
    manager = std::make_unique<PresetManager> (processor);

    EXPECT_EQ (manager->getCurrentPresetName(), "Default");
    EXPECT_EQ (manager->getCurrentPresetIndex(), -1);
    EXPECT_EQ (presetIndexParameter(), 100.0f);
}

TEST_F (PresetManagerTest, IndexOutsideTheListChangesNothing)
{
    // The mixed starting state, a loaded preset and one hand-set value make any stray write
    // visible; -1, 250 (one past the last preset), a large value and INT_MIN must all be ignored.
    scrambleParameters();
    manager->loadFactoryPreset (7);
    set ("m2drive", 3.0f);
    const auto before = snapshot();

    for (int index : { -1, 250, 100000, std::numeric_limits<int>::min() })
    {
        manager->loadFactoryPreset (index);
        EXPECT_TRUE (snapshot() == before) << index;
    }
}

TEST_F (PresetManagerTest, EveryPresetResetsWhatItDoesNotList)
{
    // Each of the 250 presets starts from scrambled values, so a skipped reset would show.
    for (int index = 0; index < 250; ++index)
    {
        scrambleParameters();
        manager->loadFactoryPreset (index);
        const auto& preset = manager->getFactoryPresets()[(size_t) index];

        std::map<juce::String, float> listed;
        // Expected values go through the parameter's normalise and denormalise round trip, so they
        // are snapped exactly as setting the parameter would snap them.
        for (const auto& [id, v] : preset.values)
            listed[id] = parameter (id).convertFrom0to1 (parameter (id).convertTo0to1 (v));

        for (auto* p : processor.getParameters())
        {
            auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*p);
            const auto it = listed.find (ranged.paramID);

            // Three outcomes per parameter: the index parameter holds the preset's index, listed
            // parameters hold their snapped value, and every other one is back at its default.
            if (ranged.paramID == presetIndexParamID)
                EXPECT_EQ (value (presetIndexParamID), (float) index);
            else if (it != listed.end())
                EXPECT_FLOAT_EQ (value (ranged.paramID), it->second) << preset.name << " " << ranged.paramID;
            else
                EXPECT_EQ (ranged.getValue(), ranged.getDefaultValue()) << preset.name << " " << ranged.paramID;
        }

        EXPECT_EQ (manager->getCurrentPresetName(), preset.name);
        EXPECT_EQ (manager->getCurrentPresetIndex(), index);
    }
}

TEST_F (PresetManagerTest, PresetValuesAreClampedAndSnapped)
{
    // The table holds only legal values, so feed one through the same path.
    manager->loadFactoryPreset (0);
    // 7.6 lies beyond the last of m1var's four choices and lands on index 3; 30 dB exceeds the 24
    // dB top of the drive range and lands on 24.
    auto& var = parameter ("m1var");
    var.setValueNotifyingHost (var.convertTo0to1 (7.6f));
    EXPECT_EQ (value ("m1var"), 3.0f);
    set ("m1drive", 30.0f);
    EXPECT_EQ (value ("m1drive"), 24.0f);
}

// Stepping: each case starts from a state, takes steps and expects where the bar ends and whose
// values the parameters hold.
TEST_F (PresetManagerTest, SteppingStopsAtDefaultAtBothEnds)
{
    enum Step { back, forward };
    struct Case
    {
        int start;
        std::vector<Step> steps;
        int expectedIndex;
        int expectedValuesOf;
    };

    // Tracing a row: from preset 0 a back step shows Default (-1) but writes nothing, so the
    // parameters still hold preset 0's values, and a further forward step loads preset 0. From
    // 249, forward likewise passes through Default before reaching 0. From Default, a back step
    // stays put.
    const std::vector<Case> cases {
        { 0, { back }, -1, 0 },
        { 0, { back, forward }, 0, 0 },
        { 249, { forward }, -1, 249 },
        { 249, { forward, forward }, 0, 0 },
        { 5, { back }, 4, 4 },
        { 5, { forward }, 6, 6 },
        { -1, { back }, -1, -1 },
        { -1, { back, back }, -1, -1 },
        { -1, { forward }, 0, 0 },
    };

    for (const auto& c : cases)
    {
        scrambleParameters();
        // Resetting the shown index first keeps each case independent of the last; a start of -1
        // means beginning at Default with no preset loaded.
        manager->setCurrentPresetIndex (-1);
        if (c.start >= 0)
            manager->loadFactoryPreset (c.start);

        const auto scrambled = parameterValues();

        for (auto step : c.steps)
            step == back ? manager->loadPreviousPreset() : manager->loadNextPreset();

        EXPECT_EQ (manager->getCurrentPresetIndex(), c.expectedIndex) << c.start;
        EXPECT_EQ (manager->getCurrentPresetName(),
                   c.expectedIndex < 0 ? juce::String ("Default") : manager->getFactoryPresets()[(size_t) c.expectedIndex].name);

        // Where the values should belong to a preset, reloading that preset and comparing proves
        // the steps left exactly its full state, resets included.
        if (c.expectedValuesOf < 0)
        {
            EXPECT_EQ (parameterValues(), scrambled) << c.start;
        }
        else
        {
            const auto after = parameterValues();
            manager->loadFactoryPreset (c.expectedValuesOf);
            EXPECT_EQ (after, parameterValues()) << c.start;
        }
    }
}

TEST_F (PresetManagerTest, SettingTheIndexWritesNoParameter)
{
    scrambleParameters();
    const auto before = parameterValues();

    // Indices outside 0 to 249 show Default rather than being clamped to an end preset.
    for (auto [index, expectedIndex, expectedName] : std::vector<std::tuple<int, int, const char*>> {
             { 0, 0, "001 - Warm Tube Subtle" }, { 249, 249, "250 - Multiband 8" }, { 250, -1, "Default" }, { -5, -1, "Default" } })
    {
        manager->setCurrentPresetIndex (index);
        EXPECT_EQ (manager->getCurrentPresetIndex(), expectedIndex);
        EXPECT_EQ (manager->getCurrentPresetName(), expectedName);
    }

    // An arbitrary name is accepted as given; neither this call nor the index calls above may
    // write any parameter.
    manager->setCurrentPresetName ("Init");
    EXPECT_EQ (manager->getCurrentPresetName(), "Init");
    EXPECT_EQ (parameterValues(), before);
}

TEST_F (PresetManagerTest, CreatesThePresetFolderInDocuments)
{
    // The default folder exists under the fixture's Documents directory as soon as the manager is
    // built.
    const auto expected = home.getDocuments().getChildFile ("QZ Pyrelith Presets");
    EXPECT_EQ (manager->getPresetFolder(), expected);
    EXPECT_TRUE (expected.isDirectory());

    // Pointing at a file takes its parent directory as the folder.
    manager->setPresetFolderFromFile (home.getRoot().getChildFile ("elsewhere/x.pyp"));
    EXPECT_EQ (manager->getPresetFolder(), home.getRoot().getChildFile ("elsewhere"));
}

TEST_F (PresetManagerTest, LeavesAPlainFileOfTheFolderNameAlone)
{
    const auto path = home.getDocuments().getChildFile ("QZ Pyrelith Presets");
    path.deleteRecursively();
    ASSERT_TRUE (path.replaceWithText ("not a folder"));

    // A fresh manager still reports that path but neither deletes nor overwrites the plain file
    // already sitting there.
    manager = std::make_unique<PresetManager> (processor);

    EXPECT_EQ (manager->getPresetFolder(), path);
    EXPECT_TRUE (path.existsAsFile());
    EXPECT_EQ (path.loadFileAsString(), "not a folder");
}
