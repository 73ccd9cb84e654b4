#include "BypassSwitch.h"

#include "DistortionEngine.h"
#include "InputGuard.h"

void BypassSwitch::prepare (double sampleRate, int maxBlockSize, int numChannels, int maxDelaySamples)
{
    scratch.setSize (juce::jmax (1, numChannels), juce::jmax (1, maxBlockSize));
    scratch.clear();
    delay.prepare (numChannels, maxDelaySamples);
    fade.prepare (sampleRate);
}

void BypassSwitch::process (juce::AudioBuffer<float>& block, DistortionEngine& engine, bool bypassed, int delaySamples) noexcept
{
    fade.setTarget (bypassed);

    if (fade.isSettled() && ! bypassed)
    {
        processPlainly (block, engine);
        return;
    }

    const auto pieceSize = scratch.getNumSamples();

    if (pieceSize == 0)
    {
        // Not prepared: there is no engine output to keep in step and no latency the host was
        // told, only the input to pass on. The delay has no channels yet and would clear them.
        guardInput (block);
        return;
    }

    const auto numSamples = block.getNumSamples();
    const auto channels = juce::jmin (block.getNumChannels(), scratch.getNumChannels());

    for (int channel = channels; channel < block.getNumChannels(); ++channel)
        block.clear (channel, 0, numSamples);

    for (int start = 0; start < numSamples; start += pieceSize)
    {
        juce::AudioBuffer<float> piece (block.getArrayOfWritePointers(), channels, start, juce::jmin (pieceSize, numSamples - start));
        processPiece (piece, engine, bypassed, delaySamples);
    }
}

// A fade may end within a block; the pieces after it take the path of the side it ended on.
void BypassSwitch::processPiece (juce::AudioBuffer<float>& piece, DistortionEngine& engine, bool bypassed, int delaySamples) noexcept
{
    if (! fade.isSettled())
        processFadingPiece (piece, engine, delaySamples);
    else if (bypassed)
        processBypassedPiece (piece, engine, delaySamples);
    else
        processPlainly (piece, engine);
}

void BypassSwitch::processPlainly (juce::AudioBuffer<float>& block, DistortionEngine& engine) noexcept
{
    delay.remember (block);
    engine.process (block);
}

// The engine runs on a copy, so that it goes on as if it were heard; the piece itself becomes
// the delayed input.
void BypassSwitch::processBypassedPiece (juce::AudioBuffer<float>& piece, DistortionEngine& engine, int delaySamples) noexcept
{
    auto engineInput = copyIntoScratch (piece);

    engine.process (engineInput);
    delay.process (piece, delaySamples);
    guardInput (piece);   // the engine's guard saw only its copy, and the host must get no NaN
}

void BypassSwitch::processFadingPiece (juce::AudioBuffer<float>& piece, DistortionEngine& engine, int delaySamples) noexcept
{
    auto delayed = copyIntoScratch (piece);

    delay.process (delayed, delaySamples);
    guardInput (delayed);
    engine.process (piece);
    fade.mix (piece, delayed, piece.getNumSamples());
}

// A copy of the piece in the scratch buffer, cut to the piece's channels and length without
// allocating.
juce::AudioBuffer<float> BypassSwitch::copyIntoScratch (const juce::AudioBuffer<float>& piece) noexcept
{
    juce::AudioBuffer<float> copy { scratch.getArrayOfWritePointers(), piece.getNumChannels(), piece.getNumSamples() };

    for (int channel = 0; channel < piece.getNumChannels(); ++channel)
        copy.copyFrom (channel, 0, piece, channel, 0, piece.getNumSamples());

    return copy;
}
