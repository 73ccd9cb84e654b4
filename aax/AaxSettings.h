#pragma once

#include "AaxTypes.h"

// What the AAX module tells a host about the plug-in. The names, codes and version are the same
// as the VST3 module's, so that both are one plug-in to a user who has both.
namespace pyrelith::aax::settings
{
inline constexpr const char* effectId = "com.Quenzel.PyrelithDistortionFXSuite";
inline constexpr const char* manufacturerName = "Quenzel";
inline constexpr const char* pluginName = "Pyrelith Distortion FX Suite";
inline constexpr const char* pluginDescription = pluginName;
inline constexpr std::uint32_t versionCode = 0x10202;
inline constexpr std::uint32_t category = 0x2000;
inline constexpr PropertyValue manufacturerCode = fourCharCode ("Qnzl");
inline constexpr PropertyValue productCode = fourCharCode ("Prlt");

inline constexpr bool canBypass = true;
inline constexpr bool multiMonoSupport = true;
inline constexpr bool observesTransportState = true;

// The MIDI input node, which carries the controllers that MIDI learn maps.
inline constexpr const char* midiInputName = pluginName;
inline constexpr std::uint32_t midiChannelMask = 0xffff;
} // namespace pyrelith::aax::settings
