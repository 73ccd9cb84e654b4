#pragma once

#include "AaxRecordingCollection.h"

// The calls a host's collection receives when the module describes the plug-in, written out from
// the plug-in's AAX identity so that any change to the description shows as a changed line.
namespace aaxtest
{
// A four-character code as a big-endian number.
inline std::uint32_t code (const char* c)
{
    return (std::uint32_t) (unsigned char) c[0] << 24 | (std::uint32_t) (unsigned char) c[1] << 16
           | (std::uint32_t) (unsigned char) c[2] << 8 | (std::uint32_t) (unsigned char) c[3];
}

inline constexpr std::uint32_t mono = 0x00000001;
inline constexpr std::uint32_t stereo = 0x00010002;
inline const std::string pluginName = "Pyrelith Distortion FX Suite";

struct ExpectedComponent
{
    std::uint32_t input, output;
    const char* nativeId;
    const char* audioSuiteId;
};

inline const ExpectedComponent monoToMono { mono, mono, "jcbb", "jybb" };
inline const ExpectedComponent stereoToStereo { stereo, stereo, "jccc", "jycc" };

inline void appendComponent (std::vector<std::string>& calls, const std::string& c, const ExpectedComponent& e)
{
    const auto p = c + ".p0";

    calls.insert (calls.end(), {
        "effect.newComponentDescriptor " + c,
        c + ".addAudioIn 0",
        c + ".addAudioOut 1",
        c + ".addAudioBufferLength 2",
        c + ".addDataInPort 3 size 4 type 1",
        c + ".addMidiNode 4 type 0 name " + pluginName + " mask 0xffff",
        c + ".addPrivateData 5 size 8 options 0",
        c + ".addPrivateData 6 size 4 options 0",
        c + ".addPrivateData 7 size 8 options 0",
        c + ".addPrivateData 8 size 8 options 0",
        c + ".newPropertyMap",
        p + ".add 11 " + hex (code ("Qnzl")),
        p + ".add 12 " + hex (code ("Prlt")),
        p + ".add 60 0x1",
        p + ".add 51 " + hex (e.input),
        p + ".add 52 " + hex (e.output),
        p + ".add 13 " + hex (code (e.nativeId)),
        p + ".add 14 " + hex (code (e.audioSuiteId)),
        p + ".add 304 0x1",
        p + ".add 309 0x1",
        c + ".addProcessProcedure set " + p + " init none background none",
        "effect.addComponent " + c,
    });
}

// The whole registration with no description host; the processor's lines appear when the test
// watches the temporary processor.
inline std::vector<std::string> expectedRegistration (bool withProcessor)
{
    std::vector<std::string> calls { "collection.descriptionHost", "collection.newDescriptor" };

    if (withProcessor)
        calls.push_back ("processor.created wrapper AAX loadedAs AAX");

    calls.insert (calls.end(), {
        "effect.addName " + pluginName,
        "effect.addCategory 0x2000",
        "effect.addProcedure 1 set",
        "effect.addProcedure 0 set",
    });

    appendComponent (calls, "c0", monoToMono);
    appendComponent (calls, "c1", stereoToStereo);

    if (withProcessor)
        calls.push_back ("processor.deleted");

    calls.insert (calls.end(), {
        "collection.addEffect com.Quenzel.PyrelithDistortionFXSuite (its descriptor)",
        "collection.setManufacturerName Quenzel",
        "collection.addPackageName " + pluginName,
        "collection.addPackageName " + pluginName,
        "collection.setPackageVersion 0x10202",
    });

    return calls;
}
} // namespace aaxtest
