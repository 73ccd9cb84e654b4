#pragma once

#include "AaxTypes.h"

namespace pyrelith::aax
{
// The procedures the effect registers for the host to call later. The effect-parameters and GUI
// objects and the algorithm context they belong to come from the platform's library, which this
// build does not have: the create procedures create nothing (a host treats that as a failed
// instantiation) and the process procedure leaves the context untouched.
void* createEffectParameters();
void* createEffectGui();
void processAlgorithm (void* algorithmContext);
} // namespace pyrelith::aax
