/*
 * Checks the contents of the 250-preset factory table against rules restated inside the tests
 * themselves: numbering and unique names, pair counts, legal values, and the generating rule of
 * each block. The blocks are the stage and variant grid in presets 1 to 84, per-source flavours in
 * 85 to 222, listed character presets in 223 to 242 and multiband pairings in 243 to 250. Each
 * block test derives its expected pairs on its own and compares them bit for bit through
 * expectPairs, so both the order and the float values matter.
 */
#include "PresetTestSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>

namespace
{
using Pairs = std::vector<std::pair<juce::String, float>>;

struct PresetTable : presettest::ManagerFixture
{
    const std::vector<FactoryPreset>& presets() const { return manager->getFactoryPresets(); }
    // Takes the 1-based number shown in names; at() makes a number outside 1 to 250 fail instead
    // of reading past the end.
    const FactoryPreset& preset (int number) const { return presets().at ((size_t) number - 1); }

    // Builds a stage ID, so stageID (3, "drive") gives "m3drive".
    static juce::String stageID (int stage, const char* suffix) { return "m" + juce::String (stage) + suffix; }
};

bool hasPair (const FactoryPreset& preset, const juce::String& id)
{
    return std::any_of (preset.values.begin(), preset.values.end(), [&] (const auto& pair) { return pair.first == id; });
}

// Strips the "NNN - " number prefix, so "053 - Sine Subtle" gives "Sine Subtle".
juce::String text (const FactoryPreset& preset) { return preset.name.fromFirstOccurrenceOf (" - ", false, false); }

// Pairs compare exactly, bit for bit, through float ==.
void expectPairs (const FactoryPreset& actual, const Pairs& expected)
{
    // ASSERT stops on a size mismatch, so the loop never indexes past the shorter list.
    ASSERT_EQ (actual.values.size(), expected.size()) << actual.name;

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (actual.values[i].first, expected[i].first) << actual.name << " pair " << i;
        EXPECT_EQ (actual.values[i].second, expected[i].second) << actual.name << " pair " << i;
    }
}
} // namespace

TEST_F (PresetTable, HoldsTwoHundredFiftyNumberedUniqueNames)
{
    ASSERT_EQ (presets().size(), 250u);
    std::set<juce::String> names;

    for (size_t i = 0; i < presets().size(); ++i)
    {
        // Each name starts with its 1-based number padded to three digits, so index 0 needs "001 -
        // ".
        EXPECT_TRUE (presets()[i].name.startsWith (juce::String (i + 1).paddedLeft ('0', 3) + " - ")) << presets()[i].name;
        names.insert (presets()[i].name);
    }

    EXPECT_EQ (names.size(), 250u);
    EXPECT_EQ (preset (1).name, "001 - Warm Tube Subtle");
    EXPECT_EQ (preset (250).name, "250 - Multiband 8");
    // Presets 53 and 77 share the text Sine Subtle, because stages 4 and 6 each have a Sine
    // variant, yet the number prefix keeps the full names unique.
    EXPECT_EQ (preset (53).name, "053 - Sine Subtle");
    EXPECT_EQ (preset (77).name, "077 - Sine Subtle");
    EXPECT_EQ (manager->getFactoryPresetNames().size(), 250);
    EXPECT_EQ (manager->getFactoryPresetNames()[84], "085 - Vocal Warmth");
}

TEST_F (PresetTable, PairTotalsMatchTheDesign)
{
    std::map<juce::String, int> bySuffix;
    int total = 0;

    for (const auto& p : presets())
        for (const auto& [id, v] : p.values)
        {
            ++total;
            // Stage IDs are counted by the suffix after "m" and the digit, so m3drive counts as
            // drive; globals such as tone count under their whole ID.
            ++bySuffix[id.startsWith ("m") ? id.substring (2) : id];
        }

    EXPECT_EQ (total, 1364);
    const std::map<juce::String, int> expected { { "drive", 258 }, { "mix", 258 }, { "var", 258 }, { "out", 255 },
                                                 { "lo", 165 }, { "hi", 165 }, { "tone", 3 }, { "highCut", 2 } };
    EXPECT_EQ (bySuffix, expected);
}

TEST_F (PresetTable, EveryValueIsALegalDecimalInsideItsRange)
{
    for (const auto& p : presets())
        for (const auto& [id, v] : p.values)
        {
            const auto& range = parameter (id).getNormalisableRange();
            EXPECT_GE (v, range.start) << p.name << " " << id;
            EXPECT_LE (v, range.end) << p.name << " " << id;
            // The float nearest to a decimal with at most one place, never -0.
            EXPECT_EQ (v, std::strtof (juce::String (v, 1).toRawUTF8(), nullptr)) << p.name << " " << id;
            // Negative zero compares equal to 0.0f, so it would pass the round-trip check above
            // and needs this separate test.
            EXPECT_FALSE (std::signbit (v) && v == 0.0f) << p.name << " " << id;

            if (id.endsWith ("var"))
            {
                // Variant values index a choice list, so they must be whole numbers.
                EXPECT_EQ (v, std::floor (v)) << p.name;
            }
        }

    // Presets 224 and 241 open with drive at 24, the top of its range, and 241 also reaches the
    // mix ceiling of 100.
    EXPECT_EQ (preset (224).values[0].second, 24.0f);
    EXPECT_EQ (preset (241).values[0].second, 24.0f);
    EXPECT_EQ (preset (241).values[1].second, 100.0f);
    EXPECT_EQ (preset (241).values[2].second, -6.0f);
}

// Block 1, derived here from its own tables of stages, variants and intensities rather than from the code under test.
TEST_F (PresetTable, StageVariantBlockFollowsItsRule)
{
    // Variant labels per stage in choice order; 4 + 2 + 6 + 3 + 3 + 3 gives 21 variants.
    const std::vector<std::vector<const char*>> labels {
        { "Warm Tube", "Analog Tube I", "Analog Tube II", "Analog Tube III" },
        { "Magnetic Tape", "Studio Tape" },
        { "Console I", "Console II", "Console III", "Console IV", "UK 73", "UK 4K" },
        { "Cubic", "Sine", "Tanh" },
        { "Diode I", "Diode II", "Diode III" },
        { "Triangle", "Sine", "West Coast" },
    };
    // Each intensity fixes drive, mix and output, while the variant value is the label's position
    // in its list.
    const std::vector<std::pair<const char*, std::array<float, 3>>> intensities {
        { "Subtle", { 4, 28, 0 } }, { "Medium", { 9, 45, -1 } }, { "Hot", { 15, 62, -2.5f } }, { "Max", { 22, 82, -4 } }
    };

    // 21 variants times 4 intensities fill presets 1 to 84, so the counter must end at 85.
    int number = 1;

    for (int stage = 1; stage <= 6; ++stage)
        for (size_t variant = 0; variant < labels[(size_t) stage - 1].size(); ++variant)
            for (const auto& [word, dmo] : intensities)
            {
                const auto& actual = preset (number++);
                EXPECT_EQ (text (actual), juce::String (labels[(size_t) stage - 1][variant]) + " " + word);
                expectPairs (actual, { { stageID (stage, "drive"), dmo[0] }, { stageID (stage, "mix"), dmo[1] },
                                       { stageID (stage, "out"), dmo[2] }, { stageID (stage, "var"), (float) variant } });
            }

    EXPECT_EQ (number, 85);
    // Stage 3 begins at preset 25 after 16 + 8 earlier presets; UK 4K is its sixth variant, so 25
    // + 5 × 4 = 45 is its Subtle entry.
    EXPECT_EQ (preset (45).name, "045 - UK 4K Subtle");
}

TEST_F (PresetTable, SourceBlockTrimsOutputAndSharesEachSourcesBand)
{
    // Presets 85 to 222 run in groups of six, one per stage, with these flavour words in stage
    // order.
    const juce::StringArray flavours { "Warmth", "Saturation", "Iron", "Drive", "Grit", "Fold" };

    for (int number = 85; number <= 222; ++number)
    {
        const auto& p = preset (number);
        // Preset 128 gives (128 - 85) % 6 = 1, so it is stage 2, and its group starts at preset
        // 127.
        const auto flavour = (number - 85) % 6;
        const auto stage = flavour + 1;
        const auto& first = preset (number - flavour);
        ASSERT_EQ (p.values.size(), 6u) << p.name;
        EXPECT_TRUE (text (p).endsWith (" " + flavours[flavour])) << p.name;
        // All six presets of a group share the source text in front of the flavour word.
        EXPECT_EQ (text (p).upToLastOccurrenceOf (" ", false, false), text (first).upToLastOccurrenceOf (" ", false, false));

        const juce::StringArray suffixes { "drive", "mix", "out", "lo", "hi", "var" };
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (p.values[(size_t) i].first, stageID (stage, suffixes[i].toRawUTF8())) << p.name;

        const auto drive = (double) p.values[0].second;
        // Output is -0.12 times drive rounded to one decimal: drive 11.4 gives round (-13.68) / 10
        // = -1.4 as in preset 85, and drive 12.6 gives -1.5.
        EXPECT_EQ (p.values[2].second, (float) (std::round (-1.2 * drive) / 10.0)) << p.name;
        // Band edges come from the group's first preset, so every stage in a group filters the
        // same band.
        EXPECT_EQ (p.values[3].second, first.values[3].second) << p.name;
        EXPECT_EQ (p.values[4].second, first.values[4].second) << p.name;
        // The small tolerance covers the float drive being widened to double.
        EXPECT_GE (drive, 5.1 - 1e-6);
        EXPECT_LE (drive, 12.9 + 1e-6);
    }

    expectPairs (preset (85), { { "m1drive", 11.4f }, { "m1mix", 30.8f }, { "m1out", -1.4f }, { "m1lo", 120 }, { "m1hi", 9000 }, { "m1var", 0 } });
    expectPairs (preset (222), { { "m6drive", 10 }, { "m6mix", 36.4f }, { "m6out", -1.2f }, { "m6lo", 20 }, { "m6hi", 20000 }, { "m6var", 0 } });
    expectPairs (preset (128), { { "m2drive", 12.6f }, { "m2mix", 37.1f }, { "m2out", -1.5f }, { "m2lo", 3000 }, { "m2hi", 16000 }, { "m2var", 1 } });
}

TEST_F (PresetTable, CharacterPresetsKeepTheirListedSpecifics)
{
    // These three character presets set no output level for any stage.
    for (int number : { 234, 237, 242 })
        for (int stage = 1; stage <= 6; ++stage)
            EXPECT_FALSE (hasPair (preset (number), stageID (stage, "out"))) << number;

    for (int number = 223; number <= 242; ++number)
    {
        // Presets with no lo or hi pair; every other preset from 223 to 242 must have at least
        // one.
        const std::set<int> bandless { 223, 225, 228, 231, 233, 234, 235, 241, 242 };
        const auto hasBand = std::any_of (preset (number).values.begin(), preset (number).values.end(),
                                          [] (const auto& pair) { return pair.first.endsWith ("lo") || pair.first.endsWith ("hi"); });
        EXPECT_EQ (hasBand, bandless.count (number) == 0) << number;
    }

    expectPairs (preset (232), { { "m3drive", 6 }, { "m3mix", 35 }, { "m3out", -0.5f }, { "m3lo", 20 }, { "m3hi", 20000 }, { "m3var", 5 } });
    expectPairs (preset (234), { { "m1drive", 6 }, { "m1mix", 35 }, { "m1var", 1 }, { "tone", 20 }, { "highCut", 18000 } });
    expectPairs (preset (237), { { "m1drive", 5 }, { "m1mix", 30 }, { "m1lo", 4000 }, { "m1hi", 18000 }, { "m1var", 2 }, { "tone", 18 } });

    // Across the whole table only these four presets carry global pairs, each in exactly this
    // order.
    const std::map<int, Pairs> globals { { 228, { { "highCut", 8000 } } }, { 231, { { "tone", 15 } } },
                                         { 234, { { "tone", 20 }, { "highCut", 18000 } } }, { 237, { { "tone", 18 } } } };

    for (int number = 1; number <= 250; ++number)
    {
        Pairs found;
        // Any ID not starting with m is a global.
        for (const auto& pair : preset (number).values)
            if (! pair.first.startsWith ("m"))
                found.push_back (pair);

        const auto it = globals.find (number);
        EXPECT_EQ (found, it == globals.end() ? Pairs {} : it->second) << number;
    }
}

// Block 4, derived here: row k pairs stage (k-1) mod 6 + 1 below 800 Hz with the stage three
// further on above it.
TEST_F (PresetTable, MultibandBlockFollowsItsRule)
{
    // Each row holds drive, mix and variant for the lower stage, then the same three for the upper
    // stage.
    const std::array<std::array<float, 6>, 8> cells { { { 11.5f, 42.6f, 2, 11.8f, 47.5f, 1 }, { 10.1f, 34.4f, 0, 8.9f, 37.7f, 1 },
                                                        { 7.6f, 36.8f, 0, 6.9f, 45.6f, 2 }, { 9, 35.4f, 1, 10.5f, 36.3f, 3 },
                                                        { 9.4f, 39, 1, 7.6f, 48.3f, 1 }, { 8.1f, 48.4f, 0, 9.8f, 41.3f, 5 },
                                                        { 9.6f, 39.1f, 3, 11.3f, 30.3f, 1 }, { 6.1f, 38.7f, 1, 7.9f, 38.3f, 1 } } };

    for (int k = 1; k <= 8; ++k)
    {
        // For k = 1 the pair is stage 1 below and stage 4 above; k = 4 wraps to stage 4 and stage
        // 1; k = 8 gives stages 2 and 5.
        const auto first = (k - 1) % 6 + 1;
        const auto second = (k + 2) % 6 + 1;
        const auto& c = cells[(size_t) k - 1];
        const auto& p = preset (242 + k);
        EXPECT_EQ (p.name, juce::String (242 + k) + " - Multiband " + juce::String (k));
        // Both stages output -1 dB and split at 800 Hz, the lower from 20 Hz and the upper up to
        // 20 kHz.
        expectPairs (p, { { stageID (first, "drive"), c[0] }, { stageID (first, "mix"), c[1] }, { stageID (first, "out"), -1 },
                          { stageID (first, "lo"), 20 }, { stageID (first, "hi"), 800 }, { stageID (first, "var"), c[2] },
                          { stageID (second, "drive"), c[3] }, { stageID (second, "mix"), c[4] }, { stageID (second, "out"), -1 },
                          { stageID (second, "lo"), 800 }, { stageID (second, "hi"), 20000 }, { stageID (second, "var"), c[5] } });
    }

    // Rows 4 to 6 lead with stages 4 to 6, confirming the lower stage always comes first in the
    // pairs.
    EXPECT_EQ (preset (246).values.front().first, "m4drive");
    EXPECT_EQ (preset (247).values.front().first, "m5drive");
    EXPECT_EQ (preset (248).values.front().first, "m6drive");
}

TEST_F (PresetTable, BuildingAgainAppendsWithoutClearing)
{
    // The fixture's manager has already built the table once; a second call appends an identical
    // copy instead of replacing it, giving 500 entries.
    manager->buildFactoryPresets();
    ASSERT_EQ (presets().size(), 500u);

    for (size_t i = 0; i < 250; ++i)
    {
        EXPECT_EQ (presets()[i + 250].name, presets()[i].name);
        EXPECT_EQ (presets()[i + 250].values, presets()[i].values);
    }
}
