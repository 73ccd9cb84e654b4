/*
 * Tests the processor's saved state: a 4-byte magic, a 4-byte little-endian text length,
 * single-line XML and a zero byte. Helpers read and rewrite the header fields and wrap arbitrary
 * bytes in that layout. makeDistinctState moves every parameter and learns two controller
 * mappings, so a lossy restore shows. Parameterised tables derive damaged or unusual blobs from a
 * valid one: refused blobs must leave the target's state and mappings exactly as they were, and
 * accepted ones must restore both in full. Further tests cover unknown children, non-numeric and
 * out-of-range values, and a restore made before prepareToPlay.
 */
#include "MidiLearnTestSupport.h"
#include "StateBlob.h"

#include <cmath>

using namespace pyrelith::test;

namespace
{
constexpr const char* xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Captures the current state blob. Taken before and after a restore, it lets tests compare the
// whole state byte for byte.
juce::MemoryBlock stateOf (QZPyrelithAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (QZPyrelithAudioProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
}

// Reads bytes 4 to 7, after the magic, as a little-endian length. The blob must hold at least 8
// bytes.
juce::uint32 lengthField (const juce::MemoryBlock& blob)
{
    return juce::ByteOrder::littleEndianInt (static_cast<const char*> (blob.getData()) + 4);
}

// Writes the length least significant byte first, matching lengthField, so a test can change the
// claimed text size without touching the text.
void setLengthField (juce::MemoryBlock& blob, juce::uint32 length)
{
    for (size_t i = 0; i < 4; ++i)
        blob[4 + i] = (char) ((length >> (8 * i)) & 0xff);
}

// Decodes as many bytes as the length field claims, starting after the 8-byte header. On a valid
// blob this is the whole XML text without the terminator.
juce::String textOf (const juce::MemoryBlock& blob)
{
    return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) lengthField (blob));
}

// A blob in the saved layout around any bytes.
juce::MemoryBlock blobWithBytes (const std::string& text)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out (blob, false);
    // JUCE's writeInt is little-endian, so this header matches what lengthField reads. The real
    // text size is written and the trailing zero byte lies outside it, so 10 bytes of text give a
    // 19-byte blob.
    out.writeInt ((int) StateBlob::magic);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    out.flush();
    return blob;
}

juce::MemoryBlock blobWithText (const juce::String& text)
{
    return blobWithBytes (text.toStdString());
}

// Moves every parameter away from its default, each to a different value, and maps two
// controllers, so that a restore that loses anything shows.
void makeDistinctState (QZPyrelithAudioProcessor& processor, float offset)
{
    const auto& all = processor.getParameters();

    // Each parameter gets a distinct normalised value wrapped into [0, 1). With offset 0.3 the
    // values run 0.3, 0.313 and so on. With 0.7, index 24 gives 1.012, which wraps to 0.012.
    for (int i = 0; i < all.size(); ++i)
        all[i]->setValueNotifyingHost (std::fmod (offset + 0.013f * (float) i, 1.0f));

    // Channel 3 controller 74 drives m1mix and channel 16 controller 1 drives tone, as the saved
    // MAP attributes in the mappings test show.
    learn (processor.midiLearn, 3, 74, "m1mix");
    learn (processor.midiLearn, 16, 1, "tone");
    processor.midiLearn.cancelLearning();
}

std::vector<float> valuesOf (QZPyrelithAudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* p : processor.getParameters())
        values.push_back (p->getValue());

    return values;
}

// Values travel as text in their own units, so they come back to within float rounding.
void expectSameValues (QZPyrelithAudioProcessor& actual, QZPyrelithAudioProcessor& expected)
{
    // Comparing index by index relies on both processors listing their parameters in the same
    // order. A failure names the parameter.
    const auto a = valuesOf (actual);
    const auto e = valuesOf (expected);
    ASSERT_EQ (a.size(), e.size());

    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR (a[i], e[i], 1.0e-6f) << expected.getParameters()[(int) i]->getName (64);
}
} // namespace

TEST (SavedStateTest, BlobIsMagicLengthSingleLineXmlAndZero)
{
    QZPyrelithAudioProcessor processor;
    const auto blob = stateOf (processor);
    const auto* bytes = static_cast<const unsigned char*> (blob.getData());

    // Nine bytes is the smallest size the layout allows: 8 header bytes plus the terminator. The
    // length excludes both, so it equals the size minus 9.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    EXPECT_EQ (lengthField (blob), blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto text = textOf (blob);
    // The declaration and the root share one line, separated by a single space, and each PARAM
    // element is self-closing.
    EXPECT_TRUE (text.startsWith (juce::String (xmlDeclaration) + " <PARAMETERS><PARAM id=\"")) << text;
    EXPECT_TRUE (text.endsWith ("/></PARAMETERS>")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    // With no learned controllers the mappings element is left out rather than written empty.
    EXPECT_FALSE (text.contains ("MIDI_MAPPINGS"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumAttributes(), 0);
    // The root carries no attributes and one PARAM child per parameter, 42 in all, each with id
    // first and value second.
    EXPECT_EQ (xml->getNumChildElements(), 42);

    for (auto* param : xml->getChildIterator())
    {
        EXPECT_TRUE (param->hasTagName ("PARAM"));
        EXPECT_EQ (param->getAttributeName (0), "id");
        EXPECT_EQ (param->getAttributeName (1), "value");
    }
}

TEST (SavedStateTest, MappingsAreTheLastChildWithAttributesInOrder)
{
    QZPyrelithAudioProcessor processor;
    learn (processor.midiLearn, 3, 74, "m1mix");

    // Mappings follow the PARAM elements as the root's last child, with attributes in the order
    // cc, ch, param.
    EXPECT_TRUE (textOf (stateOf (processor))
                     .endsWith ("<MIDI_MAPPINGS><MAP cc=\"74\" ch=\"3\" param=\"m1mix\"/></MIDI_MAPPINGS></PARAMETERS>"));
}

TEST (SavedStateTest, RoundTripRestoresEveryValueAndTheMappings)
{
    QZPyrelithAudioProcessor source;
    makeDistinctState (source, 0.3f);

    QZPyrelithAudioProcessor copy;
    restore (copy, stateOf (source));

    expectSameValues (copy, source);
    EXPECT_EQ (copy.midiLearn.getMappings(), source.midiLearn.getMappings());

    // Sending 127 through the restored mapping must move tone to the top of its range, so the
    // mapping is shown to be live and not merely listed.
    ParameterRecorder recorder (*copy.parameters.getParameter ("tone"));
    copy.midiLearn.processMidi (controllerBuffer ({ { 16, 1, 127 } }));
    pumpTicks();
    EXPECT_EQ (recorder.values, std::vector<float> { 1.0f });
}

TEST (SavedStateTest, StateWithoutMappingsRemovesTheActiveOnes)
{
    QZPyrelithAudioProcessor fresh;
    QZPyrelithAudioProcessor processor;
    learn (processor.midiLearn, 3, 74, "m1mix");

    // A state without a mappings element replaces the mappings too. The learned mapping is removed
    // and its controller no longer moves m1mix.
    restore (processor, stateOf (fresh));

    EXPECT_TRUE (processor.midiLearn.getMappings().empty());
    ParameterRecorder recorder (*processor.parameters.getParameter ("m1mix"));
    processor.midiLearn.processMidi (controllerBuffer ({ { 3, 74, 127 } }));
    pumpTicks();
    EXPECT_TRUE (recorder.values.empty());
}

//==============================================================================
namespace
{
// A named transformation from a valid blob to a test blob. The name becomes the parameterised
// test's suffix.
struct BlobCase
{
    const char* name;
    std::function<juce::MemoryBlock (juce::MemoryBlock)> make; // from a valid blob of another state
};

// Builds a well-formed document whose PARAMETERS root holds the given depth of nested x elements,
// so depth is tested without any malformed syntax.
juce::String deeplyNested (int levels)
{
    std::string open, close;

    for (int i = 0; i < levels; ++i)
    {
        open += "<x>";
        close += "</x>";
    }

    return juce::String (xmlDeclaration) + " <PARAMETERS>" + juce::String (open + close) + "</PARAMETERS>";
}

juce::MemoryBlock replaceInText (const juce::MemoryBlock& blob, const juce::String& from, const juce::String& to)
{
    return blobWithText (textOf (blob).replace (from, to));
}

// Each entry departs from a valid blob in one respect. HeaderOnly keeps just the 8 header bytes.
// WrongMagic changes the fourth magic byte. TopBitLength sets bit 31 of the length, while
// LengthBeyondTheData, accepted below, uses 0x7fffffff. CutShortByLength halves the length, so the
// XML ends mid-document. DocumentType declares an entity that refers to itself twice, InvalidUtf8
// puts two 0xff bytes before an id, and DeeplyNested holds 100000 levels.
const BlobCase refusedBlobs[] = {
    { "Empty", [] (auto) { return juce::MemoryBlock(); } },
    { "HeaderOnly", [] (auto blob) { return juce::MemoryBlock (blob.getData(), 8); } },
    { "WrongMagic", [] (auto blob) { blob[3] = 'x'; return blob; } },
    { "ZeroLength", [] (auto blob) { setLengthField (blob, 0); return blob; } },
    { "TopBitLength", [] (auto blob) { setLengthField (blob, lengthField (blob) | 0x80000000u); return blob; } },
    { "NotXml", [] (auto) { return blobWithText ("PARAMETERS m1mix=100"); } },
    { "OtherRoot", [] (auto blob) { return replaceInText (blob, "PARAMETERS>", "PRESET>"); } },
    { "CutShortByLength", [] (auto blob) { setLengthField (blob, lengthField (blob) / 2); return blob; } },
    { "DocumentType", [] (auto blob) { return replaceInText (blob, "?> ", "?><!DOCTYPE PARAMETERS [<!ENTITY e \"&e;&e;\">]>"); } },
    { "ProcessingInstructionInsideAnElement", [] (auto blob) { return replaceInText (blob, "<PARAM ", "<?pi?> text<PARAM "); } },
    { "UnknownEntity", [] (auto blob) { return replaceInText (blob, "m1mix", "m1mix&e;"); } },
    { "AttributeNameStartingWithADigit", [] (auto blob) { return replaceInText (blob, "<PARAM ", "<PARAM 1x=\"\" "); } },
    { "InvalidUtf8",
      [] (auto blob)
      {
          auto text = textOf (blob).toStdString();
          text.insert (text.find ("m1mix"), "\xff\xff");
          return blobWithBytes (text);
      } },
    { "DeeplyNested", [] (auto) { return blobWithText (deeplyNested (100000)); } },
    { "TruncatedMultiByteCharacterAtTheEnd",
      [] (auto)
      {
          // The text here ends inside a multibyte character: the terminator's place holds a byte
          // whose continuation never comes, and decoding runs to the end of the data.
          auto blob = blobWithText (juce::String (xmlDeclaration) + " <PARAMETERS>");
          blob[blob.getSize() - 1] = (char) 0xe2; // in place of the terminator, and the length
          setLengthField (blob, 0x7fffffff);      // reaches past the data
          return blob;
      } },
};

class RefusedBlobTest : public ::testing::TestWithParam<BlobCase> {};
} // namespace

// The bad blob comes from a different state (offset 0.7) than the target's (offset 0.2), so any
// partial restore shows up as a changed blob or changed mappings.
TEST_P (RefusedBlobTest, ChangesNothing)
{
    QZPyrelithAudioProcessor other;
    makeDistinctState (other, 0.7f);
    const auto bad = GetParam().make (stateOf (other));

    QZPyrelithAudioProcessor processor;
    makeDistinctState (processor, 0.2f);
    const auto before = stateOf (processor);
    const auto mappingsBefore = processor.midiLearn.getMappings();

    restore (processor, bad);

    // Comparing whole blobs checks every parameter, the mappings and any kept children at once.
    EXPECT_TRUE (stateOf (processor) == before);
    EXPECT_EQ (processor.midiLearn.getMappings(), mappingsBefore);
}

INSTANTIATE_TEST_SUITE_P (Cases, RefusedBlobTest, ::testing::ValuesIn (refusedBlobs),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (SavedStateTest, NullDataIsRefused)
{
    QZPyrelithAudioProcessor processor;
    const auto before = stateOf (processor);
    // A null pointer with a non-zero size must be refused before anything is read.
    processor.setStateInformation (nullptr, 100);
    EXPECT_TRUE (stateOf (processor) == before);
}

namespace
{
// Variants the restore must still take: a lower-case root, text between elements, and a length
// reaching past the data, with or without the terminator.
const BlobCase acceptedBlobs[] = {
    { "AsSaved", [] (auto blob) { return blob; } },
    { "LowerCaseRoot", [] (auto blob) { return replaceInText (blob, "PARAMETERS>", "parameters>"); } },
    { "TextBetweenElements", [] (auto blob) { return replaceInText (blob, "<PARAM ", "note <PARAM "); } },
    { "LengthBeyondTheData", [] (auto blob) { setLengthField (blob, 0x7fffffff); return blob; } },
    { "NoTerminatorAndLengthBeyondTheData",
      [] (auto blob) { setLengthField (blob, 0x7fffffff); return juce::MemoryBlock (blob.getData(), blob.getSize() - 1); } },
};

class AcceptedBlobTest : public ::testing::TestWithParam<BlobCase> {};
} // namespace

TEST_P (AcceptedBlobTest, RestoresValuesAndMappings)
{
    QZPyrelithAudioProcessor other;
    makeDistinctState (other, 0.7f);

    QZPyrelithAudioProcessor processor;
    restore (processor, GetParam().make (stateOf (other)));

    expectSameValues (processor, other);
    EXPECT_EQ (processor.midiLearn.getMappings(), other.midiLearn.getMappings());

    // Whatever the spelling read, the live state and what is saved next keep their root.
    EXPECT_EQ (processor.parameters.state.getType().toString(), "PARAMETERS");
    EXPECT_TRUE (textOf (stateOf (processor)).contains ("<PARAMETERS>"));
}

INSTANTIATE_TEST_SUITE_P (Cases, AcceptedBlobTest, ::testing::ValuesIn (acceptedBlobs),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (SavedStateTest, UnknownParametersAreIgnoredAndOtherChildrenKept)
{
    // Only m1mix is a real parameter. m9mix creates nothing and the count stays 42, while the
    // unknown EXTRA element, with its attribute and child, is carried into the next save.
    QZPyrelithAudioProcessor processor;
    restore (processor, blobWithText (juce::String (xmlDeclaration)
                                      + " <PARAMETERS><PARAM id=\"m1mix\" value=\"50\"/><PARAM id=\"m9mix\" value=\"3\"/>"
                                        "<EXTRA note=\"kept\"><INNER/></EXTRA></PARAMETERS>"));

    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("m1mix")->load(), 50.0f);
    EXPECT_EQ (processor.parameters.getParameter ("m9mix"), nullptr);
    EXPECT_EQ (processor.getParameters().size(), 42);
    EXPECT_TRUE (textOf (stateOf (processor)).contains ("<EXTRA note=\"kept\"><INNER/></EXTRA>"));
}

TEST (SavedStateTest, ValuesThatAreNotNumbersGiveTheDefaultAndHugeOnesAreClamped)
{
    QZPyrelithAudioProcessor processor;
    makeDistinctState (processor, 0.5f);

    // nan and -inf give the parameter's default. 1e39 and -1e39 do not fit in a float and 1e30
    // does, yet all three end at the range limits, here 2, -24 and 100.
    restore (processor, blobWithText (juce::String (xmlDeclaration)
                                      + " <PARAMETERS><PARAM id=\"m1mix\" value=\"nan\"/><PARAM id=\"m1drive\" value=\"-inf\"/>"
                                        "<PARAM id=\"oversample\" value=\"1e39\"/><PARAM id=\"m1out\" value=\"-1e39\"/>"
                                        "<PARAM id=\"tone\" value=\"1e30\"/>"
                                        // JUCE takes a parameter from any child carrying its id.
                                        "<OTHER id=\"focus\" value=\"nan\"/></PARAMETERS>"));

    // Comparing normalised values with the default avoids depending on each parameter's units.
    for (const char* id : { "m1mix", "m1drive", "focus" })
    {
        auto* p = processor.parameters.getParameter (id);
        EXPECT_EQ (p->getValue(), p->getDefaultValue()) << id;
    }

    // Finite values outside the range, beyond the float range or not, end at its ends.
    for (const auto& [id, clamped] : { std::pair { "oversample", 2.0f }, { "m1out", -24.0f }, { "tone", 100.0f } })
        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue (id)->load(), clamped) << id;
}

namespace
{
// Processes eight blocks of the same seeded noise, each on a fresh copy, and returns the last
// output, so smoothing and other state have seven blocks to settle. Seed 42 gives every call
// identical input.
juce::AudioBuffer<float> processNoise (QZPyrelithAudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (42);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, random.nextFloat() * 1.6f - 0.8f);

    juce::MidiBuffer midi;

    for (int block = 0; block < 8; ++block)
    {
        auto copy = buffer;
        processor.processBlock (copy, midi);

        if (block == 7)
            return copy;
    }

    return buffer;
}

// Tests exact sample equality. Both buffers must have the same shape, as every buffer from
// processNoise does.
bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (channel, i) != b.getSample (channel, i))
                return false;

    return true;
}
} // namespace

TEST (SavedStateTest, RestoreBeforePrepareIsUsedByTheNextPrepare)
{
    QZPyrelithAudioProcessor source;

    // Moving these four parameters to the top of their range makes the restored state differ from
    // the defaults.
    for (const auto* id : { "m1mix", "m1drive", "m3mix", "m3drive" })
        source.parameters.getParameter (id)->setValueNotifyingHost (1.0f);

    const auto blob = stateOf (source);

    QZPyrelithAudioProcessor restoredFirst;
    // Restored before any prepare, this instance must start its smoothed levels at the restored
    // targets once prepare runs.
    restore (restoredFirst, blob);
    restoredFirst.prepareToPlay (48000.0, 512);

    // A restore into a running instance ramps the smoothed levels over 20 ms (other, equally
    // correct audio); preparing again afterwards starts them at their targets, as above.
    QZPyrelithAudioProcessor preparedFirst;
    preparedFirst.prepareToPlay (48000.0, 512);
    restore (preparedFirst, blob);
    preparedFirst.prepareToPlay (48000.0, 512);

    QZPyrelithAudioProcessor untouched;
    untouched.prepareToPlay (48000.0, 512);

    const auto expected = processNoise (preparedFirst);
    const auto plain = processNoise (untouched);

    // If these settings leave the output unchanged, matching expected would prove nothing, so the
    // test is skipped rather than passed.
    if (sameAudio (expected, plain))
        GTEST_SKIP() << "the engine does not shape audio yet";

    // The instance restored and then prepared must match, sample for sample, the one prepared
    // again after its restore.
    EXPECT_TRUE (sameAudio (processNoise (restoredFirst), expected));
}
