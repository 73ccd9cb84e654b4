#include "QZPyrelithAudioProcessorEditor.h"

#include "CurvePreview.h"
#include "CurveVariants.h"
#include "OnScreen.h"
#include "ParameterIds.h"

#include <cmath>
#include <utility>

namespace
{
// Design rectangles of each stage's display; the band sliders are in bandSliderDesignBounds().
const std::array<juce::Rectangle<float>, numStages> stageDisplayDesignBounds {
    juce::Rectangle<float> { 253, 83, 349, 102 }, juce::Rectangle<float> { 235, 432, 311, 100 },
    juce::Rectangle<float> { 261, 744, 346, 97 }, juce::Rectangle<float> { 1318, 83, 349, 101 },
    juce::Rectangle<float> { 1374, 431, 312, 101 }, juce::Rectangle<float> { 1313, 744, 346, 96 }
};

const juce::Rectangle<float> taskbarDesignBounds { 796, 179, 328, 29 };
const juce::Rectangle<float> spectrumDesignBounds { 735, 470, 450, 48 };

constexpr std::array<juce::uint32, numStages> stageColours { 0xff3aa0ff, 0xffff4a4a, 0xff35d07f,
                                                             0xffffb43a, 0xffb06aff, 0xffff8a3a };

// The filmstrips hold 128 frames from the control's minimum to its maximum.
int frameForValue (juce::Slider& slider, double value) noexcept
{
    return juce::jlimit (0, 127, (int) (slider.valueToProportionOfLength (value) * 128.0));
}

// A label's rectangle grown about its centre to hold a whole line of its font: at the smallest
// sizes the text's floor height exceeds the scaled design rectangle, and the label would cut its
// text off at the top and bottom.
juce::Rectangle<int> holdingLine (juce::Rectangle<int> bounds, const juce::Font& font) noexcept
{
    const auto needed = (int) std::ceil (font.getHeight());
    return bounds.getHeight() >= needed ? bounds : bounds.withSizeKeepingCentre (bounds.getWidth(), needed);
}
} // namespace

QZPyrelithAudioProcessorEditor::QZPyrelithAudioProcessorEditor (QZPyrelithAudioProcessor& processorToEdit,
                                                                juce::AudioProcessorValueTreeState& parameterState)
    : juce::AudioProcessorEditor (processorToEdit),
      parameters (parameterState),
      processor (processorToEdit),
      taskbar (processorToEdit, parameterState)
{
    for (size_t i = 0; i < moduleColours.size(); ++i)
        moduleColours[i] = juce::Colour (stageColours[i]);

    controlLayout = makeControlLayout();
    painter.store = &processor.getFilmstrips();

    buildMainView();

    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, designWidth, designHeight);

    if (auto* sizeLimits = getConstrainer())
        sizeLimits->setFixedAspectRatio (16.0 / 9.0);

    // The rescaled background covers every pixel, so nothing behind the editor needs painting.
    setOpaque (true);
    setSize (openingWidth, openingHeight);

    // The stage displays' timers started with the displays, before all of the above. Started
    // again here, they tick together with the editor's, so that everything a tick changes is
    // repainted in one pass instead of two.
    for (auto& screen : moduleScreens)
        screen.startTimer (pyrelith::ui::ModuleScreen::timerIntervalMs);

    startTimer (timerIntervalMs);
}

QZPyrelithAudioProcessorEditor::~QZPyrelithAudioProcessorEditor()
{
    // A type selector's open list holds menuComboLookAndFeel, which is destroyed before the
    // selectors themselves would dismiss it.
    for (auto& selector : typeSelectors)
        selector.hidePopup();

    stopTimer();
    processor.midiLearn.onStateChanged = nullptr;

    // Learning that this editor started and that has not ended would otherwise wait on for a
    // click that can no longer come, swallowing the next controller message. Cancelled after the
    // callback went, so that nothing is posted for this editor.
    if (auto& manager = processor.midiLearn;
        startedLearningRound == manager.getLearningRound() && manager.getState() != MidiLearnManager::idle)
        manager.cancelLearning();

    for (int i = 0; i < numStages; ++i)
    {
        for (const auto& id : { loParamID (i), hiParamID (i), varParamID (i), mixParamID (i) })
            parameters.removeParameterListener (id, this);

        // A slider destroyed mid-drag reports the drag's end to its listeners while this editor's
        // members are already going; the host's gesture is closed here instead.
        bandSliders[(size_t) i].removeListener (this);
        bandRules.endBandGesture (i);

        bandSliders[(size_t) i].setLookAndFeel (nullptr);
        typeSelectors[(size_t) i].setLookAndFeel (nullptr);
    }

    for (auto& knob : knobs)
    {
        knob.removeListener (this);
        knob.setLookAndFeel (nullptr);
    }
}

//==============================================================================
juce::Rectangle<int> QZPyrelithAudioProcessorEditor::scaleDesignBounds (float x, float y, float width,
                                                                        float height) const noexcept
{
    const auto sx = (float) getWidth() / (float) designWidth;
    const auto sy = (float) getHeight() / (float) designHeight;
    return { juce::roundToInt (sx * x), juce::roundToInt (sy * y),
             juce::roundToInt (sx * width), juce::roundToInt (sy * height) };
}

juce::Rectangle<int> QZPyrelithAudioProcessorEditor::scaleDesignBounds (juce::Rectangle<float> designBounds) const noexcept
{
    return scaleDesignBounds (designBounds.getX(), designBounds.getY(), designBounds.getWidth(),
                              designBounds.getHeight());
}

void QZPyrelithAudioProcessorEditor::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto sx = (float) width / (float) designWidth;
    const auto sy = (float) height / (float) designHeight;

    const auto& store = processor.getFilmstrips();
    painter.layout (sx, sy);

    if (store.base.isValid() && width > 0)
        scaledBackground = renderBackground (store, width, height);

    painter.shadowPictureInBackground = scaledBackground.isValid();

    taskbar.setBounds (scaleDesignBounds (taskbarDesignBounds));
    taskbar.setScale (sx);
    menuComboLookAndFeel.scale = juce::jmax (sx, 0.1f);

    if (learnOverlay != nullptr)
        learnOverlay->setBounds (0, 0, width, height);

    const juce::Font labelFont (juce::jmax (12.5f * sy, 7.0f));
    const auto bandMargin = juce::roundToInt (8.0f * sy);

    for (size_t k = 0; k < knobs.size(); ++k)
    {
        knobs[k].setBounds (scaleDesignBounds (controlLayout[k].controlBounds));
        valueLabels[k].setFont (labelFont);
        valueLabels[k].setBounds (holdingLine (scaleDesignBounds (controlLayout[k].labelBounds), labelFont));
    }

    for (int i = 0; i < numStages; ++i)
        layoutStage (i, labelFont, bandMargin);

    if (magnitudeDisplay != nullptr)
        magnitudeDisplay->setBounds (scaleDesignBounds (spectrumDesignBounds));
}

void QZPyrelithAudioProcessorEditor::layoutStage (int stageIndex, const juce::Font& labelFont, int bandMargin)
{
    const auto i = (size_t) stageIndex;
    const auto s = stageDisplayDesignBounds[i];

    const auto screenBounds = scaleDesignBounds (s);
    const auto selectorBounds = scaleDesignBounds (s.getX() + 0.36f * s.getWidth(), s.getY() + 0.07f * s.getHeight(),
                                                   0.58f * s.getWidth(), 0.21f * s.getHeight());

    // The type selector covers the display's top right, so the title has only the room left of it.
    auto& screen = moduleScreens[i];
    screen.setBounds (screenBounds);
    screen.titleRoomEnd = selectorBounds.getX() - screenBounds.getX();

    // Only the background shows in the display's rounded corners: no moving part of the skin
    // reaches them. With it the display is opaque, and its scrolling repaints none of the editor.
    screen.setBackdrop (scaledBackground.isValid() ? scaledBackground.getClippedImage (screenBounds) : juce::Image());
    bandSliders[i].setBounds (scaleDesignBounds (bandSliderDesignBounds()[i]).expanded (0, bandMargin));
    typeSelectors[i].setBounds (selectorBounds);

    // 12 units in from the display's sides, their bottoms 3 units above its bottom edge.
    auto& [lowLabel, highLabel] = bandLabels[i];
    lowLabel.setFont (labelFont);
    highLabel.setFont (labelFont);
    lowLabel.setBounds (holdingLine (scaleDesignBounds (s.getX() + 12.0f, s.getBottom() - 20.0f, 120.0f, 17.0f), labelFont));
    highLabel.setBounds (holdingLine (scaleDesignBounds (s.getRight() - 132.0f, s.getBottom() - 20.0f, 120.0f, 17.0f), labelFont));
}

// The base picture rescaled once per size, over black and under the shadow picture: the three
// layers that paint would otherwise blend anew on every 33 ms repaint, although none of them
// moves. Opaque, so that paint only has to copy it.
juce::Image QZPyrelithAudioProcessorEditor::renderBackground (const FilmstripStore& store, int width, int height) const
{
    juce::Image background (juce::Image::RGB, width, height, true);
    juce::Graphics g (background);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageAt (store.base.rescaled (width, height, juce::Graphics::highResamplingQuality), 0, 0);
    painter.paintShadowPicture (g);
    return background;
}

void QZPyrelithAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The background already holds the black fill wherever it covers the editor.
    if (! scaledBackground.isValid() || ! scaledBackground.getBounds().contains (getLocalBounds()))
        g.fillAll (juce::Colours::black);

    // Only the part of the background inside the clip: JUCE prepares an edge table as large as
    // the image it draws before clipping it, and most repaints cover a small part of the window.
    if (scaledBackground.isValid())
    {
        const auto area = g.getClipBounds().getIntersection (scaledBackground.getBounds());
        g.drawImage (scaledBackground, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                     area.getX(), area.getY(), area.getWidth(), area.getHeight());
    }

    painter.paint (g);
}

//==============================================================================
void QZPyrelithAudioProcessorEditor::timerCallback()
{
    // The host may prepare the processor at another rate while the editor is open.
    if (magnitudeDisplay != nullptr)
        magnitudeDisplay->setSampleRate (processor.sampleRate.load());

    // The spectrum's picture changes only with a new block of levels.
    if (magnitudeDisplay != nullptr && processor.analyser.updateSpectrum())
        magnitudeDisplay->levelsChanged();

    updateMeter();
    updateClipLed();
    applyPendingParameterChanges();
    catchUpHiddenChanges();
    followStageRate();
    updateFrameIndices();
    updateValueLabels();
    followStateRestores();
}

// A host preset, an undo or a reopened project replaces every value behind the bar's back.
void QZPyrelithAudioProcessorEditor::followStateRestores()
{
    const auto restores = processor.stateRestoreCount.load (std::memory_order_acquire);

    if (restores != seenStateRestores)
    {
        seenStateRestores = restores;
        taskbar.showPresetInEffect();
    }
}

// The tick repaints only what changed: a whole-window repaint 30 times a second costs the host's
// message thread and the window system more than everything else the open editor does.
void QZPyrelithAudioProcessorEditor::repaintAreas (const juce::RectangleList<int>& areas)
{
    for (const auto& area : areas)
        repaint (area);
}

// The meter closes 35 % of the distance to the shaped peak per tick; the power 0.6 lifts quiet
// levels so that the glow is visible well before full scale.
void QZPyrelithAudioProcessorEditor::updateMeter()
{
    const auto peak = processor.peakLevel.load();
    const auto limited = peak < 0.0f ? 0.0f : juce::jmin (peak, 1.0f);
    const auto shaped = std::pow (limited, 0.6f);
    meterLevel = meterLevel + (shaped - meterLevel) * 0.35f;

    // The painter keeps the level it shows until the glow would look different.
    const auto shown = juce::jlimit (0.0f, 1.0f, meterLevel);

    if (FilmstripPainter::meterGlowAlpha (shown) != FilmstripPainter::meterGlowAlpha (painter.meterLevel))
    {
        painter.meterLevel = shown;
        repaintAreas (painter.meterGlowArea());
    }
}

// The processor sets and clears the flag every block; holding it keeps a single clipped block
// visible for about 0.4 s.
void QZPyrelithAudioProcessorEditor::updateClipLed()
{
    if (processor.clipped.load())
        clipHoldTicks = clipHoldTickCount;
    else if (clipHoldTicks > 0)
        --clipHoldTicks;

    if (const auto lit = clipHoldTicks > 0; lit != painter.clipLedOn)
    {
        painter.clipLedOn = lit;
        repaint (painter.clipLedArea());
    }
}

//==============================================================================
void QZPyrelithAudioProcessorEditor::buildMainView()
{
    addAndMakeVisible (taskbar);
    taskbar.onMidiLearn = [this] { startMidiLearn(); };
    taskbar.onClearMidiMappings = [this] { processor.midiLearn.clearAllMappings(); };

    for (int k = 0; k < numLayoutKnobs; ++k)
        buildKnob (k);

    for (int i = 0; i < numStages; ++i)
        buildStage (i);

    magnitudeDisplay = std::make_unique<pyrelith::ui::MagnitudeDisplay> (processor.analyser, processor.sampleRate.load());
    magnitudeDisplay->colour = juce::Colour (0xff2a2a2e);
    addAndMakeVisible (*magnitudeDisplay);

    mainViewBuilt = true;

    resized();
    updateFrameIndices();

    for (int i = 0; i < numStages; ++i)
        computeCurvePreview (i);
}

void QZPyrelithAudioProcessorEditor::buildKnob (int knobIndex)
{
    const auto k = (size_t) knobIndex;
    auto& knob = knobs[k];
    const auto& paramID = controlLayout[k].paramID;

    knob.setLookAndFeel (&overlayLookAndFeel);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    knob.addListener (this);
    addAndMakeVisible (knob);

    knobAttachments[k] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, paramID, knob);

    valueLabels[k].attachToParameter (parameters.getParameter (paramID));
    addAndMakeVisible (valueLabels[k]);
}

void QZPyrelithAudioProcessorEditor::buildStage (int stageIndex)
{
    const auto i = (size_t) stageIndex;
    const auto colour = moduleColours[i];

    auto& screen = moduleScreens[i];
    screen.title = distortionTypeNames[i];
    screen.accent = colour;
    screen.repaint();
    addAndMakeVisible (screen);

    auto& selector = typeSelectors[i];
    selector.clear (juce::dontSendNotification);

    for (int variant = 0; variant < getNumVariants (stageIndex); ++variant)
        selector.addItem (getVariantName (stageIndex, variant), variant + 1);

    selector.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x8c000000));
    selector.setColour (juce::ComboBox::textColourId, colour.brighter (0.2f));
    selector.setColour (juce::ComboBox::arrowColourId, colour.withAlpha ((juce::uint8) 0xcc));
    selector.setColour (juce::ComboBox::outlineColourId, colour.withAlpha ((juce::uint8) 0x59));
    selector.setJustificationType (juce::Justification::centredLeft);
    selector.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    selector.setLookAndFeel (&menuComboLookAndFeel);
    selector.onChange = [this, stageIndex] { computeCurvePreview (stageIndex); };
    addAndMakeVisible (selector);
    typeAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
        parameters, varParamID (stageIndex), selector);

    auto& band = bandSliders[i];
    bandRules.setUp (stageIndex);
    band.setLookAndFeel (&overlayLookAndFeel);
    band.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    band.addListener (this);
    addAndMakeVisible (band);
    updateBandSlider (stageIndex);

    // The labels show the band the stage plays, as the slider does, from their first text on.
    auto& [lowLabel, highLabel] = bandLabels[i];
    lowLabel.displayedValue = [this, stageIndex] { return bandRules.shownBand (stageIndex).getStart(); };
    highLabel.displayedValue = [this, stageIndex] { return bandRules.shownBand (stageIndex).getEnd(); };
    lowLabel.attachToParameter (parameters.getParameter (loParamID (stageIndex)));
    highLabel.attachToParameter (parameters.getParameter (hiParamID (stageIndex)));
    lowLabel.setJustificationType (juce::Justification::centredLeft);
    highLabel.setJustificationType (juce::Justification::centredRight);
    lowLabel.setColour (juce::Label::textColourId, colour.brighter (0.35f));
    highLabel.setColour (juce::Label::textColourId, colour.brighter (0.35f));
    lowLabel.constrainValue = [this, stageIndex] (float v) { return bandRules.constrainTypedLowEdge (stageIndex, v); };
    highLabel.constrainValue = [this, stageIndex] (float v) { return bandRules.constrainTypedHighEdge (stageIndex, v); };
    lowLabel.beforeWrite = [this, stageIndex] (float v) { bandRules.holdShownHighEdge (stageIndex, v); };
    addAndMakeVisible (lowLabel);
    addAndMakeVisible (highLabel);

    listenedParamIDs[i] = { loParamID (stageIndex), hiParamID (stageIndex), varParamID (stageIndex), mixParamID (stageIndex) };

    for (const auto& id : listenedParamIDs[i])
        parameters.addParameterListener (id, this);
}

//==============================================================================
void QZPyrelithAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    if (! mainViewBuilt)
        return;

    if (const auto stage = bandRules.bandSliderIndex (slider); stage >= 0)
        bandRules.applyUserMove (stage);

    updateFrameIndices();
}

void QZPyrelithAudioProcessorEditor::sliderDragStarted (juce::Slider* slider)
{
    if (const auto stage = bandRules.bandSliderIndex (slider); stage >= 0)
        bandRules.beginBandGesture (stage);
}

void QZPyrelithAudioProcessorEditor::sliderDragEnded (juce::Slider* slider)
{
    const auto stage = bandRules.bandSliderIndex (slider);

    if (stage < 0 || ! mainViewBuilt)
        return;

    // The two-value slider reports its moves asynchronously, so the last one may still be
    // queued when the mouse is released: it is written now, inside the gesture. When it arrives
    // it finds the parameters already holding its values and writes nothing.
    bandRules.applyUserMove (stage);
    updateFrameIndices();
    bandRules.endBandGesture (stage);
}

void QZPyrelithAudioProcessorEditor::updateBandSlider (int stageIndex)
{
    bandRules.updateBandSlider (stageIndex);
}

//==============================================================================
// Runs on whatever thread changed the parameter, the audio thread included: it neither
// allocates nor locks, it only raises the stage's flag for the next timer tick.
void QZPyrelithAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float)
{
    pendingParameterChanges.fetch_or (changeFlagFor (parameterID), std::memory_order_release);
}

juce::uint32 QZPyrelithAudioProcessorEditor::changeFlagFor (const juce::String& parameterID) const noexcept
{
    for (size_t i = 0; i < listenedParamIDs.size(); ++i)
    {
        const auto& [lo, hi, var, mix] = listenedParamIDs[i];

        if (parameterID == lo || parameterID == hi)
            return 1u << i;

        if (parameterID == var || parameterID == mix)
            return 1u << (numStages + i);
    }

    return 0;
}

// On the message thread, once per tick: every stage whose parameters changed since the last
// tick is refreshed once, however many changes arrived.
void QZPyrelithAudioProcessorEditor::applyPendingParameterChanges()
{
    const auto changes = pendingParameterChanges.exchange (0, std::memory_order_acquire);

    for (size_t i = 0; i < listenedParamIDs.size(); ++i)
    {
        if ((changes & (1u << i)) != 0)
            handleParameterChange (listenedParamIDs[i][0]);

        if ((changes & (1u << (numStages + i))) != 0)
            handleParameterChange (listenedParamIDs[i][2]);
    }
}

void QZPyrelithAudioProcessorEditor::handleParameterChange (const juce::String& parameterID)
{
    const auto showing = pyrelith::ui::isOnScreen (*this);

    for (int i = 0; i < numStages; ++i)
    {
        const auto stage = (size_t) i;

        if (parameterID == loParamID (i) || parameterID == hiParamID (i))
        {
            if (! showing)
            {
                bandChangedWhileHidden[stage] = true;
                return;
            }

            updateBandSlider (i);
            updateFrameIndices();
            return;
        }

        if (parameterID == varParamID (i) || parameterID == mixParamID (i))
        {
            if (showing)
                computeCurvePreview (i);
            else
                curveChangedWhileHidden[stage] = true;

            return;
        }
    }
}

// A hidden editor leaves its band sliders and previews alone; the first tick after it shows
// again brings the stages that changed meanwhile up to date.
void QZPyrelithAudioProcessorEditor::catchUpHiddenChanges()
{
    if (! pyrelith::ui::isOnScreen (*this))
        return;

    for (int i = 0; i < numStages; ++i)
    {
        const auto stage = (size_t) i;

        if (std::exchange (bandChangedWhileHidden[stage], false))
            updateBandSlider (i);

        if (std::exchange (curveChangedWhileHidden[stage], false))
            computeCurvePreview (i);
    }
}

// The host may prepare the processor at another rate, and the oversampling choice sets the rate
// the stages run at: both move the edges the engine clamps at the stages' Nyquist frequency.
void QZPyrelithAudioProcessorEditor::followStageRate()
{
    if (pyrelith::ui::isOnScreen (*this))
        bandRules.followStageRate();
}

void QZPyrelithAudioProcessorEditor::updateFrameIndices()
{
    if (! mainViewBuilt)
        return;

    for (size_t k = 0; k < knobs.size(); ++k)
    {
        const auto& entry = controlLayout[k];
        const auto index = entry.moduleIndex >= 0 ? entry.moduleIndex * 3 + entry.slot : 18 + entry.slot;
        showFrame (index, frameForValue (knobs[k], knobs[k].getValue()));
    }

    for (int i = 0; i < numStages; ++i)
    {
        auto& band = bandSliders[(size_t) i];
        showFrame (22 + i, frameForValue (band, band.getMinValue()));
        showFrame (28 + i, frameForValue (band, band.getMaxValue()));
    }
}

// A frame index changes only together with a repaint of what it draws.
void QZPyrelithAudioProcessorEditor::showFrame (int slot, int frame)
{
    auto& shown = painter.frameIndex[(size_t) slot];

    if (shown == frame)
        return;

    shown = frame;
    repaint (painter.frameArea (slot));
}

void QZPyrelithAudioProcessorEditor::updateValueLabels()
{
    for (auto& label : valueLabels)
        label.updateText();

    for (auto& [lowLabel, highLabel] : bandLabels)
    {
        lowLabel.updateText();
        highLabel.updateText();
    }
}

juce::String QZPyrelithAudioProcessorEditor::findParameterAt (juce::Point<int> position) const
{
    // Half-open bounds: a point on the right or bottom edge belongs to the neighbour.
    for (size_t k = 0; k < knobs.size(); ++k)
        if (knobs[k].isVisible() && knobs[k].getBounds().contains (position))
            return controlLayout[k].paramID;

    return bandRules.findEdgeParameterAt (position);
}

//==============================================================================
void QZPyrelithAudioProcessorEditor::computeCurvePreview (int stageIndex)
{
    if (stageIndex >= 0 && stageIndex < numStages)
        pyrelith::ui::updateCurvePreview (moduleScreens[(size_t) stageIndex], stageIndex, parameters);
}

//==============================================================================
void QZPyrelithAudioProcessorEditor::startMidiLearn()
{
    auto& manager = processor.midiLearn;
    manager.startLearning();
    startedLearningRound = manager.getLearningRound();

    learnOverlay = std::make_unique<MidiLearnOverlay> (
        manager,
        [this] (juce::Point<int> position) { return findParameterAt (position); },
        [this] (const juce::String& paramID) -> juce::String
        {
            if (auto* parameter = parameters.getParameter (paramID))
                return parameter->getName (256);

            return {};
        });

    addAndMakeVisible (*learnOverlay);
    learnOverlay->setBounds (getLocalBounds());
    learnOverlay->toFront (true);

    manager.onStateChanged = [editor = selfReference]
    {
        juce::MessageManager::callAsync ([editor]
        {
            if (auto* e = editor.getComponent())
                e->updateLearnOverlay();
        });
    };
}

// Runs from the posted update, so the overlay is never deleted inside its own button's click.
void QZPyrelithAudioProcessorEditor::updateLearnOverlay()
{
    if (learnOverlay == nullptr)
        return;

    if (processor.midiLearn.getState() != MidiLearnManager::idle)
        learnOverlay->updateButtons();
    else
        learnOverlay.reset();
}
