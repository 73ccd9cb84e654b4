#include "TaskbarComponent.h"

#include "FilmstripStore.h"
#include "ParameterIds.h"
#include "QZPyrelithAudioProcessor.h"

#include <algorithm>

namespace
{
const juce::String presetPattern { "*.pyp" };

bool hasPresetExtension (const juce::File& file)
{
    return file.getFileName().endsWithIgnoreCase (PresetManager::fileExtension);
}

// The bar's children on its 328 x 29 design grid.
constexpr float designWidth = 328.0f;
constexpr float designHeight = 29.0f;

juce::Rectangle<int> scaledRectangle (float x, float y, float w, float h, float sx, float sy)
{
    return { juce::roundToInt (x * sx), juce::roundToInt (y * sy), juce::roundToInt (w * sx), juce::roundToInt (h * sy) };
}

// The file:// address of a page, at a section when one is named. juce::URL escapes every path
// character that is not plain, spaces included, but leaves '$' as it is; on Linux JUCE hands the
// address to a shell inside double quotes, where '$' would start a variable, so it is escaped too.
juce::URL pageAddress (const juce::File& page, const juce::String& sectionId)
{
    const juce::URL address { juce::URL (page).toString (false).replace ("$", "%24") };
    return sectionId.isEmpty() ? address : address.withAnchor (sectionId);
}
} // namespace

TaskbarComponent::TaskbarComponent (QZPyrelithAudioProcessor& processor, juce::AudioProcessorValueTreeState& parameterState)
    : resourcesFolder (findResourcesFolder()),
      presetManager (std::make_unique<PresetManager> (processor)),
      parameters (&parameterState)
{
    setupButton (menuButton, [this] { showMainMenu(); });
    setupButton (saveButton, [this] { chooseAndSavePreset(); });
    setupButton (previousButton, [this] { selectPreviousPreset(); });
    setupButton (nextButton, [this] { selectNextPreset(); });

    presetBox.setLookAndFeel (&lookAndFeel);
    presetBox.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    presetBox.clear (juce::dontSendNotification);
    presetBox.addItem ("Load Custom Preset...", loadCustomPresetItemId);
    presetBox.addSeparator();
    presetBox.addItemList (presetManager->getFactoryPresetNames(), firstFactoryPresetItemId);
    presetBox.onChange = [this] { presetBoxChanged(); };
    addAndMakeVisible (presetBox);

    showPresetInEffect();
}

TaskbarComponent::~TaskbarComponent()
{
    // An open menu holds the bar's look-and-feel. Dismissing it lets go of that at once and
    // takes the menu off the screen; JUCE deletes its window with the next message.
    presetBox.hidePopup();

    if (mainMenuOpen)
        juce::PopupMenu::dismissAllActiveMenus();

    for (auto* child : std::initializer_list<juce::Component*> { &menuButton, &saveButton, &presetBox, &previousButton, &nextButton })
        child->setLookAndFeel (nullptr);
}

void TaskbarComponent::setupButton (juce::TextButton& button, std::function<void()> action)
{
    button.setLookAndFeel (&lookAndFeel);
    button.setClickingTogglesState (false);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button.onClick = std::move (action);
    addAndMakeVisible (button);
}

void TaskbarComponent::resized()
{
    const auto sx = static_cast<float> (getWidth()) / designWidth;
    const auto sy = static_cast<float> (getHeight()) / designHeight;

    menuButton.setBounds (scaledRectangle (0.0f, 0.0f, 34.0f, 29.0f, sx, sy));
    saveButton.setBounds (scaledRectangle (34.0f, 0.0f, 34.0f, 29.0f, sx, sy));
    presetBox.setBounds (scaledRectangle (70.0f, 0.0f, 216.0f, 29.0f, sx, sy));
    previousButton.setBounds (scaledRectangle (290.0f, 0.0f, 19.0f, 29.0f, sx, sy));
    nextButton.setBounds (scaledRectangle (309.0f, 0.0f, 19.0f, 29.0f, sx, sy));
}

void TaskbarComponent::setScale (float newScale)
{
    // Written so that a NaN scale also ends at the floor.
    lookAndFeel.scale = newScale > 0.1f ? newScale : 0.1f;
}

void TaskbarComponent::showPresetInEffect()
{
    if (auto* presetIndex = parameters->getParameter (presetIndexParamID))
    {
        const auto index = static_cast<int> (presetIndex->convertFrom0to1 (presetIndex->getValue()));
        presetManager->setCurrentPresetIndex (index == 0 && ! presetManager->parametersHoldFactoryPreset (0) ? -1 : index);
    }

    refreshPresetName();
}

void TaskbarComponent::refreshPresetName()
{
    // A name equal to a factory preset's selects its item; no notification, so nothing is applied.
    presetBox.setText (presetManager->getCurrentPresetName(), juce::dontSendNotification);
}

void TaskbarComponent::presetBoxChanged()
{
    const auto id = presetBox.getSelectedId();

    if (id == loadCustomPresetItemId)
    {
        chooseAndLoadPreset();
    }
    else if (id >= firstFactoryPresetItemId)
    {
        presetManager->loadFactoryPreset (id - firstFactoryPresetItemId);
        refreshPresetName();
    }
}

void TaskbarComponent::selectPreviousPreset()
{
    presetManager->loadPreviousPreset();
    refreshPresetName();
}

void TaskbarComponent::selectNextPreset()
{
    presetManager->loadNextPreset();
    refreshPresetName();
}

void TaskbarComponent::showMainMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addItem (resetItem, "Reset");
    menu.addSeparator();
    menu.addItem (savePresetItem, "Save Preset");
    menu.addItem (loadPresetItem, "Load Preset");
    menu.addSeparator();
    menu.addItem (midiLearnItem, "MIDI Learn...");
    menu.addItem (clearMidiMappingsItem, "Clear All MIDI Mappings");
    menu.addSeparator();
    menu.addItem (manualItem, "Manual");
    menu.addItem (helpItem, "Help");

    mainMenuOpen = true;
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&menuButton),
                        juce::ModalCallbackFunction::create ([bar = SafeBar (this), chosen = makeMenuCallback()] (int itemId)
                        {
                            if (bar != nullptr)
                                bar->mainMenuOpen = false;

                            chosen (itemId);
                        }));
}

std::function<void (int)> TaskbarComponent::makeMenuCallback()
{
    return [bar = SafeBar (this)] (int itemId)
    {
        postToBar (bar, [itemId] (TaskbarComponent& b) { b.handleMenuResult (itemId); });
    };
}

void TaskbarComponent::handleMenuResult (int itemId)
{
    switch (itemId)
    {
        case resetItem:             resetToDefaults(); break;
        case savePresetItem:        chooseAndSavePreset(); break;
        case loadPresetItem:        chooseAndLoadPreset(); break;
        case midiLearnItem:         if (onMidiLearn) onMidiLearn(); break;
        case clearMidiMappingsItem: if (onClearMidiMappings) onClearMidiMappings(); break;
        case manualItem:            openManual ({}); break;
        case helpItem:              openManual (helpSectionId); break;
        default:                    break;
    }
}

void TaskbarComponent::openManual (const juce::String& sectionId)
{
    const auto page = resourcesFolder.getChildFile (manualFileName);

    if (openPage && page.existsAsFile())
        openPage (pageAddress (page, sectionId));
}

void TaskbarComponent::resetToDefaults()
{
    // The preset index goes back to 0 with the rest; the manager keeps its index, so "next"
    // continues from the preset applied before the reset.
    for (auto* parameter : parameters->processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ranged->setValueNotifyingHost (ranged->getDefaultValue());

    presetManager->setCurrentPresetName ("Default");
    refreshPresetName();
}

void TaskbarComponent::chooseAndLoadPreset()
{
    launchChooser ("Load Preset", juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                   [] (TaskbarComponent& bar, const juce::File& file) { bar.loadPresetFromFile (file); });
}

void TaskbarComponent::chooseAndSavePreset()
{
    launchChooser ("Save Preset", juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                      | juce::FileBrowserComponent::warnAboutOverwriting,
                   [] (TaskbarComponent& bar, const juce::File& file) { bar.savePresetToFile (file); });
}

void TaskbarComponent::launchChooser (const juce::String& title, int dialogFlags, ChooserWork work)
{
    if (! showDialog)
        return;

    auto chooser = std::make_shared<juce::FileChooser> (title, presetManager->getPresetFolder(), presetPattern, true, false, nullptr);
    keepChooser (chooser);
    showDialog (*chooser, dialogFlags, makeChooserCallback (std::move (work)));
}

void TaskbarComponent::keepChooser (std::shared_ptr<juce::FileChooser> chooser)
{
    pendingChoosers.push_back (std::move (chooser));
}

std::shared_ptr<juce::FileChooser> TaskbarComponent::takeChooser (const juce::FileChooser& chooser)
{
    const auto found = std::find_if (pendingChoosers.begin(), pendingChoosers.end(),
                                     [&chooser] (const auto& pending) { return pending.get() == &chooser; });

    if (found == pendingChoosers.end())
        return {};

    auto taken = std::move (*found);
    pendingChoosers.erase (found);
    return taken;
}

TaskbarComponent::DialogCallback TaskbarComponent::makeChooserCallback (ChooserWork work)
{
    return [bar = SafeBar (this), work = std::move (work)] (const juce::FileChooser& chooser)
    {
        // The chooser is still inside this call, so it must not be freed here: the posted
        // message takes it along and frees it later.
        auto owned = bar != nullptr ? bar->takeChooser (chooser) : nullptr;
        const auto result = chooser.getResult();

        postToBar (bar, [work, result] (TaskbarComponent& b) { work (b, result); }, std::move (owned));
    };
}

void TaskbarComponent::postToBar (SafeBar bar, std::function<void (TaskbarComponent&)> work,
                                  std::shared_ptr<void> keepUntilHandled)
{
    juce::MessageManager::callAsync ([bar, work = std::move (work), keepUntilHandled = std::move (keepUntilHandled)]
    {
        if (auto* target = bar.getComponent())
            work (*target);
    });
}

bool TaskbarComponent::isPresetFile (const juce::File& file)
{
    return hasPresetExtension (file) && file.getSize() > 0;
}

void TaskbarComponent::loadPresetFromFile (const juce::File& file)
{
    const auto loaded = file.existsAsFile() && isPresetFile (file) && presetManager->loadPresetFile (file);

    if (! loaded && file != juce::File() && showProblem)
        showProblem ("\"" + file.getFullPathName() + "\" is not a preset file of this plug-in.");

    // Also after a cancel or a refused file: the box goes back from "Load Custom Preset..." to
    // the preset that is still in effect.
    refreshPresetName();
}

void TaskbarComponent::savePresetToFile (const juce::File& file)
{
    if (file == juce::File())
        return;

    const auto target = hasPresetExtension (file) ? file : file.withFileExtension (PresetManager::fileExtension);

    // The dialog asked about the name that was chosen; the forced extension can lead to another
    // file, which the dialog never showed.
    if (target != file && target.exists())
    {
        if (askToReplace)
            askToReplace (target, [bar = SafeBar (this), target] (bool yes)
                          {
                              if (yes && bar != nullptr)
                                  bar->writePresetFile (target);
                          });

        return;
    }

    writePresetFile (target);
}

void TaskbarComponent::writePresetFile (const juce::File& target)
{
    if (! presetManager->savePresetFile (target) && showProblem)
        showProblem ("\"" + target.getFullPathName() + "\" cannot be written. The preset was not saved.");

    refreshPresetName();
}

void TaskbarComponent::openMessageBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                       const juce::StringArray& buttons, Answer whenClosed)
{
    // Owned by the bar, unlike JUCE's own asynchronous boxes, so that it closes with the editor.
    // It has no parent and so draws with the default look-and-feel, not the bar's invisible one.
    messageBox = std::make_unique<juce::AlertWindow> (title, message, icon, this);

    for (int i = 0; i < buttons.size(); ++i)
        messageBox->addButton (buttons[i], i == 0 ? 1 : 0,
                               juce::KeyPress (i == 0 ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));

    const auto number = ++messageBoxCount;
    messageBox->enterModalState (true, juce::ModalCallbackFunction::create ([bar = SafeBar (this), number, whenClosed] (int result)
                                 {
                                     if (bar == nullptr)
                                         return;

                                     if (bar->messageBoxCount == number)
                                         bar->messageBox.reset();

                                     if (whenClosed)
                                         whenClosed (result != 0);
                                 }),
                                 false);
}
