#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstring>
#include <memory>

// The newest controller value of each parameter that found the controller queue full, kept with
// its sequence number until the message thread takes it. One writer (the audio thread) and one
// reader (the message thread). A value and its sequence number share one lock-free atomic, so the
// reader never sees one without the other, and the writer never waits.
class OverflowValues
{
public:
    // One slot per parameter of the processor, by parameter index; allocated here, once.
    explicit OverflowValues (int numParameters);

    int size() const noexcept { return numSlots; }

    // Audio thread. Replaces whatever the slot held: a later store always carries a later value.
    void store (int parameterIndex, juce::uint32 sequence, float value) noexcept;

    // Message thread. Empties every slot that holds a value and calls
    // take (parameterIndex, sequence, value) for it. A value stored while this runs is either
    // taken now or waits for the next call, never lost.
    template <typename Take>
    void takeAll (Take&& take)
    {
        // Cleared before the slots are read: a store that raises it again after this point is
        // seen by the next call, whichever slot it went to.
        if (! anyStored.exchange (false, std::memory_order_acq_rel))
            return;

        for (int index = 0; index < numSlots; ++index)
        {
            const auto packed = slots[(size_t) index].exchange (emptySlot, std::memory_order_acq_rel);

            if (packed != emptySlot)
                take (index, (juce::uint32) (packed >> 32), unpackValue (packed));
        }
    }

private:
    // The low half of an empty slot is a NaN, which no controller value (0 .. 1) ever is.
    static constexpr juce::uint64 emptySlot = ~juce::uint64 {};

    static float unpackValue (juce::uint64 packed) noexcept
    {
        const auto bits = (juce::uint32) packed;
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    static_assert (std::atomic<juce::uint64>::is_always_lock_free);

    std::unique_ptr<std::atomic<juce::uint64>[]> slots;
    int numSlots;
    std::atomic<bool> anyStored { false };
};
