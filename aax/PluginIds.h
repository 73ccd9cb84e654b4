#pragma once

#include "AaxTypes.h"

namespace pyrelith::aax
{
// The plug-in ID of one main-bus configuration: the base code with its third character advanced
// by the input layout's index and its fourth by the output layout's index (indices as
// layoutIndexOf counts them), through a-z, A-Z, 0-9 and round again.
PropertyValue pluginIdFor (PropertyValue baseCode, int inputLayoutIndex, int outputLayoutIndex) noexcept;

inline constexpr PropertyValue nativePluginIdBase = fourCharCode ("jcaa");
inline constexpr PropertyValue audioSuitePluginIdBase = fourCharCode ("jyaa");
} // namespace pyrelith::aax
