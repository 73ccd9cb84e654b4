#pragma once

#include "MidiLearnManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The veil over the whole editor while MIDI learn runs: a message box that tells the user the
// next step, a "Cancel" or "OK" button that ends learning, and, while the manager waits for a
// parameter, a click on a control that maps the learned controller to it. The overlay only shows
// the manager's state and calls its operations; the editor replaces or deletes it when the state
// changes. Message thread only.
class MidiLearnOverlay : public juce::Component
{
public:
    using ParameterFinder = std::function<juce::String (juce::Point<int>)>;
    using NameLookup = std::function<juce::String (const juce::String&)>;

    MidiLearnOverlay (MidiLearnManager& managerToShow, ParameterFinder parameterFinder, NameLookup nameLookup);
    ~MidiLearnOverlay() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Shows the button of the current learn state, lays both out and repaints.
    void updateButtons();

    juce::Rectangle<int> messageBoxBounds() const noexcept;
    juce::Rectangle<int> buttonBounds() const noexcept;
    juce::Rectangle<int> textBounds() const noexcept;
    float messageFontHeight() const noexcept;
    juce::String messageText() const;

private:
    friend struct OverlayTestAccess;

    void styleButton (juce::TextButton& button);

    MidiLearnManager& manager;
    ParameterFinder findParameterAt;
    NameLookup getParameterName;
    juce::TextButton okButton { "OK" };
    juce::TextButton cancelButton { "Cancel" };
    juce::Font messageFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearnOverlay)
};
