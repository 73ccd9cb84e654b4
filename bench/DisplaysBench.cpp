// Speed of the editor's displays on the message thread, at the editor's opening size of
// 1120 x 630 (design rectangles scaled by 0.5833):
//   Spectrum/Update            one consumed analyser block (hand-over copy, window, FFT, smoothing)
//   CurvePreview/T             one stage's preview recomputed from its parameters, type T
//   ModuleScreen/Paint/...     one paint of a 204 x 59 stage display: Scrolling rebuilds both
//                              curves as every scroll step does, Unchanged repaints a frame as is
//   MagnitudeDisplay/Paint     one paint of the 262 x 28 spectrum curve
// The editor repaints every 33 ms, so each figure compares with a frame of 33000 us.

#include "CurvePreview.h"
#include "MagnitudeDisplay.h"
#include "ModuleScreen.h"
#include "ParameterIds.h"
#include "QZPyrelithAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int stageWidth = 204, stageHeight = 59;        // stage 0's display at 1120 x 630
constexpr int spectrumWidth = 262, spectrumHeight = 28;  // the spectrum display at 1120 x 630

std::array<float, SpectrumAnalyser::fftSize> makeMusicLikeBlock()
{
    std::array<float, SpectrumAnalyser::fftSize> block {};
    juce::Random random (7);
    for (size_t n = 0; n < block.size(); ++n)
        block[n] = 0.4f * std::sin (0.031f * (float) n) + 0.2f * std::sin (0.57f * (float) n)
                 + 0.05f * (random.nextFloat() - 0.5f);
    return block;
}

void spectrumUpdate (benchmark::State& state)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    const auto block = makeMusicLikeBlock();

    for (auto _ : state)
    {
        std::copy (block.begin(), block.end(), analyser->fftData.begin());
        std::fill (analyser->fftData.begin() + (long) block.size(), analyser->fftData.end(), 0.0f);
        analyser->blockReady.store (true, std::memory_order_release);
        analyser->updateSpectrum();
        benchmark::DoNotOptimize (analyser->smoothedDb.data());
    }
}

void curvePreview (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto stage = (int) state.range (0);
    auto processor = std::make_unique<QZPyrelithAudioProcessor>();
    auto* mix = processor->parameters.getParameter (mixParamID (stage));
    mix->setValueNotifyingHost (mix->convertTo0to1 (70.0f));
    pyrelith::ui::ModuleScreen screen;

    for (auto _ : state)
    {
        pyrelith::ui::updateCurvePreview (screen, stage, processor->parameters);
        benchmark::DoNotOptimize (screen.waveform.data());
    }
}

void moduleScreenPaint (benchmark::State& state, bool scrolling)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    pyrelith::ui::ModuleScreen screen;
    screen.title = "Transformer";
    screen.accent = juce::Colour (0xff35d07f);
    screen.setBounds (0, 0, stageWidth, stageHeight);

    // Two previews to alternate between make every paint rebuild its curves, as a scroll step does.
    const std::vector<float> previews[] { pyrelith::ui::makeCurvePreview (selectShaper (2, 0), 1.0f),
                                          pyrelith::ui::makeCurvePreview (selectShaper (2, 1), 1.0f) };
    screen.waveform = previews[0];

    juce::Image image (juce::Image::ARGB, stageWidth, stageHeight, true);
    juce::Graphics g (image);
    size_t frame = 0;

    for (auto _ : state)
    {
        if (scrolling)
            screen.waveform = previews[++frame % 2];
        screen.paintEntireComponent (g, false);
    }
}

void magnitudeDisplayPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    auto analyser = std::make_unique<SpectrumAnalyser>();
    for (size_t k = 0; k < analyser->smoothedDb.size(); ++k)
        analyser->smoothedDb[k] = -20.0f - 50.0f * (float) k / 1024.0f + 8.0f * std::sin (0.05f * (float) k);

    pyrelith::ui::MagnitudeDisplay display (*analyser, 48000.0);
    display.setBounds (0, 0, spectrumWidth, spectrumHeight);
    juce::Image image (juce::Image::ARGB, spectrumWidth, spectrumHeight, true);
    juce::Graphics g (image);

    for (auto _ : state)
        display.paintEntireComponent (g, false);
}
} // namespace

BENCHMARK (spectrumUpdate)->Name ("Spectrum/Update")->Unit (benchmark::kMicrosecond);
BENCHMARK (curvePreview)->Name ("CurvePreview")->DenseRange (0, 5)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (moduleScreenPaint, scrolling, true)->Name ("ModuleScreen/Paint/Scrolling")->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (moduleScreenPaint, unchanged, false)->Name ("ModuleScreen/Paint/Unchanged")->Unit (benchmark::kMicrosecond);
BENCHMARK (magnitudeDisplayPaint)->Name ("MagnitudeDisplay/Paint")->Unit (benchmark::kMicrosecond);
