/*
 * Both create procedures return null, and the process procedure does nothing.
 */
#include "ModuleProcedures.h"

namespace pyrelith::aax
{
void* createEffectParameters()
{
    return nullptr;
}

void* createEffectGui()
{
    return nullptr;
}

void processAlgorithm (void*)
{
}
} // namespace pyrelith::aax
