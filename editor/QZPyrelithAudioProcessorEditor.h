#pragma once

#include "BandSliderRules.h"
#include "ControlLayoutEntry.h"
#include "FilmstripPainter.h"
#include "MagnitudeDisplay.h"
#include "MenuComboLookAndFeel.h"
#include "MidiLearnOverlay.h"
#include "ModuleScreen.h"
#include "OverlayLookAndFeel.h"
#include "ParamValueLabel.h"
#include "ParameterIds.h"
#include "QZPyrelithAudioProcessor.h"
#include "TaskbarComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

// The plug-in's own window: a bitmap skin in a 1920 x 1080 design space scaled to any 16:9 size,
// invisible controls over the skin's filmstrips, six stage displays, the spectrum, the preset bar
// and, while MIDI learn runs, its overlay.
//
// Threads: everything runs on the message thread except parameterChanged, which the parameter
// state calls on whatever thread changed one of the 24 band, variant and mix parameters; it only
// raises an atomic flag for the changed stage, which the editor's timer takes on the message
// thread.
//
// Painting: the timer repaints only what changed since the last tick (a knob's or thumb's frame,
// the meter glow, the clip LED, the spectrum when new levels arrived); the stage displays and
// the labels repaint themselves. Only a new size repaints the whole window.
class QZPyrelithAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       public juce::Timer,
                                       public juce::AudioProcessorValueTreeState::Listener,
                                       public juce::Slider::Listener
{
public:
    static constexpr int designWidth = 1920;
    static constexpr int designHeight = 1080;
    static constexpr int openingWidth = 1120;
    static constexpr int openingHeight = 630;
    static constexpr int minimumWidth = 768;
    static constexpr int minimumHeight = 432;
    static constexpr int timerIntervalMs = 33;
    static constexpr int clipHoldTickCount = 12;

    QZPyrelithAudioProcessorEditor (QZPyrelithAudioProcessor& processorToEdit,
                                    juce::AudioProcessorValueTreeState& parameterState);
    ~QZPyrelithAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    // A design-space rectangle in editor pixels: each product in single precision, rounded to the
    // nearest integer with ties to even.
    juce::Rectangle<int> scaleDesignBounds (float x, float y, float width, float height) const noexcept;
    juce::Rectangle<int> scaleDesignBounds (juce::Rectangle<float> designBounds) const noexcept;

    // The parameter of the knob, or of the band-slider thumb nearest to it, under a point in
    // editor coordinates.
    juce::String findParameterAt (juce::Point<int> position) const;

    void startMidiLearn();
    void computeCurvePreview (int stageIndex);

private:
    friend struct EditorTestAccess;

    void buildMainView();
    void buildKnob (int knobIndex);
    void buildStage (int stageIndex);
    void layoutStage (int stageIndex, const juce::Font& labelFont, int bandMargin);

    void handleParameterChange (const juce::String& parameterID);
    void applyPendingParameterChanges();
    juce::uint32 changeFlagFor (const juce::String& parameterID) const noexcept;
    void updateBandSlider (int stageIndex);
    void updateFrameIndices();
    void showFrame (int slot, int frame);
    void updateValueLabels();
    juce::Image renderBackground (const FilmstripStore& store, int width, int height) const;
    void repaintAreas (const juce::RectangleList<int>& areas);
    void updateMeter();
    void updateClipLed();
    void updateLearnOverlay();
    void catchUpHiddenChanges();
    void followStageRate();
    void followStateRestores();

    juce::AudioProcessorValueTreeState& parameters;
    QZPyrelithAudioProcessor& processor;
    bool mainViewBuilt = false;

    // The processor's restore count when the preset bar last named the preset in effect; taken
    // before the bar is built, so that a restore while it is built is not missed.
    juce::uint32 seenStateRestores = processor.stateRestoreCount.load (std::memory_order_acquire);
    std::unique_ptr<MidiLearnOverlay> learnOverlay;
    std::optional<int> startedLearningRound; // the manager's round of the learning this editor started
    FilmstripPainter painter;
    juce::Image scaledBackground;
    TaskbarComponent taskbar;
    ControlLayout controlLayout;
    std::array<juce::Slider, numLayoutKnobs> knobs;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numLayoutKnobs> knobAttachments;
    std::array<pyrelith::ui::ParamValueLabel, numLayoutKnobs> valueLabels;
    std::array<juce::Slider, numStages> bandSliders;
    std::array<pyrelith::ui::ModuleScreen, numStages> moduleScreens;
    std::array<juce::ComboBox, numStages> typeSelectors;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>, numStages> typeAttachments;
    std::array<std::pair<pyrelith::ui::ParamValueLabel, pyrelith::ui::ParamValueLabel>, numStages> bandLabels;
    pyrelith::ui::BandSliderRules bandRules { bandSliders, processor }; // after the sliders it holds, so gone before them
    std::unique_ptr<pyrelith::ui::MagnitudeDisplay> magnitudeDisplay;
    pyrelith::ui::OverlayLookAndFeel overlayLookAndFeel;
    pyrelith::ui::MenuComboLookAndFeel menuComboLookAndFeel;
    std::array<juce::Colour, numStages> moduleColours;
    float meterLevel = 0.0f;
    int clipHoldTicks = 0;

    // Stages whose band or curve parameters changed while the editor was hidden. A band slider
    // left showing an old band would write that stale edge back when the user next drags it.
    std::array<bool, numStages> bandChangedWhileHidden {};
    std::array<bool, numStages> curveChangedWhileHidden {};

    // Made on the message thread while the editor is built, so that posted work only ever copies
    // an existing weak reference.
    const juce::Component::SafePointer<QZPyrelithAudioProcessorEditor> selfReference { this };

    // The 24 band, variant and mix parameters the editor listens to, by stage, in the order
    // lo, hi, var, mix; and one flag per stage and kind of change (band: bit i, curve: bit
    // numStages + i) that the listener raises on whatever thread changed the parameter. Host
    // automation calls the listener on the audio thread, where posting a message would allocate
    // and lock; the editor's timer takes the flags instead and refreshes those stages.
    std::array<std::array<juce::String, 4>, numStages> listenedParamIDs;
    std::atomic<juce::uint32> pendingParameterChanges { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QZPyrelithAudioProcessorEditor)
};
