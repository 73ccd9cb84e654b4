#pragma once

#include "HostStemSupport.h"
#include "TemporaryProcessor.h"

namespace pyrelith::aax
{
// Describes the effect from a temporary processor, made by create and deleted again before
// this returns: its names, category, creation procedures, and one component for each pair of
// main input and output stem formats that the host supports and the processor accepts.
Result describeEffect (IEffectDescriptor& effect, const HostStemSupport& hostSupport, ProcessorCreator create);
} // namespace pyrelith::aax
