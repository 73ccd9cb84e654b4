/*
 * Tests a taskbar component that names and steps through factory presets, offers a load item and
 * menu actions, saves and loads preset files, lays out its five children on a design grid and
 * scales their look-and-feel. A fixture builds the bar over a processor inside a temporary home.
 * It replaces the bar's browser, file dialog, message box and replace question with recorders, so
 * a test can inspect what would have been shown and then answer or cancel it by hand. Menu
 * results, popup picks and chooser callbacks are handled through the message queue, so tests call
 * runMessages after triggering them. Several tests delete the bar before the queue runs, to prove
 * that nothing is applied once it is gone.
 */
#include "MidiLearnTestSupport.h"
#include "PresetTestSupport.h"
#include "ParameterTestSupport.h"

#include "FilmstripStore.h"
#include "OverlayLookAndFeel.h"
#include "PickReportingComboBox.h"
#include "TaskbarComponent.h"

#include <cmath>
#include <limits>

#include <unistd.h>

namespace
{
// Members are initialised in declaration order: home and processor exist before resources, and
// resources before bar, because makeBar reads resources.
struct TaskbarTest : ::testing::Test
{
    // Its root holds both the Resources folder and the user preset folder used below.
    presettest::TemporaryHome home;
    QZPyrelithAudioProcessor processor;
    // A folder standing in for the one beside the plug-in module, with the manual as written.
    juce::File resources = home.getRoot().getChildFile ("Resources");
    // Built during member initialisation, before SetUp runs. At that point the Resources folder
    // and its manual are not yet on disk.
    std::unique_ptr<TaskbarComponent> bar = makeBar();
    // User preset folder. Tests save files here, load them back, and count what was written.
    juce::File folder = home.getRoot().getChildFile ("user presets");

    // Runs after every member is built. If the manual cannot be copied, the ASSERT ends the test
    // before any check that relies on the page existing.
    void SetUp() override
    {
        folder.createDirectory();
        resources.createDirectory();
        ASSERT_TRUE (manualSource().copyFileTo (resources.getChildFile (TaskbarComponent::manualFileName)));
    }

    // The manual as written, at the path the PYRELITH_MANUAL_SOURCE macro names. Tests copy it and
    // compare opened pages against it.
    static juce::File manualSource() { return juce::File (PYRELITH_MANUAL_SOURCE); }

    // Every new bar gets fresh hooks that capture the fixture, so the recorders below outlive any
    // bar that a test replaces.
    std::unique_ptr<TaskbarComponent> makeBar()
    {
        // The bar reads and writes the processor's parameter state directly. stateXml() therefore
        // sees every change it makes.
        auto made = std::make_unique<TaskbarComponent> (processor, processor.parameters);
        // Tests never start a browser, nor a file dialog.
        made->openPage = [this] (const juce::URL& url) { openedPages.add (url.toString (true)); };
        // Where the bar looks for manualFileName when the manual or help item is chosen.
        made->resourcesFolder = resources;
        // Records the chooser, its flags and the close callback. Nothing happens until a test
        // calls cancel on the entry.
        made->showDialog = [this] (juce::FileChooser& chooser, int flags, TaskbarComponent::DialogCallback whenClosed)
        { dialogs.push_back ({ &chooser, flags, std::move (whenClosed) }); };
        // Nor a message box: what it would say, and the questions, waiting for their answers.
        made->showProblem = [this] (const juce::String& message) { problems.add (message); };
        // Keeps the file in question and its answer callback. The save waits until a test calls
        // the answer with true or false.
        made->askToReplace = [this] (const juce::File& existing, TaskbarComponent::Answer answer)
        { questions.push_back ({ existing, std::move (answer) }); };
        return made;
    }

    // Children in the order the bar adds them: menu, save, previous, next, preset box.
    juce::Component& child (int index) const { return *bar->getChildComponent (index); }
    // The dynamic_cast to a reference throws std::bad_cast if child 4 is not the preset box, which
    // fails the test.
    pyrelith::ui::PickReportingComboBox& box() const { return dynamic_cast<pyrelith::ui::PickReportingComboBox&> (child (4)); }

    // An item chosen in the box's popup, as the popup reports it when it closes.
    void pick (int itemId) const
    {
        // Item id 0 stands for a popup closed without a choice; the load item and presets use
        // their own ids. The bar reacts through the message queue, hence runMessages.
        box().popupFinished (itemId);
        runMessages();
    }

    // A dialog the bar opened, closed without choosing a file.
    struct OpenedDialog
    {
        // Not owned. It stays valid only while the bar keeps the chooser it handed to showDialog.
        juce::FileChooser* chooser;
        int flags;
        // Calling it is how a test closes the dialog; see cancel.
        TaskbarComponent::DialogCallback whenClosed;
    };

    // Passes the chooser itself to its close callback. The chooser was never shown, so it holds no
    // chosen file.
    static void cancel (const OpenedDialog& dialog)
    {
        dialog.whenClosed (*dialog.chooser);
        runMessages();
    }
    // Dereferences the bar's preset manager. Only valid while bar is non-null.
    PresetManager& manager() const { return *bar->presetManager; }

    juce::RangedAudioParameter& parameter (const juce::String& id) const { return paramtest::parameter (processor, id); }

    float value (const juce::String& id) const { return paramtest::value (processor, id); }

    void set (const juce::String& id, float plainValue) const { paramtest::set (processor, id, plainValue); }

    void scrambleParameters() const { paramtest::scrambleParameters (processor); }

    // Serialises the whole parameter tree. Comparing two snapshots as strings catches any change
    // to any parameter.
    juce::String stateXml() { return processor.parameters.copyState().toXmlString(); }

    // Whether the parameters hold exactly what applying factory preset i gives.
    bool holdsFactoryPreset (int index) const
    {
        // Indexes the factory preset list directly, so index must be within it.
        const auto& preset = manager().getFactoryPresets()[(size_t) index];
        std::map<juce::String, float> expected;

        // Start from every ranged parameter's default, in normalised form. Parameters that are not
        // ranged are neither expected nor checked.
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                expected[ranged->paramID] = ranged->getDefaultValue();

        // Then overwrite the defaults with the preset's own values, which are plain and converted
        // to 0..1.
        for (const auto& [id, plain] : preset.values)
            expected[id] = parameter (id).convertTo0to1 (plain);

        // Applying preset i also writes i to the index parameter. For preset 10 it must read the
        // normalised form of 10.
        expected[presetIndexParamID] = parameter (presetIndexParamID).convertTo0to1 ((float) index);

        // A single parameter more than 1e-5 away, in normalised terms, means the preset is not
        // held.
        for (const auto& [id, normalised] : expected)
            if (std::abs (parameter (id).getValue() - normalised) > 1.0e-5f)
                return false;

        return true;
    }

    juce::String presetName (int index) const { return manager().getFactoryPresets()[(size_t) index].name; }

    // Runs the dispatch loop for 30 ms, long enough for callbacks the bar posted to the queue to
    // run.
    static void runMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

    // Recorders filled by the hooks set in makeBar. They belong to the fixture, so they survive
    // bar replacement.
    juce::StringArray openedPages;
    std::vector<OpenedDialog> dialogs;
    juce::StringArray problems;
    std::vector<std::pair<juce::File, TaskbarComponent::Answer>> questions;
};
} // namespace

// A bar built over an index shows that preset's name. Indexes 250 and above lie beyond the 250
// presets and show "Default". Index 0 shows "Default" here because the parameters sit at their
// defaults.
TEST_F (TaskbarTest, NewBarShowsThePresetThatTheIndexParameterNamesWithoutApplyingIt)
{
    EXPECT_EQ (presetName (0), "001 - Warm Tube Subtle");

    struct Case { float index; int expectedIndex; };
    // 0 with the parameters at their defaults: see NewBarNamesFactoryPresetOneOnlyWhenTheParametersHoldIt.
    for (const auto& c : { Case { 0, -1 }, Case { 1, 1 }, Case { 249, 249 }, Case { 250, -1 }, Case { 300, -1 }, Case { 512, -1 } })
    {
        // The old bar is deleted first, so it cannot react to the index being written.
        bar.reset();
        set (presetIndexParamID, c.index);
        // Snapshot taken before the bar exists. Building the bar must leave the state byte for
        // byte the same.
        const auto before = stateXml();
        bar = makeBar();

        const auto name = c.expectedIndex < 0 ? juce::String ("Default") : presetName (c.expectedIndex);
        EXPECT_EQ (manager().getCurrentPresetIndex(), c.expectedIndex) << c.index;
        EXPECT_EQ (box().getText(), name) << c.index;
        // Item id is index + 2, because id 1 is the load item: preset 249 is id 251. Id 0 means no
        // item is selected.
        EXPECT_EQ (box().getSelectedId(), c.expectedIndex < 0 ? 0 : c.expectedIndex + 2) << c.index;
        EXPECT_EQ (stateXml(), before) << "showing a name applies nothing";
    }
}

// The preset-index parameter reads 0 after a new instance, a reset and a loaded file as well as
// after the first factory preset; only the values tell them apart.
TEST_F (TaskbarTest, NewBarNamesFactoryPresetOneOnlyWhenTheParametersHoldIt)
{
    // A user file with tone at 30, for the case where the index reads 0 after loading a file.
    const auto userFile = folder.getChildFile ("Warm.pyp");
    set (toneParamID, 30.0f);
    ASSERT_TRUE (manager().savePresetFile (userFile));

    struct Case
    {
        const char* state;
        std::function<void()> makeState;
        // shownIndex is what the new bar names, with -1 for "Default". nextApplies is the factory
        // preset that the next step applies from there.
        int shownIndex, nextApplies;
    };

    // Index 0 is trusted only when the values match preset 1, so one moved knob turns it into
    // "Default". Index 5 is unambiguous, so preset 6 with a moved knob is still named.
    const Case cases[] = {
        { "fresh", [] {}, -1, 0 },
        { "after Reset", [this] { manager().loadFactoryPreset (4); bar->resetToDefaults(); }, -1, 0 },
        { "after a user file", [this, userFile] { ASSERT_TRUE (manager().loadPresetFile (userFile)); }, -1, 0 },
        { "preset 1", [this] { manager().loadFactoryPreset (0); }, 0, 1 },
        { "preset 1, one knob moved", [this] { manager().loadFactoryPreset (0); set (focusParamID, 12.0f); }, -1, 0 },
        { "preset 6", [this] { manager().loadFactoryPreset (5); }, 5, 6 },
        { "preset 6, one knob moved", [this] { manager().loadFactoryPreset (5); set (focusParamID, 12.0f); }, 5, 6 },
    };

    for (const auto& c : cases)
    {
        // Resets on the current bar, so no case inherits the previous case's values.
        bar->resetToDefaults();
        c.makeState();
        const auto before = stateXml();

        // A fresh bar over the prepared state, as when the editor is opened again.
        bar = makeBar();

        EXPECT_EQ (manager().getCurrentPresetIndex(), c.shownIndex) << c.state;
        EXPECT_EQ (box().getText(), c.shownIndex < 0 ? juce::String ("Default") : presetName (c.shownIndex)) << c.state;
        EXPECT_EQ (stateXml(), before) << c.state << ": naming a preset writes nothing";

        // From "Default" the next step applies preset 1 (index 0). From preset 6 (index 5) it
        // applies index 6.
        bar->selectNextPreset();
        EXPECT_TRUE (holdsFactoryPreset (c.nextApplies)) << c.state;
    }
}

TEST_F (TaskbarTest, BoxListsTheLoadItemThenEveryFactoryPreset)
{
    // One load item, then 250 factory presets with ids 2 to 251.
    ASSERT_EQ (box().getNumItems(), 251);
    EXPECT_EQ (box().getItemText (0), "Load Custom Preset...");
    EXPECT_EQ (box().getItemId (0), 1);

    for (int i = 0; i < 250; ++i)
    {
        EXPECT_EQ (box().getItemId (i + 1), i + 2);
        EXPECT_EQ (box().getItemText (i + 1), presetName (i));
    }
}

TEST_F (TaskbarTest, FreshInstanceStepsFromTheFirstPresetWithTheButtons)
{
    const auto click = [this] (int buttonIndex)
    {
        // Child 3 is "next" and child 2 is "previous", in the order the bar adds them.
        dynamic_cast<juce::Button&> (child (buttonIndex)).triggerClick();
        runMessages();
    };

    // A fresh instance shows "Default", so "next" applies the first preset.
    click (3);
    EXPECT_TRUE (holdsFactoryPreset (0));
    EXPECT_EQ (box().getText(), presetName (0));
    EXPECT_EQ (box().getSelectedId(), 0 + 2);

    // From the first preset, "previous" is the "Default" step: values stay, the name goes.
    set (presetIndexParamID, 0.0f);
    bar = makeBar();
    // Moves a knob, so the test can show that "previous" keeps the values instead of applying
    // anything.
    set (driveParamID (0), 7.0f);
    click (2);

    EXPECT_EQ (box().getText(), "Default");
    EXPECT_EQ (box().getSelectedId(), 0);
    EXPECT_EQ (manager().getCurrentPresetIndex(), -1);
    EXPECT_FLOAT_EQ (value (driveParamID (0)), 7.0f);
}

TEST_F (TaskbarTest, PickingAFactoryPresetAppliesItAndKeepsItSelected)
{
    scrambleParameters();
    // sendNotificationSync runs the box's change handler before returning. Id 12 is preset index
    // 10.
    box().setSelectedId (12, juce::sendNotificationSync);

    EXPECT_TRUE (holdsFactoryPreset (10));
    EXPECT_EQ (box().getSelectedId(), 12);
    EXPECT_EQ (box().getText(), presetName (10));
    EXPECT_EQ (manager().getCurrentPresetIndex(), 10);
}

// juce::ComboBox reports no change when the chosen item is the one already shown.
TEST_F (TaskbarTest, PickingTheShownFactoryPresetAppliesItAgain)
{
    // Records every write to the index parameter, so the test can count how many times a preset
    // was applied.
    pyrelith::test::ParameterRecorder presetIndexWrites (parameter (presetIndexParamID));

    pick (10 + 2);
    set (driveParamID (0), 17.0f);
    ASSERT_FALSE (holdsFactoryPreset (10));
    // Drops the writes from the first pick. Only the second pick is counted.
    presetIndexWrites.values.clear();

    pick (10 + 2);

    EXPECT_TRUE (holdsFactoryPreset (10));
    // One application writes the index twice: 0 with every default, then the preset's own index.
    EXPECT_EQ (presetIndexWrites.values.size(), 2u) << "applied once: every default, then the preset";
    EXPECT_EQ (box().getSelectedId(), 10 + 2);
    EXPECT_EQ (box().getText(), presetName (10));
}

TEST_F (TaskbarTest, LoadItemOpensTheDialogOnEveryPickAndACancelShowsThePresetAgain)
{
    // What the box shows before: a factory preset, "Default" and a user file's name.
    const std::function<void()> shows[] = {
        [this] { pick (5 + 2); },
        [this] { bar->resetToDefaults(); },
        [this] { bar->savePresetToFile (folder.getChildFile ("Mine")); },
    };

    for (const auto& show : shows)
    {
        // Each case starts from a new bar and an empty dialog list, so the dialog count matches
        // the attempt number.
        bar = makeBar();
        dialogs.clear();
        show();
        // Scrambled after the display is set, so a cancel that applied anything would show up in
        // stateXml.
        scrambleParameters();
        const auto shown = box().getText();
        const auto shownId = box().getSelectedId();
        const auto before = stateXml();

        for (size_t attempt = 1; attempt <= 2; ++attempt)
        {
            // Picking the load item again must open a new dialog each time, even though
            // juce::ComboBox reports no change for the item already shown.
            pick (TaskbarComponent::loadCustomPresetItemId);
            ASSERT_EQ (dialogs.size(), attempt) << shown;
            EXPECT_NE (dialogs.back().flags & juce::FileBrowserComponent::openMode, 0) << shown;

            // Cancelling puts the earlier text and id back, and writes no parameter.
            cancel (dialogs.back());
            EXPECT_EQ (box().getText(), shown);
            EXPECT_EQ (box().getSelectedId(), shownId) << shown;
            EXPECT_EQ (stateXml(), before) << shown;
        }

        // A popup closed without a choice does nothing.
        pick (0);
        EXPECT_EQ (dialogs.size(), 2u) << shown;
        EXPECT_EQ (box().getText(), shown);
        EXPECT_EQ (stateXml(), before) << shown;
    }
}

TEST_F (TaskbarTest, ResetRestoresEveryDefaultAndNextContinuesFromThePresetBefore)
{
    // Preset index 7, selected through a synchronous change.
    box().setSelectedId (7 + 2, juce::sendNotificationSync);
    scrambleParameters();

    bar->handleMenuResult (TaskbarComponent::resetItem);

    for (auto* p : processor.getParameters())
        EXPECT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (30);

    EXPECT_EQ (value (presetIndexParamID), 0.0f);
    EXPECT_EQ (box().getText(), "Default");
    EXPECT_EQ (box().getSelectedId(), 0);
    // After a reset the box shows "Default", yet the manager still remembers preset 7. That is why
    // "next" below applies 8.
    EXPECT_EQ (manager().getCurrentPresetIndex(), 7);

    bar->selectNextPreset();
    EXPECT_TRUE (holdsFactoryPreset (8));
    EXPECT_EQ (box().getText(), presetName (8));
}

TEST_F (TaskbarTest, MenuItemsWithoutADialog)
{
    int midiLearnCalls = 0, clearCalls = 0;

    // learn, clear and pages are the expected number of calls for that menu id.
    struct Case { int id; bool callbacksSet; int learn, clear, pages; };
    // Ids 4 and 5 call their callbacks only when these are set, and do nothing when they are null.
    // Ids 6 and 7 each open a page. Ids 0, 8, -1 and the lowest int do nothing.
    const Case cases[] = {
        { 0, true, 0, 0, 0 },
        { 4, true, 1, 0, 0 },
        { 5, true, 0, 1, 0 },
        { 4, false, 0, 0, 0 },
        { 5, false, 0, 0, 0 },
        { 6, true, 0, 0, 1 },
        { 7, true, 0, 0, 1 },
        { 8, true, 0, 0, 0 },
        { -1, true, 0, 0, 0 },
        { std::numeric_limits<int>::min(), true, 0, 0, 0 },
    };

    scrambleParameters();
    const auto before = stateXml();

    for (const auto& c : cases)
    {
        midiLearnCalls = clearCalls = 0;
        openedPages.clear();
        // The lambdas capture the counters by reference, and each case replaces them with new ones
        // or with nullptr.
        bar->onMidiLearn = c.callbacksSet ? std::function<void()> ([&] { ++midiLearnCalls; }) : nullptr;
        bar->onClearMidiMappings = c.callbacksSet ? std::function<void()> ([&] { ++clearCalls; }) : nullptr;
        const auto shown = box().getText();

        // Every case must leave the parameters and the shown name as they were.
        bar->handleMenuResult (c.id);

        EXPECT_EQ (midiLearnCalls, c.learn) << c.id;
        EXPECT_EQ (clearCalls, c.clear) << c.id;
        EXPECT_EQ (openedPages.size(), c.pages) << c.id;
        EXPECT_EQ (stateXml(), before) << c.id;
        EXPECT_EQ (box().getText(), shown) << c.id;
    }
}

TEST_F (TaskbarTest, ManualAndHelpOpenThePageAndItsHelpSection)
{
    // Also from a folder whose path holds a space and a '$', which the shell that starts the
    // browser would otherwise split at or expand.
    const auto unusual = home.getRoot().getChildFile ("Plug Ins $HOME/Resources");
    // createDirectory also makes the parent folder, whose name holds the space and the '$'.
    ASSERT_TRUE (unusual.createDirectory());
    ASSERT_TRUE (manualSource().copyFileTo (unusual.getChildFile (TaskbarComponent::manualFileName)));

    for (const auto& resourceFolder : { resources, unusual })
    {
        const auto page = resourceFolder.getChildFile (TaskbarComponent::manualFileName);
        bar->resourcesFolder = resourceFolder;
        openedPages.clear();

        bar->handleMenuResult (TaskbarComponent::manualItem);
        bar->handleMenuResult (TaskbarComponent::helpItem);

        // One page for the manual and one for help.
        ASSERT_EQ (openedPages.size(), 2) << page.getFullPathName();

        for (const auto& opened : openedPages)
        {
            EXPECT_TRUE (opened.startsWith ("file:///")) << opened;
            // None of these characters may appear raw; they must be percent-encoded in the URL.
            EXPECT_FALSE (opened.containsAnyOf (" $\"\\`")) << opened;
            // Decoding the URL must lead back to the same manual file.
            EXPECT_EQ (juce::URL (opened).getLocalFile(), page) << opened;
        }

        // The manual opens at its top, with no anchor. Help adds "#help".
        EXPECT_FALSE (openedPages[0].containsChar ('#')) << openedPages[0];
        EXPECT_EQ (juce::URL (openedPages[1]).getAnchorString(), "#help");

        // The section Help opens is one the page has.
        const auto section = openedPages[1].fromLastOccurrenceOf ("#", false, false);
        // The page must contain an element whose id is the anchor, here id="help".
        EXPECT_TRUE (page.loadFileAsString().contains ("id=\"" + section + "\"")) << section;
    }

    // Without a page, nothing opens.
    bar->resourcesFolder = folder;
    openedPages.clear();
    bar->handleMenuResult (TaskbarComponent::manualItem);
    bar->handleMenuResult (TaskbarComponent::helpItem);
    EXPECT_TRUE (openedPages.isEmpty());
}

TEST_F (TaskbarTest, ManualOpensThePageInstalledInTheBuiltBundle)
{
#if ! defined (PYRELITH_VST3_BINARY)
    // Without a built VST3 module there is no bundle to look inside.
    GTEST_SKIP() << "this build has no VST3 bundle";
#else
    const juce::File module { PYRELITH_VST3_BINARY };
    // The folder is found from the module's path. The test then checks it is the Resources folder
    // beside the module's parent folder.
    bar->resourcesFolder = findResourcesFolderFor (module);

    bar->handleMenuResult (TaskbarComponent::manualItem);

    ASSERT_EQ (openedPages.size(), 1);
    const auto page = juce::URL (openedPages[0]).getLocalFile();
    EXPECT_EQ (page.getParentDirectory(), module.getParentDirectory().getSiblingFile ("Resources"));
    // The page installed in the bundle must match the manual as written, byte for byte.
    EXPECT_TRUE (page.hasIdenticalContentTo (manualSource())) << page.getFullPathName();
#endif
}

TEST_F (TaskbarTest, SavingForcesTheExtensionAndShowsTheFileName)
{
    struct Case { const char* chosen; const char* written; };
    // A missing or different extension becomes .pyp, while .PYP is kept, because the check ignores
    // case. "Take.2" loses its ".2" and becomes Take.pyp.
    const Case cases[] = { { "Mine", "Mine.pyp" }, { "Mine.txt", "Mine.pyp" }, { "Loud.PYP", "Loud.PYP" },
                           { "Take.2", "Take.pyp" } };

    set (driveParamID (1), 9.0f);

    for (const auto& c : cases)
    {
        bar->savePresetToFile (folder.getChildFile (c.chosen));

        const auto written = folder.getChildFile (c.written);
        EXPECT_TRUE (written.existsAsFile()) << c.chosen;
        EXPECT_EQ (box().getText(), written.getFileNameWithoutExtension()) << c.chosen;
        // A user file's name is shown with no item selected, so the id is 0.
        EXPECT_EQ (box().getSelectedId(), 0) << c.chosen;
    }

    // Three files, because "Mine" and "Mine.txt" both end up as Mine.pyp.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 3);

    // An existing file is replaced.
    const auto existing = folder.getChildFile ("Mine.pyp");
    existing.replaceWithText ("not a preset");
    // Passed with its own .pyp name, the existing file is overwritten with a preset, which holds a
    // PARAMETERS element.
    bar->savePresetToFile (existing);
    EXPECT_TRUE (existing.loadFileAsString().contains ("<PARAMETERS"));

    // A cancelled dialog writes nothing and changes nothing.
    const auto shown = box().getText();
    // An empty juce::File is what a cancelled dialog yields.
    bar->savePresetToFile (juce::File());
    EXPECT_EQ (box().getText(), shown);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 3);
}

TEST_F (TaskbarTest, FileNamedLikeAFactoryPresetSelectsItsItemWithoutApplyingIt)
{
    set (mixParamID (2), 42.0f);
    // Saving under preset 4's name selects its item (id 5), while the values stay the user's.
    bar->savePresetToFile (folder.getChildFile (presetName (3)));

    EXPECT_EQ (box().getSelectedId(), 3 + 2);
    EXPECT_FLOAT_EQ (value (mixParamID (2)), 42.0f);
    EXPECT_FALSE (holdsFactoryPreset (3));
}

TEST_F (TaskbarTest, LoadingAcceptsOnlyNonEmptyPresetFiles)
{
    set (toneParamID, 25.0f);
    // Index 17 is written into the file. The load below must still leave the index at 0.
    set (presetIndexParamID, 17.0f);
    const auto saved = folder.getChildFile ("Bright.pyp");
    bar->savePresetToFile (saved);

    const auto empty = folder.getChildFile ("Empty.pyp");
    empty.create();
    const auto wrongName = folder.getChildFile ("Bright.xml");
    saved.copyFileTo (wrongName);
    const auto aFolder = folder.getChildFile ("Folder.pyp");
    aFolder.createDirectory();
    const auto broken = folder.getChildFile ("Broken.pyp");
    // Starts like a preset but ends mid-attribute, so reading it fails.
    broken.replaceWithText ("<PARAMETERS><PARAM id=");

    // The box goes back from the load item to the preset still in effect, whether a file is
    // refused before reading or fails to read.
    for (const auto& rejected : { empty, wrongName, aFolder, folder.getChildFile ("Missing.pyp"), juce::File(), broken })
    {
        // Set without notification, like the popup leaving the load item shown while the dialog is
        // open.
        box().setSelectedId (TaskbarComponent::loadCustomPresetItemId, juce::dontSendNotification);
        scrambleParameters();
        const auto before = stateXml();

        bar->loadPresetFromFile (rejected);

        EXPECT_EQ (stateXml(), before) << rejected.getFullPathName();
        // After every rejection the box goes back to "Bright", the name shown before the load item
        // was picked.
        EXPECT_EQ (box().getText(), "Bright") << rejected.getFullPathName();
        EXPECT_EQ (box().getSelectedId(), 0) << rejected.getFullPathName();
    }

    bar->loadPresetFromFile (saved);
    EXPECT_EQ (box().getText(), "Bright");
    EXPECT_EQ (box().getSelectedId(), 0);
    EXPECT_FLOAT_EQ (value (toneParamID), 25.0f);
    // Drive 4 stayed at its default when the file was saved, so 0 proves the scrambled value was
    // replaced.
    EXPECT_EQ (value (driveParamID (4)), 0.0f) << "scrambled values are replaced by the file's";
    EXPECT_EQ (value (presetIndexParamID), 0.0f) << "a file selects no factory preset";
}

TEST_F (TaskbarTest, PresetFileTest)
{
    const auto write = [this] (const char* name, const char* text)
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithText (text);
        return file;
    };

    // Accepted only if the file exists, is non-empty and ends in .pyp in any case. "epyp" has no
    // dot, and "f.pyp.bak" ends in ".bak".
    const std::pair<juce::File, bool> cases[] = {
        { write ("a.pyp", "x"), true },
        { write ("b.PyP", "x"), true },
        { write ("c.pyp", ""), false },
        { write ("d.txt", "x"), false },
        { write ("epyp", "x"), false },
        { write ("f.pyp.bak", "x"), false },
        { folder.getChildFile ("missing.pyp"), false },
    };

    for (const auto& [file, accepted] : cases)
        EXPECT_EQ (TaskbarComponent::isPresetFile (file), accepted) << file.getFileName();
}

TEST_F (TaskbarTest, ChildrenFollowTheDesignGridWithHalvesRoundedToEven)
{
    using R = juce::Rectangle<int>;
    struct Case { int width, height; R menu, save, box, previous, next; };
    // At 164 x 14, half the 328 x 29 design, the halves round to even. The height 14.5 becomes 14,
    // the previous button's width 9.5 becomes 10, and the next button's x of 154.5 becomes 154.
    const Case cases[] = {
        { 328, 29, { 0, 0, 34, 29 }, { 34, 0, 34, 29 }, { 70, 0, 216, 29 }, { 290, 0, 19, 29 }, { 309, 0, 19, 29 } },
        { 656, 58, { 0, 0, 68, 58 }, { 68, 0, 68, 58 }, { 140, 0, 432, 58 }, { 580, 0, 38, 58 }, { 618, 0, 38, 58 } },
        { 191, 17, { 0, 0, 20, 17 }, { 20, 0, 20, 17 }, { 41, 0, 126, 17 }, { 169, 0, 11, 17 }, { 180, 0, 11, 17 } },
        { 164, 14, { 0, 0, 17, 14 }, { 17, 0, 17, 14 }, { 35, 0, 108, 14 }, { 145, 0, 10, 14 }, { 154, 0, 10, 14 } },
    };

    for (const auto& c : cases)
    {
        bar->setSize (c.width, c.height);
        // Listed in the bar's child order, which places the box last.
        const R expected[] = { c.menu, c.save, c.previous, c.next, c.box };

        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (child (i).getBounds(), expected[i]) << c.width << " x " << c.height << ", child " << i;
    }
}

TEST_F (TaskbarTest, ScaleHasAFloorOfOneTenth)
{
    // Values below 0.1, including 0, negatives and NaN, are stored as 0.1. Larger values are
    // stored unchanged.
    const std::pair<float, float> cases[] = {
        { 0.05f, 0.1f }, { 0.1f, 0.1f }, { 2.0f, 2.0f }, { 0.5833333f, 0.5833333f }, { 0.0f, 0.1f },
        { -3.0f, 0.1f }, { std::numeric_limits<float>::quiet_NaN(), 0.1f },
    };

    for (const auto& [scale, stored] : cases)
    {
        // Every one of the five children's look-and-feel must hold the same stored scale.
        bar->setScale (scale);

        for (int i = 0; i < 5; ++i)
        {
            auto* lookAndFeel = dynamic_cast<pyrelith::ui::OverlayLookAndFeel*> (&child (i).getLookAndFeel());
            ASSERT_NE (lookAndFeel, nullptr) << i;
            EXPECT_EQ (lookAndFeel->scale, stored) << scale;
        }
    }
}

TEST_F (TaskbarTest, ButtonsAndBoxAreInvisibleClickAreasOverTheSkin)
{
    bar->setSize (328, 29);
    // The image is cleared to transparent, so any pixel with alpha was painted by the bar.
    juce::Image image (juce::Image::ARGB, 328, 29, true);
    {
        juce::Graphics g (image);
        bar->paintEntireComponent (g, false);
    }

    // Only the preset box's text is drawn, and only inside the box.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    bool textDrawn = false;

    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 328; ++x)
            if (pixels.getPixelColour (x, y).getAlpha() != 0)
            {
                // Only the box's text may paint, and only inside the box. The skin beneath shows
                // through everywhere else.
                EXPECT_TRUE (child (4).getBounds().contains (x, y)) << x << ", " << y;
                textDrawn = true;
            }

    EXPECT_TRUE (textDrawn);

    for (int i = 0; i < 4; ++i)
    {
        auto& button = dynamic_cast<juce::Button&> (child (i));
        // The four buttons are plain click areas: no toggle state and no text.
        EXPECT_FALSE (button.getClickingTogglesState());
        EXPECT_EQ (button.getButtonText(), "");
        EXPECT_TRUE (button.isVisible());
    }
}

//==============================================================================
// Menus and dialogs answer later, through the message queue; the editor may close meanwhile.

TEST_F (TaskbarTest, MenuResultIsAppliedLaterAndNotAtAllOnceTheBarIsGone)
{
    for (const auto deleteBarFirst : { false, true })
    {
        bar = makeBar();
        scrambleParameters();
        const auto before = stateXml();

        // The callback only queues the reset, so the state is unchanged until the queue runs.
        bar->makeMenuCallback() (TaskbarComponent::resetItem);
        EXPECT_EQ (stateXml(), before) << "the choice is handled from the message queue";

        if (deleteBarFirst)
            bar.reset();

        runMessages();
        // The reset is applied exactly when the bar was still alive as the queue ran.
        EXPECT_EQ (stateXml() == before, deleteBarFirst);
    }
}

TEST_F (TaskbarTest, ChooserIsFreedOnceWhetherOrNotItsWorkRuns)
{
    enum class Closing { afterWork, beforeWork, whileDialogOpen };

    for (const auto closing : { Closing::afterWork, Closing::beforeWork, Closing::whileDialogOpen })
    {
        bar = makeBar();
        int workRuns = 0;
        juce::File resultSeen { "/not/yet" };

        // Never shown: the test calls its callback by hand, so it holds no result.
        auto chooser = std::make_shared<juce::FileChooser> ("Load Preset", folder, "*.pyp", true, false, nullptr);
        // Observes the chooser's lifetime without keeping it alive.
        const std::weak_ptr<juce::FileChooser> watch = chooser;
        // The bar now owns the only shared reference, so its lifetime decides when the chooser is
        // freed.
        bar->keepChooser (std::move (chooser));

        const auto callback = bar->makeChooserCallback ([&] (TaskbarComponent&, const juce::File& file)
                                                        {
                                                            ++workRuns;
                                                            resultSeen = file;
                                                        });

        if (closing == Closing::whileDialogOpen)
        {
            // Deleting the bar while the dialog is open must free the chooser at once.
            bar.reset();
            EXPECT_TRUE (watch.expired()) << "closing the bar closes its dialog";
            continue;
        }

        // The dialog finishes: its callback runs inside the chooser, which must stay alive.
        callback (*watch.lock());
        EXPECT_FALSE (watch.expired());
        EXPECT_EQ (workRuns, 0);

        if (closing == Closing::beforeWork)
            bar.reset();

        // Running the queue frees the chooser in both cases. The work runs only if the bar
        // survived.
        runMessages();
        EXPECT_TRUE (watch.expired());
        EXPECT_EQ (workRuns, closing == Closing::afterWork ? 1 : 0);

        if (closing == Closing::afterWork)
        {
            EXPECT_EQ (resultSeen, juce::File()) << "a dialog that chose nothing hands back no file";
        }
    }
}

//==============================================================================
// Saving never replaces a file unasked, and a save or load that did not happen says so.

TEST_F (TaskbarTest, SaveDialogWarnsBeforeReplacingTheChosenFile)
{
    bar->chooseAndSavePreset();

    ASSERT_EQ (dialogs.size(), 1u);
    // The save dialog is opened in save mode, and asks itself before overwriting the name it
    // shows.
    EXPECT_NE (dialogs.back().flags & juce::FileBrowserComponent::saveMode, 0);
    EXPECT_NE (dialogs.back().flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
}

TEST_F (TaskbarTest, ForcedExtensionAsksBeforeReplacingAFileTheDialogNeverShowed)
{
    struct Case
    {
        const char* chosen;
        const char* written;
        bool writtenExists, asked, answer, replaced;
    };

    const Case cases[] = {
        { "Vocal 1.5 dB", "Vocal 1.pyp", true, true, true, true },
        { "Vocal 1.5 dB", "Vocal 1.pyp", true, true, false, false },
        { "Lead.txt", "Lead.pyp", true, true, false, false },
        { "Vocal 1.5 dB", "Vocal 1.pyp", false, false, false, true },
        // The dialog itself asked about the name it showed.
        { "Vocal 1.pyp", "Vocal 1.pyp", true, false, false, true },
    };

    set (toneParamID, 40.0f);

    for (const auto& c : cases)
    {
        // Every case starts from an empty folder and the current preset name.
        folder.deleteRecursively();
        folder.createDirectory();
        questions.clear();
        bar->refreshPresetName();
        const auto shown = box().getText();

        const auto written = folder.getChildFile (c.written);
        // Content to compare with after the save. Any other content means the file was replaced.
        const juce::String oldBytes { "<PARAMETERS/>\r\n" };

        if (c.writtenExists)
        {
            ASSERT_TRUE (written.replaceWithText (oldBytes));
        }

        bar->savePresetToFile (folder.getChildFile (c.chosen));

        ASSERT_EQ (questions.size(), c.asked ? 1u : 0u) << c.chosen;

        if (c.asked)
        {
            EXPECT_EQ (questions.back().first, written) << c.chosen;
            EXPECT_EQ (box().getText(), shown) << c.chosen << ": nothing is saved before the answer";
            // Answers the pending question. true writes the file, false leaves the old bytes.
            questions.back().second (c.answer);
        }

        EXPECT_EQ (written.loadFileAsString() != oldBytes, c.replaced) << c.chosen;
        EXPECT_EQ (box().getText(), c.replaced ? written.getFileNameWithoutExtension() : shown) << c.chosen;
        // Only the written name may exist in the folder, and the folder is empty if nothing was
        // written.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), written.exists() ? 1 : 0) << c.chosen;
        EXPECT_TRUE (problems.isEmpty()) << c.chosen;
    }
}

TEST_F (TaskbarTest, AnswerThatComesAfterTheBarIsGoneWritesNothing)
{
    const auto existing = folder.getChildFile ("Vocal 1.pyp");
    ASSERT_TRUE (existing.replaceWithText ("old"));
    bar->savePresetToFile (folder.getChildFile ("Vocal 1.5 dB"));
    ASSERT_EQ (questions.size(), 1u);

    bar.reset();
    // The answer arrives after its bar is deleted, and must not write the file.
    questions.back().second (true);

    EXPECT_EQ (existing.loadFileAsString(), "old");
}

TEST_F (TaskbarTest, SaveOrLoadThatDidNotHappenSaysWhichFileAndWhy)
{
    const auto plainFile = folder.getChildFile ("plain");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    const auto text = folder.getChildFile ("Notes.pyp");
    ASSERT_TRUE (text.replaceWithText ("shopping list"));
    const auto readOnly = folder.getChildFile ("locked");
    ASSERT_TRUE (readOnly.createDirectory());
    ASSERT_TRUE (readOnly.setReadOnly (true));
    // Root ignores folder permissions, so the read-only case is only checked for other users.
    const auto permissionsBind = ::geteuid() != 0;

    struct Case
    {
        const char* what;
        juce::File file;
        bool save;
        const char* why;
    };

    std::vector<Case> cases {
        { "save below a plain file", plainFile.getChildFile ("Lead.pyp"), true, "cannot be written" },
        { "load a text file", text, false, "not a preset file" },
    };

    if (permissionsBind)
        cases.push_back ({ "save into a read-only folder", readOnly.getChildFile ("Lead.pyp"), true, "cannot be written" });

    // Applies a preset and moves a knob, so the shown name and the state are known before each
    // failure.
    bar->selectNextPreset();
    set (driveParamID (2), 5.0f);

    for (const auto& c : cases)
    {
        problems.clear();
        const auto shown = box().getText();
        const auto before = stateXml();

        if (c.save)
            bar->savePresetToFile (c.file);
        else
            bar->loadPresetFromFile (c.file);

        ASSERT_EQ (problems.size(), 1) << c.what;
        // The message names the file and gives the reason.
        EXPECT_TRUE (problems[0].contains (c.file.getFileName())) << c.what << ": " << problems[0];
        EXPECT_TRUE (problems[0].contains (c.why)) << c.what << ": " << problems[0];
        EXPECT_EQ (box().getText(), shown) << c.what;
        EXPECT_EQ (stateXml(), before) << c.what;
        // A failed save leaves no file at the chosen path.
        EXPECT_FALSE (c.save && c.file.exists()) << c.what;
    }

    // Gives write permission back to the folder.
    readOnly.setReadOnly (false);

    // What worked, and a cancelled dialog, say nothing.
    problems.clear();
    bar->savePresetToFile (folder.getChildFile ("Fine"));
    bar->loadPresetFromFile (folder.getChildFile ("Fine.pyp"));
    // Empty files stand for cancelled dialogs, which must report nothing.
    bar->savePresetToFile (juce::File());
    bar->loadPresetFromFile (juce::File());
    EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString ("; ");
}
