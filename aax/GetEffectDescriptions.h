#pragma once

#include "ICollection.h"
#include "TemporaryProcessor.h"

namespace pyrelith::aax
{
// The module's description of its effect, given the host's collection at registration. Returns
// success, or the first failure: a null collection, or a host that refuses part of the
// description (the effect is then not added).
Result GetEffectDescriptions (ICollection* collection) noexcept;

// The same, with the temporary processor made by create.
Result describeEffects (ICollection* collection, ProcessorCreator create) noexcept;
} // namespace pyrelith::aax
