#pragma once

#include "OverlayLookAndFeel.h"
#include "PickReportingComboBox.h"
#include "PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class QZPyrelithAudioProcessor;

// The preset strip of the editor: the plug-in menu, save, the preset box and previous/next.
// It owns the editor's preset manager and turns the user's choices into calls on it. Menus and
// file dialogs are asynchronous; their results come back as messages that find the bar through
// a safe pointer and do nothing once the bar has been deleted.
class TaskbarComponent : public juce::Component
{
public:
    TaskbarComponent (QZPyrelithAudioProcessor& processor, juce::AudioProcessorValueTreeState& parameterState);
    ~TaskbarComponent() override;

    void resized() override;

    // Popup-menu font factor, following the editor's width; never below 0.1.
    void setScale (float newScale);

    std::function<void()> onMidiLearn;
    std::function<void()> onClearMidiMappings;

    // Opens the manual's pages; the default browser unless replaced.
    std::function<void (const juce::URL&)> openPage = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };

    // Where the manual is installed: beside the skin, found by the same search.
    juce::File resourcesFolder;

    // Shows a file dialog for the chooser and calls back when it closes; the system's dialog
    // unless replaced.
    using DialogCallback = std::function<void (const juce::FileChooser&)>;
    std::function<void (juce::FileChooser&, int dialogFlags, DialogCallback)> showDialog =
        [] (juce::FileChooser& chooser, int dialogFlags, DialogCallback whenClosed)
        { chooser.launchAsync (dialogFlags, std::move (whenClosed)); };

    // Tells the user why a chosen preset file was not written or not loaded; an asynchronous
    // message box that closes with the bar unless replaced.
    std::function<void (const juce::String& message)> showProblem = [this] (const juce::String& message)
    { openMessageBox (juce::MessageBoxIconType::WarningIcon, "Preset", message, { "OK" }, nullptr); };

    // Asks whether an existing file may be replaced and answers later, true for yes; an
    // asynchronous OK/Cancel box that closes with the bar unless replaced. An answer that comes
    // after the bar has gone does nothing.
    using Answer = std::function<void (bool yes)>;
    std::function<void (const juce::File& existing, Answer)> askToReplace = [this] (const juce::File& existing, Answer answer)
    {
        openMessageBox (juce::MessageBoxIconType::QuestionIcon, "Save Preset", "\"" + existing.getFullPathName() + "\" already exists. Replace it?",
                        { "Replace", "Cancel" }, std::move (answer));
    };

    std::unique_ptr<PresetManager> presetManager;

    //==============================================================================
    // What the buttons, the box, the menu and the dialogs do.

    // Names the preset the parameters hold, without writing any: the factory preset that the
    // preset-index parameter names, or "Default". That parameter's lowest value, 0, is also what
    // a new instance, a reset and a loaded file leave in it, so 0 names the first factory preset
    // only while the parameters hold what applying it gives.
    void showPresetInEffect();
    void refreshPresetName();
    void presetBoxChanged();
    void selectPreviousPreset();
    void selectNextPreset();
    void showMainMenu();
    void handleMenuResult (int itemId);
    void resetToDefaults();
    void chooseAndLoadPreset();
    void chooseAndSavePreset();

    // The work that follows a closed dialog; an empty file means it was cancelled.
    void loadPresetFromFile (const juce::File& file);
    void savePresetToFile (const juce::File& file);

    // A name ending in the preset extension (any case) and more than 0 bytes.
    static bool isPresetFile (const juce::File& file);

    // "Manual" opens the page, "Help" its section on problems and preset files.
    static constexpr const char* manualFileName = "Pyrelith-Manual.html";
    static constexpr const char* helpSectionId = "help";

    enum MenuItem
    {
        resetItem = 1,
        savePresetItem,
        loadPresetItem,
        midiLearnItem,
        clearMidiMappingsItem,
        manualItem,
        helpItem
    };

    static constexpr int loadCustomPresetItemId = 1;
    static constexpr int firstFactoryPresetItemId = 2;

    //==============================================================================
    // The asynchronous hand-offs, reachable without a display.
    using ChooserWork = std::function<void (TaskbarComponent&, const juce::File&)>;

    // What the open menu calls with the chosen item (0 when dismissed): it posts the item to the
    // bar, and the posted message does nothing if the bar is gone when it arrives.
    std::function<void (int)> makeMenuCallback();

    // Holds a launched chooser until its dialog finishes or the bar goes. Deleting a chooser
    // whose dialog is still open closes the dialog, and its callback never runs.
    void keepChooser (std::shared_ptr<juce::FileChooser> chooser);

    // What a finished chooser calls: the chooser moves from the bar into a posted message that
    // runs the work with the result while the bar exists. The message frees the chooser when
    // it is done or discarded, so the chooser is freed once whether or not the work runs.
    DialogCallback makeChooserCallback (ChooserWork work);

private:
    using SafeBar = juce::Component::SafePointer<TaskbarComponent>;

    void setupButton (juce::TextButton& button, std::function<void()> action);
    void openManual (const juce::String& sectionId);
    void launchChooser (const juce::String& title, int dialogFlags, ChooserWork work);
    std::shared_ptr<juce::FileChooser> takeChooser (const juce::FileChooser& chooser);

    static void postToBar (SafeBar bar, std::function<void (TaskbarComponent&)> work,
                           std::shared_ptr<void> keepUntilHandled = {});

    void writePresetFile (const juce::File& target);

    // The first button answers yes; closing the box any other way, or opening another, answers no.
    void openMessageBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                         const juce::StringArray& buttons, Answer whenClosed);

    juce::AudioProcessorValueTreeState* parameters;
    pyrelith::ui::OverlayLookAndFeel lookAndFeel;
    juce::TextButton menuButton, saveButton, previousButton, nextButton;
    pyrelith::ui::PickReportingComboBox presetBox;

    // From showing the plug-in menu until it reports its result, which comes a message after it
    // closes.
    bool mainMenuOpen = false;

    // The open message box, if any, and how many were opened, so that a box's late answer is
    // told from the next one's.
    std::unique_ptr<juce::AlertWindow> messageBox;
    int messageBoxCount = 0;

    // Declared last so that open dialogs close before anything else of the bar goes.
    std::vector<std::shared_ptr<juce::FileChooser>> pendingChoosers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TaskbarComponent)
};
