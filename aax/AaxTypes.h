#pragma once

#include <cstdint>

// The values that pass between an AAX host and this module while the host registers it: result
// codes, property identifiers, stem formats and the kinds of algorithm-context fields. Numbers are
// the platform's wherever the platform fixes them; the rest belong to this layer alone.
namespace pyrelith::aax
{
using Result = std::int32_t;
using PropertyValue = std::int32_t;
using FieldIndex = std::int32_t;

// Result codes. Success is the platform's 0; every failure is negative.
namespace result
{
    inline constexpr Result success = 0;
    inline constexpr Result nullArgument = -1;
    inline constexpr Result notStarted = -2;
    inline constexpr Result alreadyStarted = -3;
    inline constexpr Result refusedByHost = -4;
    inline constexpr Result noSuchObject = -5;
    inline constexpr Result busy = -6;
    inline constexpr Result failed = -7;
} // namespace result

// Version of this interface layer, reported where a module reports the SDK it was built with.
inline constexpr std::uint64_t interfaceVersion = 1;

enum class PropertyId : std::int32_t
{
    manufacturerId = 11,
    productId = 12,
    nativePluginId = 13,
    audioSuitePluginId = 14,
    inputStemFormat = 51,
    outputStemFormat = 52,
    canBypass = 60,
    multiMonoSupport = 304,
    observesTransportState = 309
};

// Format index in the upper 16 bits, channel count in the lower 16.
enum class StemFormat : std::uint32_t
{
    mono = 0x00000001,
    stereo = 0x00010002
};

constexpr int stemFormatIndex (StemFormat format) noexcept
{
    return static_cast<int> (static_cast<std::uint32_t> (format) >> 16);
}

// The effect's two creation procedures.
enum class ProcedureId : std::int32_t
{
    createEffectParameters = 0,
    createEffectGui = 1
};

enum class MidiNodeType : std::int32_t
{
    localInput = 0
};

// The port type the bypass state travels on.
enum class DataPortType : std::int32_t
{
    bypassState = 1
};

enum class PrivateDataOptions : std::int32_t
{
    none = 0
};

// Features a description host can be asked about.
enum class FeatureId : std::int32_t
{
    stemFormat = 1
};

// How a host answers a feature question; byProperty means its property map answers per value.
enum class SupportLevel : PropertyValue
{
    unsupported = 0,
    supported = 1,
    byProperty = 2
};

// Asking a host's stem-format properties about a format uses the format's own number as the key.
constexpr PropertyId supportPropertyFor (StemFormat format) noexcept
{
    return static_cast<PropertyId> (format);
}

// The procedures the effect registers. Without the platform library behind them they create
// nothing and process nothing (see ModuleProcedures).
using CreateProcedure = void* (*)();
using ProcessProcedure = void (*) (void* algorithmContext);
using InstanceInitProcedure = Result (*) (void* algorithmContext);
using BackgroundProcedure = Result (*)();

// A four-character code as a big-endian 32-bit number.
constexpr PropertyValue fourCharCode (const char (&code)[5]) noexcept
{
    return static_cast<PropertyValue> ((static_cast<std::uint32_t> (static_cast<unsigned char> (code[0])) << 24)
                                       | (static_cast<std::uint32_t> (static_cast<unsigned char> (code[1])) << 16)
                                       | (static_cast<std::uint32_t> (static_cast<unsigned char> (code[2])) << 8)
                                       | static_cast<std::uint32_t> (static_cast<unsigned char> (code[3])));
}
} // namespace pyrelith::aax
