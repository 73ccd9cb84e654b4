#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

// The analyser block handed from the audio thread to the editor. One producer (the audio thread
// owns fifo and fifoIndex and writes fftData only after reading blockReady as false, then sets it
// with release ordering) and one consumer (the editor's timer reads blockReady with acquire
// ordering and clears it once it is done with fftData). No lock is needed on either side.
struct SpectrumAnalyser
{
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;

    juce::dsp::FFT fft { fftOrder };
    juce::dsp::WindowingFunction<float> window { (size_t) fftSize,
                                                 juce::dsp::WindowingFunction<float>::hann, true };
    std::array<float, fftSize> fifo {};
    std::array<float, fftSize * 2> fftData {};
    std::array<float, fftSize / 2> smoothedDb = makeSilentSpectrum();
    int fifoIndex = 0;
    std::atomic<bool> blockReady { false };

    // Audio thread: feeds the mean of the first two channels (a mono buffer feeds channel 0 as it is).
    void pushBlock (const juce::AudioBuffer<float>& buffer) noexcept
    {
        if (buffer.getNumChannels() < 1 || buffer.getNumSamples() < 1)
            return;

        const auto* left = buffer.getReadPointer (0);
        const auto* right = buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            push ((right[i] + left[i]) * 0.5f);
    }

    // Audio thread: one mono sample in; a full FIFO is handed over when the next sample arrives,
    // or dropped while the editor still owns the previous block.
    void push (float sample) noexcept
    {
        if (fifoIndex == fftSize)
        {
            if (! blockReady.load (std::memory_order_acquire))
            {
                std::fill (fftData.begin(), fftData.end(), 0.0f);
                std::copy (fifo.begin(), fifo.end(), fftData.begin());
                blockReady.store (true, std::memory_order_release);
            }

            fifoIndex = 0;
        }

        fifo[(size_t) fifoIndex++] = sample;
    }

    // Message thread: turns a handed-over block into the displayed levels of bins 0..1023 (rises
    // at once, falls closing 30 % of the gap per block) and hands fftData back to the audio
    // thread. Without a block nothing changes. Works in place and allocates nothing. True when
    // there was a block, so that the levels may have changed.
    bool updateSpectrum() noexcept;

    static constexpr float silenceDb = -100.0f;

private:
    static std::array<float, fftSize / 2> makeSilentSpectrum() noexcept
    {
        std::array<float, fftSize / 2> values {};
        values.fill (silenceDb);
        return values;
    }
};
