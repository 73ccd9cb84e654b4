// Speed of the editor on the message thread:
//   Editor/Construct    building and closing one editor of a processor whose skin is loaded,
//                       as reopening the window costs it
//   Editor/Paint/W      one full paint of the editor (the window and every child) at W x (W * 9/16)
// Both use the skin this build draws, loaded before the first editor as a running instance has it.

#include "QZPyrelithAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
std::unique_ptr<QZPyrelithAudioProcessor> makeProcessorWithSkin()
{
    auto processor = std::make_unique<QZPyrelithAudioProcessor>();
    processor->filmstrips.load (juce::File (PYRELITH_SKIN_FOLDER));
    return processor;
}

// Each benchmark makes the program's main thread JUCE's message thread for as long as it runs.
void editorConstruct (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto processor = makeProcessorWithSkin();

    for (auto _ : state)
    {
        auto editor = std::make_unique<QZPyrelithAudioProcessorEditor> (*processor, processor->parameters);
        benchmark::DoNotOptimize (editor.get());
    }
}

void editorPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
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

    // Opaque RGB, as the plug-in window's own image is.
    juce::Image image (juce::Image::RGB, width, height, true);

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
