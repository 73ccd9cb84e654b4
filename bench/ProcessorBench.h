#pragma once

#include <map>
#include <string>

/** Prints, per signal, the processor's block at the default settings as heard, bypassed and
    switching, each relative to the heard block, from each run's fastest repetition
    in microseconds. */
void printProcessorTable (const std::map<std::string, double>& seconds);
