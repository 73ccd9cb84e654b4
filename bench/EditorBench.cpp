// Speed of the editor on the message thread:
//   Editor/Construct    building and closing one editor of a processor whose skin is loaded,
//                       as reopening the window costs it
//   Editor/Paint/W      one full paint of the editor (the window and every child) at W x (W * 9/16)
// The skin is the one in resources/skin when the source tree has it, otherwise a stand-in of the
// same image sizes, so that the painting does the same amount of work either way.

#include "QZPyrelithAudioProcessorEditor.h"
#include "SkinLayout.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// The benchmarks run on the program's main thread, which becomes JUCE's message thread here.
// JUCE is never shut down: its shutdown would run among the static destructors at exit, after
// objects it deletes are already gone.
void ensureMessageThread()
{
    static const bool initialised = [] { juce::initialiseJuce_GUI(); return true; }();
    juce::ignoreUnused (initialised);
}

juce::Image makeImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
    juce::Graphics g (image);
    g.setGradientFill ({ colour, 0.0f, 0.0f, colour.darker (0.8f), (float) width, (float) height, false });
    g.fillAll();
    return image;
}

void makeStrip (FilmstripQuarters& quarters, const skin::DesignRect& frame)
{
    for (auto& quarter : quarters)
        quarter = makeImage (skin::framesPerQuarter * (int) frame.w, (int) frame.h, juce::Colours::silver);
}

void makeStandInSkin (FilmstripStore& store)
{
    const auto& rects = skin::painterRects;
    store.base = makeImage (1920, 1080, juce::Colour (0xff20242a));
    store.shadowBase = makeImage (960, 540, juce::Colours::black.withAlpha (0.3f));
    store.ledRed = makeImage (2 * (int) rects[skin::clipLedRect].w, (int) rects[skin::clipLedRect].h, juce::Colours::red);
    store.ledGreen = makeImage ((int) rects[skin::meterLedRect].w, (int) rects[skin::meterLedRect].h,
                                juce::Colours::green.withAlpha (0.5f));

    for (size_t k = 0; k < store.knobStrips.size(); ++k)
    {
        makeStrip (store.knobStrips[k], rects[k]);
        makeStrip (store.knobShadowStrips[k], rects[skin::firstKnobShadowRect + k]);
    }

    for (size_t j = 0; j < store.globalKnobStrips.size(); ++j)
        makeStrip (store.globalKnobStrips[j], rects[skin::firstGlobalKnobRect + j]);

    for (size_t i = 0; i < store.sliderStrips.size(); ++i)
    {
        makeStrip (store.sliderStrips[i], rects[skin::firstSliderRect + i]);
        makeStrip (store.sliderShadowStrips[i], rects[skin::firstSliderShadowRect + i]);
    }

    store.loaded = true;
}

std::unique_ptr<QZPyrelithAudioProcessor> makeProcessorWithSkin()
{
    ensureMessageThread();
    auto processor = std::make_unique<QZPyrelithAudioProcessor>();
    const auto skinFolder = juce::File (PYRELITH_SOURCE_DIR).getChildFile ("resources/skin");

    if (skinFolder.getChildFile ("Pyrelith_Base.png").existsAsFile())
        processor->filmstrips.load (skinFolder);
    else
        makeStandInSkin (processor->filmstrips);

    return processor;
}

void editorConstruct (benchmark::State& state)
{
    const auto processor = makeProcessorWithSkin();

    for (auto _ : state)
    {
        auto editor = std::make_unique<QZPyrelithAudioProcessorEditor> (*processor, processor->parameters);
        benchmark::DoNotOptimize (editor.get());
    }
}

void editorPaint (benchmark::State& state)
{
    const auto processor = makeProcessorWithSkin();
    QZPyrelithAudioProcessorEditor editor (*processor, processor->parameters);
    const auto width = (int) state.range (0);
    const auto height = width * 9 / 16;
    editor.setSize (width, height);

    // Knobs away from their first frames, as a preset would leave them.
    for (auto* parameter : processor->getParameters())
        parameter->setValueNotifyingHost (0.37f);

    processor->peakLevel = 0.8f;
    processor->clipped = true;
    editor.timerCallback();

    juce::Image image (juce::Image::ARGB, width, height, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (width / 2, height / 2));
    }
}
} // namespace

BENCHMARK (editorConstruct)->Name ("Editor/Construct")->Unit (benchmark::kMillisecond);
BENCHMARK (editorPaint)->Name ("Editor/Paint")->Arg (1120)->Arg (1920)->Unit (benchmark::kMillisecond);
