// Cost of the skin in the editor:
//   Skin/Paint/W/M       FilmstripPainter::paint of the whole skin into a W x (W * 9 / 16) window,
//                        with the meter glow off (M = 0) or at half level (M = 1)
//   Skin/PaintPart/W/P   the same paint with only one kind of image in the store, to show where the
//                        time goes: P = 0 shadow picture, 1 knob shadows, 2 band-slider shadows,
//                        3 meter glow (at half level), 4 band-slider thumbs, 5 stage knobs,
//                        6 global knobs, 7 clip LED
//   Skin/Relayout/W      a resize to W followed by the first paint, which renders every part the
//                        painter keeps at the new pixel size
//   Skin/Background/W    the editor's own unscaled copy of its rescaled base picture at that size,
//                        the cheapest whole-window draw there is: the reference for the paint
//   Skin/Load            reading and decoding all 212 files, once per plug-in instance
// The editor repaints everything every 33 ms, so the paint at the opening size (1120) is what an
// open editor costs continuously. The paint loops start after one paint, which renders the parts the
// painter keeps, so they measure the steady repaint; the counter cachedBytes is the memory those
// parts take.

#include "FilmstripPainter.h"

#include <benchmark/benchmark.h>

#ifndef PYRELITH_SKIN_FOLDER
 #error "PYRELITH_SKIN_FOLDER must name the generated skin's Resources folder"
#endif

namespace
{
const juce::File skinFolder { PYRELITH_SKIN_FOLDER };

const FilmstripStore& loadedSkin()
{
    static const FilmstripStore store = []
    {
        FilmstripStore s;
        s.load (skinFolder);
        return s;
    }();
    return store;
}

// The window as a plug-in window draws it: opaque, in the platform's RGB format.
juce::Image window (int width)
{
    return juce::Image (juce::Image::RGB, width, width * 9 / 16, true, juce::SoftwareImageType());
}

// A store holding only one kind of the skin's images.
FilmstripStore skinPart (int part)
{
    const auto& all = loadedSkin();
    FilmstripStore store;

    switch (part)
    {
        case 0: store.shadowBase = all.shadowBase; break;
        case 1: store.knobShadowStrips = all.knobShadowStrips; break;
        case 2: store.sliderShadowStrips = all.sliderShadowStrips; break;
        case 3: store.ledGreen = all.ledGreen; break;
        case 4: store.sliderStrips = all.sliderStrips; break;
        case 5: store.knobStrips = all.knobStrips; break;
        case 6: store.globalKnobStrips = all.globalKnobStrips; break;
        default: store.ledRed = all.ledRed; break;
    }

    return store;
}

void layOut (FilmstripPainter& painter, const juce::Image& canvas)
{
    painter.layout ((float) canvas.getWidth() / 1920.0f, (float) canvas.getHeight() / 1080.0f);
}

void setInputs (FilmstripPainter& painter, float meterLevel)
{
    for (size_t i = 0; i < painter.frameIndex.size(); ++i)
        painter.frameIndex[i] = (int) ((i * 37 + 11) % 128);
    painter.meterLevel = meterLevel;
    painter.clipLedOn = true;
}

void paintLoop (benchmark::State& state, const FilmstripStore& store, float meterLevel)
{
    auto canvas = window ((int) state.range (0));
    juce::Graphics g (canvas);

    FilmstripPainter painter;
    painter.store = &store;
    layOut (painter, canvas);
    setInputs (painter, meterLevel);
    painter.paint (g);

    for (auto _ : state)
        painter.paint (g);

    state.counters["cachedBytes"] = (double) painter.cachedBytes();
}

void paintSkin (benchmark::State& state)
{
    paintLoop (state, loadedSkin(), state.range (1) != 0 ? 0.5f : 0.0f);
}

void paintSkinPart (benchmark::State& state)
{
    paintLoop (state, skinPart ((int) state.range (1)), 0.5f);
}

void relayout (benchmark::State& state)
{
    auto canvas = window ((int) state.range (0));
    auto other = window (1000);
    juce::Graphics g (canvas);

    FilmstripPainter painter;
    painter.store = &loadedSkin();
    setInputs (painter, 0.5f);

    for (auto _ : state)
    {
        state.PauseTiming();
        layOut (painter, other);
        painter.paint (g);
        state.ResumeTiming();
        layOut (painter, canvas);
        painter.paint (g);
    }
}

void blitBackground (benchmark::State& state)
{
    auto canvas = window ((int) state.range (0));
    const auto background = loadedSkin().base.rescaled (canvas.getWidth(), canvas.getHeight(),
                                                        juce::Graphics::highResamplingQuality);
    juce::Graphics g (canvas);

    for (auto _ : state)
        g.drawImageAt (background, 0, 0);
}

void loadSkin (benchmark::State& state)
{
    for (auto _ : state)
    {
        FilmstripStore store;
        store.load (skinFolder);
        benchmark::DoNotOptimize (store.base);
    }
}
} // namespace

BENCHMARK (paintSkin)->Name ("Skin/Paint")->Args ({ 1120, 0 })->Args ({ 1120, 1 })->Args ({ 1920, 0 })->Args ({ 1920, 1 })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (paintSkinPart)->Name ("Skin/PaintPart")->ArgsProduct ({ { 1120, 1920 }, { 0, 1, 2, 3, 4, 5, 6, 7 } })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (relayout)->Name ("Skin/Relayout")->Arg (1120)->Arg (1920)->Unit (benchmark::kMillisecond);
BENCHMARK (blitBackground)->Name ("Skin/Background")->Arg (1120)->Arg (1920)->Unit (benchmark::kMicrosecond);
BENCHMARK (loadSkin)->Name ("Skin/Load")->Unit (benchmark::kMillisecond)->Iterations (3);
