#include "SpectrumAnalyser.h"

#include <cmath>

namespace
{
constexpr float magnitudeScale = 1.0f / (float) SpectrumAnalyser::fftSize;
constexpr float fallFactor = 0.3f;

// A magnitude that is not a positive number (silence, or NaN from a broken block) reads as
// silence, so one bad block can never leave a level stuck outside the display's range.
float magnitudeToDb (float magnitude) noexcept
{
    if (! (magnitude > 0.0f))
        return SpectrumAnalyser::silenceDb;
    return juce::jlimit (SpectrumAnalyser::silenceDb, 0.0f, 20.0f * std::log10 (magnitude));
}
} // namespace

bool SpectrumAnalyser::updateSpectrum() noexcept
{
    if (! blockReady.load (std::memory_order_acquire))
        return false;

    window.multiplyWithWindowingTable (fftData.data(), (size_t) fftSize);
    fft.performFrequencyOnlyForwardTransform (fftData.data());

    for (size_t k = 0; k < smoothedDb.size(); ++k)
    {
        const auto level = magnitudeToDb (fftData[k] * magnitudeScale);
        auto& shown = smoothedDb[k];

        if (level > shown)
            shown = level;
        else
            shown += (level - shown) * fallFactor;
    }

    blockReady.store (false, std::memory_order_release);
    return true;
}
