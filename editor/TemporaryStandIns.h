#pragma once

// TEMPORARY: stand-ins for editor parts that are still being written on other branches. Each
// section switches to the real header as soon as it exists; the file goes once all have landed.

#include "QZPyrelithAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

#if __has_include("FilmstripPainter.h")
 #include "FilmstripPainter.h"
 #define PYRELITH_HAS_SKIN 1
#else
 #define PYRELITH_HAS_SKIN 0
struct FilmstripStore
{
    juce::Image base;
    bool loaded = false;
};

struct FilmstripPainter
{
    const FilmstripStore* store = nullptr;
    std::array<juce::Rectangle<float>, 55> rects {};
    std::array<int, 34> frameIndex {};
    bool clipLedOn = false;
    float meterLevel = 0.0f;

    void layout (float, float) {}
    void paint (juce::Graphics&) const {}
};
#endif

#if __has_include("OverlayLookAndFeel.h")
 #include "OverlayLookAndFeel.h"
 #include "MenuComboLookAndFeel.h"
 #include "ParamValueLabel.h"
#else
namespace pyrelith::ui
{
struct OverlayLookAndFeel : juce::LookAndFeel_V4
{
    float scale = 1.0f;
};

struct MenuComboLookAndFeel : OverlayLookAndFeel
{
};

struct ParamValueLabel : juce::Label
{
    std::function<float (float)> constrainValue;
    juce::RangedAudioParameter* parameter = nullptr;

    void attachToParameter (juce::RangedAudioParameter* p) { parameter = p; updateText(); }
    void updateText()
    {
        if (parameter != nullptr && ! isBeingEdited())
            setText (parameter->getCurrentValueAsText(), juce::dontSendNotification);
    }
};
} // namespace pyrelith::ui
#endif

#if __has_include("ModuleScreen.h")
 #include "ModuleScreen.h"
 #define PYRELITH_HAS_MODULE_SCREEN 1
#else
 #define PYRELITH_HAS_MODULE_SCREEN 0
namespace pyrelith::ui
{
struct ModuleScreen : juce::Component, juce::Timer
{
    juce::String title { "MODULE" };
    juce::Colour accent { 0xff00ffff };
    std::vector<float> waveform;
    float phase = 0.0f;

    ModuleScreen() { startTimer (33); }
    ~ModuleScreen() override { stopTimer(); }
    void timerCallback() override {}
};
} // namespace pyrelith::ui
#endif

#if __has_include("MagnitudeDisplay.h")
 #include "MagnitudeDisplay.h"
 #define PYRELITH_HAS_SPECTRUM 1
#else
 #define PYRELITH_HAS_SPECTRUM 0
namespace pyrelith::ui
{
struct MagnitudeDisplay : juce::Component
{
    MagnitudeDisplay (SpectrumAnalyser& a, double rate) : analyser (&a), sampleRate (rate) {}
    SpectrumAnalyser* analyser;
    double sampleRate;
    juce::Colour colour;
};
} // namespace pyrelith::ui
#endif

#if __has_include("TaskbarComponent.h")
 #include "TaskbarComponent.h"
#else
struct TaskbarComponent : juce::Component
{
    TaskbarComponent (QZPyrelithAudioProcessor&, juce::AudioProcessorValueTreeState&) {}
    std::function<void()> onMidiLearn;
    std::function<void()> onClearMidiMappings;
    void setScale (float) {}
};
#endif

namespace pyrelith::standin
{
inline FilmstripStore& filmstripsOf (QZPyrelithAudioProcessor& processor)
{
   #if PYRELITH_HAS_SKIN
    return processor.getFilmstrips();
   #else
    juce::ignoreUnused (processor);
    static FilmstripStore empty;
    return empty;
   #endif
}

inline void updateSpectrum (SpectrumAnalyser& analyser)
{
   #if PYRELITH_HAS_SPECTRUM
    analyser.updateSpectrum();
   #else
    juce::ignoreUnused (analyser);
   #endif
}
} // namespace pyrelith::standin
