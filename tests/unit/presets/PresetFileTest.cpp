/*
 * Tests the preset manager's file save and load inside the fixture's temporary home folder.
 * savePresetFile must force the .pyp extension, write the CR LF form and leave nothing changed
 * when it fails. loadPresetFile must apply only what a readable file lists and keep everything
 * else. Failed saves and unreadable files are checked by comparing before-and-after snapshots. Two
 * helpers run the mapping tests: moves checks whether a controller still drives a parameter, and
 * reopened restores the saved state into a new processor, like reopening a project.
 */
#include "MidiLearnTestSupport.h"
#include "PresetTestSupport.h"

#include "PresetFileReader.h"

#include <unistd.h>

namespace
{
struct PresetFileTest : presettest::ManagerFixture
{
    // Lives under the fixture's temporary home and is created in SetUp, before each test writes
    // into it.
    juce::File folder = home.getRoot().getChildFile ("user presets");

    void SetUp() override { folder.createDirectory(); }

    // Writes UTF-8 without a byte order mark, and fails the test if the write fails.
    juce::File write (const juce::String& name, const juce::String& text) const
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text, false, false, nullptr));
        return file;
    }

    static juce::String document (const juce::String& root, const juce::String& children)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">" + children + "</" + root + ">\n";
    }

    // Whether a controller moves the parameter: it starts away from the top, and the
    // controller's top value must bring it there.
    static bool moves (QZPyrelithAudioProcessor& p, int channel, int number, const juce::String& id)
    {
        auto& moved = *p.parameters.getParameter (id);
        // Starting at 0.25 means that reaching 1.0 can only come from controller value 127, since
        // 127/127 = 1.
        moved.setValueNotifyingHost (0.25f);
        p.midiLearn.processMidi (pyrelith::test::controllerBuffer ({ { channel, number, 127 } }));
        pyrelith::test::pumpTicks();
        return moved.getValue() == 1.0f;
    }

    // The saved state restored into a new instance, as when the project is reopened.
    std::unique_ptr<QZPyrelithAudioProcessor> reopened()
    {
        juce::MemoryBlock blob;
        // Goes through getStateInformation and setStateInformation, so mappings are checked as a
        // saved project holds them.
        processor.getStateInformation (blob);
        auto restored = std::make_unique<QZPyrelithAudioProcessor>();
        restored->setStateInformation (blob.getData(), (int) blob.getSize());
        return restored;
    }
};
} // namespace

TEST_F (PresetFileTest, SaveForcesTheExtensionAndRemembersTheFile)
{
    struct Case { const char* given; const char* written; const char* shown; };

    for (const auto& c : { Case { "Lead", "Lead.pyp", "Lead" }, Case { "Lead.txt", "Lead.pyp", "Lead" },
                           Case { "Vocal 1.5 dB", "Vocal 1.pyp", "Vocal 1" }, Case { "Bass.PYP", "Bass.PYP", "Bass" } })
    {
        manager->loadFactoryPreset (5);
        manager->savePresetFile (folder.getChildFile (c.given));

        EXPECT_TRUE (folder.getChildFile (c.written).existsAsFile()) << c.given;
        EXPECT_EQ (manager->getCurrentPresetName(), c.shown);
        EXPECT_EQ (manager->getCurrentPresetIndex(), -1);
        EXPECT_EQ (manager->getPresetFolder(), folder);
        EXPECT_EQ (value (presetIndexParamID), 5.0f) << "saving leaves the preset index alone";
    }

    // "Lead" and "Lead.txt" both write Lead.pyp, so the four saves leave three files.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 3);
}

TEST_F (PresetFileTest, SavedFileHasTheDocumentedForm)
{
    const auto file = folder.getChildFile ("Form.pyp");
    manager->savePresetFile (file);
    const auto text = file.loadFileAsString();

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS"));
    EXPECT_TRUE (text.endsWith ("</PARAMETERS>\r\n"));
    // With every CR LF removed, no lone CR or LF may remain.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "every line end is CR LF";

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // Exactly 42 PARAM children and no MIDI_MAPPINGS element, because the state tree holds no
    // mappings yet.
    EXPECT_EQ (xml->getNumChildElements(), 42);
    EXPECT_EQ (xml->getChildByName ("MIDI_MAPPINGS"), nullptr);

    for (auto* child : xml->getChildIterator())
        EXPECT_EQ (child->getTagName(), "PARAM");

    // Mappings travel with the state tree once it holds them.
    juce::ValueTree mappings { "MIDI_MAPPINGS" };
    juce::ValueTree map { "MAP" };
    map.setProperty ("cc", 74, nullptr).setProperty ("ch", 3, nullptr).setProperty ("param", "m1drive", nullptr);
    mappings.appendChild (map, nullptr);
    processor.parameters.state.appendChild (mappings, nullptr);

    manager->savePresetFile (file);
    const auto withMappings = juce::parseXML (file);
    ASSERT_NE (withMappings, nullptr);
    auto* saved = withMappings->getChildByName ("MIDI_MAPPINGS");
    ASSERT_NE (saved, nullptr);
    ASSERT_NE (saved->getChildByName ("MAP"), nullptr);
    EXPECT_EQ (saved->getChildByName ("MAP")->getStringAttribute ("param"), "m1drive");
}

TEST_F (PresetFileTest, SavingOverAFileReplacesIt)
{
    const auto file = write ("Old.pyp", "old content");
    manager->savePresetFile (file);
    EXPECT_NE (juce::parseXML (file), nullptr);
    // Overwriting leaves exactly one file, so no temporary file remains beside it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left behind";
}

TEST_F (PresetFileTest, FailedSaveChangesNothing)
{
    const auto plainFile = write ("plain", "x");
    const auto directoryTarget = folder.getChildFile ("Taken.pyp");
    directoryTarget.getChildFile ("inside").create();
    manager->loadFactoryPreset (3);
    const auto before = snapshot();

    // Two targets that cannot be written: a path under a plain file, and a name already taken by a
    // directory.
    for (const auto& target : { plainFile.getChildFile ("Lead.pyp"), directoryTarget })
    {
        manager->savePresetFile (target);
        EXPECT_TRUE (snapshot() == before) << target.getFullPathName();
    }

    EXPECT_TRUE (directoryTarget.isDirectory());
}

TEST_F (PresetFileTest, FailedSaveIntoReadOnlyFolderKeepsTheOldFile)
{
    // Folder permissions do not stop the superuser, so the read-only case cannot fail as intended.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";

    const auto file = write ("Keep.pyp", "old content");
    folder.setReadOnly (true);
    const auto before = snapshot();
    manager->savePresetFile (file);
    folder.setReadOnly (false);

    EXPECT_TRUE (snapshot() == before);
    EXPECT_EQ (file.loadFileAsString(), "old content");
}

TEST_F (PresetFileTest, SaveThenLoadRestoresEveryValueButThePresetIndex)
{
    manager->loadFactoryPreset (243);
    set ("tone", -37.5f);
    set ("oversample", 2.0f);
    const auto saved = parameterValues();
    // Saving with no extension writes Round.pyp, which is the file loaded back below.
    manager->savePresetFile (folder.getChildFile ("Round"));

    scrambleParameters();
    manager->loadFactoryPreset (10);
    manager->loadPresetFile (folder.getChildFile ("Round.pyp"));

    auto expected = saved;
    // Every value returns except the preset index, which is read as 0 after the load even though
    // factory preset 243 was loaded before saving.
    expected[presetIndexParamID] = 0.0f;
    EXPECT_EQ (parameterValues(), expected);
    EXPECT_EQ (manager->getCurrentPresetName(), "Round");
    EXPECT_EQ (manager->getCurrentPresetIndex(), -1);
    EXPECT_EQ (manager->getPresetFolder(), folder);
}

TEST_F (PresetFileTest, LoadAppliesWhatTheFileLists)
{
    scrambleParameters();
    const auto before = parameterValues();
    // Lower-case root and upper-case extension are accepted. The stray text "note" between
    // elements is ignored, and the unknown id and the EXTRA element are kept in the state tree.
    const auto file = write ("Partial.PYP", document ("parameters",
                                                      "<PARAM id=\"m1drive\" value=\"6.5\"/>"
                                                      "<PARAM id=\"m1mix\"/>note"
                                                      "<PARAM id=\"m2drive\" value=\"99\"/>"
                                                      "<PARAM id=\"m3var\" value=\"2.6\"/>"
                                                      "<PARAM id=\"m4out\" value=\"nan\"/>"
                                                      "<PARAM id=\"m5out\" value=\"bogus\"/>"
                                                      "<PARAM id=\"m6lo\" value=\"-inf\"/>"
                                                      "<PARAM id=\"m2out\" value=\"1e39\"/>"
                                                      "<PARAM id=\"m1out\" value=\"-1e39\"/>"
                                                      "<PARAM id=\"currentPresetIndex\" value=\"77\"/>"
                                                      "<PARAM id=\"noSuchParameter\" value=\"1\"/>"
                                                      "<EXTRA keep=\"yes\"/>"));
    manager->loadPresetFile (file);

    // These are the expected real values. A missing value, "nan" and "bogus" give 0. Out-of-range
    // values are held in the parameter's range, so 99 and 1e39 give 24 and -1e39 gives -24. 2.6
    // for m3var gives 3, -inf gives 20 for m6lo, and the file's preset index of 77 gives 0.
    const std::map<juce::String, float> changed { { "m1drive", 6.5f }, { "m1mix", 0.0f }, { "m2drive", 24.0f }, { "m3var", 3.0f },
                                                  { "m4out", 0.0f }, { "m5out", 0.0f }, { "m6lo", 20.0f }, { presetIndexParamID, 0.0f },
                                                  { "m2out", 24.0f }, { "m1out", -24.0f } };

    for (const auto& [id, normalised] : before)
    {
        const auto it = changed.find (id);
        if (it != changed.end())
            EXPECT_EQ (value (id), it->second) << id;
        else
            EXPECT_EQ (parameter (id).getValue(), normalised) << id << " keeps its value";
    }

    const auto state = processor.parameters.copyState();
    EXPECT_EQ (state.getType().toString(), "PARAMETERS");
    // Entries the processor does not use still reach the copied state.
    EXPECT_TRUE (state.getChildWithProperty ("id", "noSuchParameter").isValid());
    EXPECT_TRUE (state.getChildWithName ("EXTRA").isValid());
    EXPECT_EQ (manager->getCurrentPresetName(), "Partial");
}

TEST_F (PresetFileTest, LoadTakesTheFilesMappingsIntoTheState)
{
    // The file's MIDI_MAPPINGS element is taken into the state tree as it stands.
    const auto file = write ("Mapped.pyp", document ("PARAMETERS", "<MIDI_MAPPINGS><MAP cc=\"1\" ch=\"2\" param=\"tone\"/></MIDI_MAPPINGS>"));
    manager->loadPresetFile (file);
    const auto mappings = processor.parameters.state.getChildWithName ("MIDI_MAPPINGS");
    ASSERT_TRUE (mappings.isValid());
    EXPECT_EQ (mappings.getChild (0).getProperty ("param").toString(), "tone");
}

TEST_F (PresetFileTest, LoadReadsUtf16WithByteOrderMark)
{
    const auto file = folder.getChildFile ("Wide.pyp");
    // UTF-16 with a byte order mark loads like UTF-8.
    file.replaceWithText (document ("PARAMETERS", "<PARAM id=\"m1drive\" value=\"3\"/>"), true, true, nullptr);
    manager->loadPresetFile (file);
    EXPECT_EQ (value ("m1drive"), 3.0f);
    EXPECT_EQ (manager->getCurrentPresetName(), "Wide");
}

TEST_F (PresetFileTest, UnreadableFilesChangeNothing)
{
    // 200000 unclosed roots, which the reader must refuse.
    const auto deep = juce::String::repeatedString ("<PARAMETERS>", 200000);
    juce::String huge = document ("PARAMETERS", "<PARAM id=\"m1drive\" value=\"3\"/>");
    // A valid document padded past maxFileSize by its own length.
    huge << juce::String::repeatedString (" ", (int) PresetFileReader::maxFileSize);

    const std::vector<std::pair<const char*, juce::String>> cases {
        { "Empty.pyp", {} },
        { "Text.pyp", "this is not XML at all" },
        { "Truncated.pyp", document ("PARAMETERS", "<PARAM id=\"m1drive\" value=\"3\"/>").dropLastCharacters (20) },
        { "Root.pyp", document ("PRESET", "<PARAM id=\"m1drive\" value=\"3\"/>") },
        { "Deep.pyp", deep },
        { "Entity.pyp", "<!DOCTYPE PARAMETERS [<!ENTITY a \"&a;&a;\">]><PARAMETERS>&a;</PARAMETERS>" },
        { "Huge.pyp", huge },
        { "Lead.txt", document ("PARAMETERS", "<PARAM id=\"m1drive\" value=\"3\"/>") },
    };

    manager->loadFactoryPreset (12);
    const auto before = snapshot();

    for (const auto& [name, text] : cases)
    {
        manager->loadPresetFile (write (name, text));
        EXPECT_TRUE (snapshot() == before) << name;
    }

    // A missing file and a directory must also leave everything unchanged.
    manager->loadPresetFile (folder.getChildFile ("Missing.pyp"));
    manager->loadPresetFile (folder);
    EXPECT_TRUE (snapshot() == before);
}

// A file with mappings makes them active at once; one without, or with the empty list that a
// save after "Clear All MIDI Mappings" writes, keeps the user's mapping, live and in the state
// that the next project save holds.
TEST_F (PresetFileTest, LoadedFileKeepsOrReplacesTheActiveMappings)
{
    const auto savedAfterClearing = [this]
    {
        // Clearing leaves an empty mappings child, so the saved file contains an empty
        // MIDI_MAPPINGS element.
        processor.midiLearn.clearAllMappings();
        const auto file = folder.getChildFile ("Cleared.pyp");
        EXPECT_TRUE (manager->savePresetFile (file));
        EXPECT_TRUE (file.loadFileAsString().contains ("MIDI_MAPPINGS"));
        return file;
    };

    struct Case
    {
        const char* name;
        std::function<juce::File()> makeFile;
        bool keepsUsersMapping;
    };

    const Case cases[] {
        { "no mappings element", [this] { return write ("Plain.pyp", document ("PARAMETERS", "<PARAM id=\"tone\" value=\"10\"/>")); }, true },
        { "saved after clearing", savedAfterClearing, true },
        { "mappings of its own", [this] { return write ("Mapped.pyp", document ("PARAMETERS", "<MIDI_MAPPINGS><MAP cc=\"20\" ch=\"1\" param=\"tone\"/></MIDI_MAPPINGS>")); }, false },
    };

    for (const auto& c : cases)
    {
        const auto file = c.makeFile();
        // The user's mapping, 3/74 → m1drive, is learned afresh before each load.
        pyrelith::test::learn (processor.midiLearn, 3, 74, "m1drive");
        ASSERT_TRUE (manager->loadPresetFile (file)) << c.name;

        const auto restored = reopened();

        // Checks both the live instance and one restored from the saved project state.
        for (auto* instance : { &processor, restored.get() })
        {
            EXPECT_EQ (moves (*instance, 3, 74, "m1drive"), c.keepsUsersMapping) << c.name;
            // The file's own mapping, 1/20 → tone, must be active exactly when it replaces the
            // user's mapping.
            EXPECT_EQ (moves (*instance, 1, 20, "tone"), ! c.keepsUsersMapping) << c.name;
        }

        // Clears the mappings so the next case starts with only the mapping it learns itself.
        processor.midiLearn.clearAllMappings();
    }
}
