/*
 * Builds the editor's 22-entry knob layout from fixed design rectangles: first three knobs per
 * stage from a per-stage table, then the four global knobs. Each stage's three value labels share
 * one row, worked out from that stage's band slider and mix knob. The global knobs' labels have
 * rectangles of their own.
 */
#include "ControlLayoutEntry.h"

#include "ParameterIds.h"

namespace
{
using Rect = juce::Rectangle<float>;

// Knob rectangles of each stage by slot (drive, mix, out), stages 0..2 the left column.
const std::array<std::array<Rect, 3>, 6> stageKnobBounds { {
    { Rect { 255, 247, 75, 69 }, Rect { 378, 238, 91, 86 }, Rect { 521, 247, 72, 69 } },
    { Rect { 217, 576, 76, 67 }, Rect { 340, 568, 92, 84 }, Rect { 482, 576, 73, 67 } },
    { Rect { 262, 886, 75, 71 }, Rect { 384, 878, 91, 89 }, Rect { 526, 886, 72, 71 } },
    { Rect { 1327, 247, 72, 69 }, Rect { 1451, 238, 91, 86 }, Rect { 1590, 247, 75, 69 } },
    { Rect { 1366, 576, 71, 67 }, Rect { 1488, 568, 92, 84 }, Rect { 1627, 576, 76, 67 } },
    { Rect { 1322, 886, 72, 71 }, Rect { 1445, 878, 91, 89 }, Rect { 1583, 886, 75, 71 } },
} };

// Used only while makeControlLayout fills the layout; the referenced ID is copied into each
// entry's String there.
struct GlobalKnob
{
    const juce::String& paramID;
    Rect controlBounds;
    Rect labelBounds;
};

constexpr float labelHeight = 16.0f;

// The row a stage's value labels share: just under its band slider, or 20 units above the top
// of its (tallest) mix knob, whichever is lower.
float stageLabelRow (int stage) noexcept
{
    // Stage 0: band bottom 204 + 1 = 205 against mix top 238 - 20 = 218, so the row is 218; stage
    // 1: 551 against 548, so the row is 551.
    const auto& band = bandSliderDesignBounds()[(size_t) stage];
    const auto& mix = stageKnobBounds[(size_t) stage][1];
    return juce::jmax (band.getBottom() + 1.0f, mix.getY() - 20.0f);
}

juce::String stageParamID (int stage, int slot)
{
    switch (slot)
    {
        case 0:  return driveParamID (stage);
        case 1:  return mixParamID (stage);
        default: return outParamID (stage);
    }
}
} // namespace

const std::array<juce::Rectangle<float>, 6>& bandSliderDesignBounds() noexcept
{
    static const std::array<Rect, 6> bounds { Rect { 302, 193, 250, 11 }, Rect { 266, 540, 248, 10 },
                                              Rect { 310, 844, 247, 13 }, Rect { 1368, 193, 250, 11 },
                                              Rect { 1406, 540, 249, 10 }, Rect { 1362, 844, 248, 13 } };
    return bounds;
}

ControlLayout makeControlLayout()
{
    ControlLayout layout;

    for (int stage = 0; stage < numStages; ++stage)
    {
        const auto labelY = stageLabelRow (stage);

        for (int slot = 0; slot < 3; ++slot)
        {
            const auto& knob = stageKnobBounds[(size_t) stage][(size_t) slot];
            // The entry index is stage * 3 + slot, so stage 2's mix lands at entry 7. Each label
            // takes its knob's x and width on the stage's shared row.
            layout[(size_t) (stage * 3 + slot)] = { stageParamID (stage, slot), stage, slot, knob,
                                                    { knob.getX(), labelY, knob.getWidth(), labelHeight } };
        }
    }

    const std::array<GlobalKnob, 4> globals { {
        { lowCutParamID, { 746, 574, 98, 97 }, { 746, 694, 98, labelHeight } },
        { toneParamID, { 888, 525, 144, 144 }, { 888, 694, 144, labelHeight } },
        { highCutParamID, { 1076, 574, 98, 97 }, { 1076, 694, 98, labelHeight } },
        { oversampleParamID, { 925, 848, 70, 73 }, { 925, 828, 70, labelHeight } },
    } };

    for (int slot = 0; slot < (int) globals.size(); ++slot)
    {
        const auto& g = globals[(size_t) slot];
        // The globals fill entries 18 to 21 in table order, with module index -1 and their table
        // position as slot. The oversample label sits above its knob (y 828 against 848).
        layout[(size_t) (18 + slot)] = { g.paramID, -1, slot, g.controlBounds, g.labelBounds };
    }

    return layout;
}
