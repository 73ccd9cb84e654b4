#pragma once

#include "AaxTypes.h"

namespace pyrelith::aax
{
// Runs the steps one after another and stops at the first one that does not succeed, whose
// result it returns: a host that refuses one part of a description gets no more of it.
template <typename... Steps>
Result inOrder (Steps&&... steps)
{
    Result outcome = result::success;
    ((outcome = (outcome == result::success ? steps() : outcome)), ...);
    return outcome;
}
} // namespace pyrelith::aax
