#include "OverflowValues.h"

OverflowValues::OverflowValues (int numParameters)
    : slots (std::make_unique<std::atomic<juce::uint64>[]> ((size_t) juce::jmax (0, numParameters))),
      numSlots (juce::jmax (0, numParameters))
{
    for (int index = 0; index < numSlots; ++index)
        slots[(size_t) index].store (emptySlot, std::memory_order_relaxed);
}

void OverflowValues::store (int parameterIndex, juce::uint32 sequence, float value) noexcept
{
    if (! juce::isPositiveAndBelow (parameterIndex, numSlots))
        return;

    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));

    // The slot first, the flag after: a reader that sees the flag also sees the value.
    slots[(size_t) parameterIndex].store (((juce::uint64) sequence << 32) | bits, std::memory_order_release);
    anyStored.store (true, std::memory_order_release);
}
