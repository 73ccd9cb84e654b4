#include "AssertionLogger.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
// What juce::logAssertion writes, followed by the file name and line.
const juce::String assertionPrefix { "JUCE Assertion failure in " };

pyrelith::test::AssertionLogger* installedLogger() noexcept
{
    return dynamic_cast<pyrelith::test::AssertionLogger*> (juce::Logger::getCurrentLogger());
}
} // namespace

namespace pyrelith::test
{
AssertionLogger::AssertionLogger() noexcept
{
    juce::Logger::setCurrentLogger (this);
}

AssertionLogger::~AssertionLogger()
{
    juce::Logger::setCurrentLogger (nullptr);
}

int AssertionLogger::assertionCount() const noexcept
{
    return assertions.load();
}

bool AssertionLogger::isTolerated (const juce::String& message) const
{
    const auto* place = toleratedPlace.load();
    return place != nullptr && message == assertionPrefix + place;
}

void AssertionLogger::logMessage (const juce::String& message)
{
    if (! message.startsWith (assertionPrefix))
    {
        std::cerr << message << std::endl;
        return;
    }

    if (isTolerated (message))
        return;

    ++assertions;
    // GoogleTest takes failures from any thread. One between tests fails the run; one while
    // JUCE shuts down after the last test is left to main, through the count.
    ADD_FAILURE() << message;
}

//==============================================================================
AssertionLogger::Tolerance::Tolerance (const char* place) noexcept
{
    if (auto* logger = installedLogger())
        logger->toleratedPlace = place;
}

AssertionLogger::Tolerance::~Tolerance()
{
    if (auto* logger = installedLogger())
        logger->toleratedPlace = nullptr;
}
} // namespace pyrelith::test
