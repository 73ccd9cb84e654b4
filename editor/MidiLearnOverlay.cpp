/*
 * A dimmed, full-window cover shown during MIDI learn, with a message box whose text and button
 * follow the manager's state. updateButtons must run on every state change so that the right
 * button shows and the text repaints. While the manager waits for a parameter, a click outside the
 * box is turned into a parameter ID by the finder and assigned. Both buttons only cancel learning.
 */
#include "MidiLearnOverlay.h"

namespace
{
constexpr int buttonWidth = 110;
constexpr int buttonHeight = 30;
constexpr int buttonArea = 44;   // the strip at the bottom of the box that holds the button
constexpr int textInsetX = 24;
constexpr int textInsetY = 16;
constexpr float cornerSize = 10.0f;
} // namespace

MidiLearnOverlay::MidiLearnOverlay (MidiLearnManager& managerToShow, ParameterFinder parameterFinder,
                                    NameLookup nameLookup)
    : manager (managerToShow),
      findParameterAt (std::move (parameterFinder)),
      getParameterName (std::move (nameLookup))
{
    // Clicks stop here instead of reaching the editor's controls beneath.
    setInterceptsMouseClicks (true, true);

    styleButton (okButton);
    styleButton (cancelButton);

    // Both end learning; the editor removes the overlay from the update that the state change
    // posts, never from inside this click.
    okButton.onClick = [this] { manager.cancelLearning(); };
    cancelButton.onClick = [this] { manager.cancelLearning(); };

    updateButtons();
}

MidiLearnOverlay::~MidiLearnOverlay() = default;

void MidiLearnOverlay::styleButton (juce::TextButton& button)
{
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::white);
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (button);
}

juce::Rectangle<int> MidiLearnOverlay::messageBoxBounds() const noexcept
{
    const auto width = getWidth();
    const auto height = getHeight();

    // The box is 27.5% of the width, clamped to 180..320. A 1920-wide editor gives 320; an
    // 800-wide one gives 220.
    const auto boxWidth = juce::jlimit (180, 320, (int) ((float) width * 0.275f));
    // The height is 18% of the editor, clamped to 120..200. A 1080-high editor gives 194.
    const auto boxHeight = (int) juce::jlimit (120.0f, 200.0f, (float) height * 0.18f);
    const auto x = (width - boxWidth) / 2;
    const auto y = (int) ((float) height * 0.06f);

    return { x, y, boxWidth, boxHeight };
}

juce::Rectangle<int> MidiLearnOverlay::buttonBounds() const noexcept
{
    const auto box = messageBoxBounds();
    // The button is centred, with its top 44 pixels above the box's bottom, leaving 14 pixels
    // below it.
    return { box.getX() + box.getWidth() / 2 - buttonWidth / 2, box.getBottom() - buttonArea,
             buttonWidth, buttonHeight };
}

juce::Rectangle<int> MidiLearnOverlay::textBounds() const noexcept
{
    const auto box = messageBoxBounds();
    // The text keeps clear of the insets and of the button strip. jmax stops the width or height
    // from going negative.
    return { box.getX() + textInsetX, box.getY() + textInsetY,
             juce::jmax (0, box.getWidth() - 2 * textInsetX),
             juce::jmax (0, box.getHeight() - 2 * textInsetY - buttonArea) };
}

float MidiLearnOverlay::messageFontHeight() const noexcept
{
    // A 120-high box gives 19.2; from 137.5 up, the 22 cap applies.
    return juce::jmin ((float) messageBoxBounds().getHeight() * 0.16f, 22.0f);
}

juce::String MidiLearnOverlay::messageText() const
{
    switch (manager.getState())
    {
        case MidiLearnManager::waitingForController:
            return "Touch a MIDI control to begin";

        case MidiLearnManager::waitingForParameter:
            return "Now touch a control in the plugin";

        case MidiLearnManager::mappingMade:
        {
            const auto& paramID = manager.getLastMappedParamID();
            // Without a name lookup, the raw parameter ID is shown.
            const auto name = getParameterName != nullptr ? getParameterName (paramID) : paramID;
            return name + " is now mapped to CC " + juce::String (manager.getLearnedCc())
                   + "  (Ch " + juce::String (manager.getLearnedChannel()) + ")";
        }

        default:
            return {};
    }
}

void MidiLearnOverlay::updateButtons()
{
    const auto state = manager.getState();
    // Only one button shows at a time, so both can share the same bounds.
    okButton.setVisible (state == MidiLearnManager::mappingMade);
    cancelButton.setVisible (state == MidiLearnManager::waitingForController
                             || state == MidiLearnManager::waitingForParameter);
    resized();
    repaint();
}

void MidiLearnOverlay::resized()
{
    const auto bounds = buttonBounds();
    okButton.setBounds (bounds);
    cancelButton.setBounds (bounds);
}

void MidiLearnOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xb8000000));

    const auto box = messageBoxBounds().toFloat();
    g.setColour (juce::Colour (0xff1c1c1c));
    g.fillRoundedRectangle (box, cornerSize);
    g.setColour (juce::Colour (0x40ffffff));
    g.drawRoundedRectangle (box, cornerSize, 1.5f);

    g.setColour (juce::Colours::white);
    g.setFont (messageFont.withHeight (messageFontHeight()));
    // Long text wraps to at most three lines inside textBounds.
    g.drawFittedText (messageText(), textBounds(), juce::Justification::centred, 3);
}

void MidiLearnOverlay::mouseDown (const juce::MouseEvent& event)
{
    // In any other state a click is swallowed by the overlay and does nothing.
    if (manager.getState() != MidiLearnManager::waitingForParameter)
        return;

    const auto position = event.getPosition();

    // Clicks on the box itself are ignored; the buttons sit inside it and take their own clicks.
    if (messageBoxBounds().contains (position) || findParameterAt == nullptr)
        return;

    const auto paramID = findParameterAt (position);

    // The mapping is made only for a non-empty ID, and only if a controller has been learned (a CC
    // of 0 or more). The state is checked again after the finder has run.
    if (paramID.isNotEmpty() && manager.getState() == MidiLearnManager::waitingForParameter
        && manager.getLearnedCc() >= 0)
        manager.assignParameter (paramID);
}
