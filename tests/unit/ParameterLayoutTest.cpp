/*
 * Builds a processor and checks that it exposes 42 parameters.
 */
#include "ParameterIds.h"
#include "ParameterLayout.h"
#include "QZPyrelithAudioProcessor.h"

#include <gtest/gtest.h>

TEST (ParameterLayout, Builds) { QZPyrelithAudioProcessor p; EXPECT_EQ (p.getParameters().size(), 42); }
