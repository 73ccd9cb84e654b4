#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace pyrelith::test
{
// The test programs' logger. A build with JUCE_LOG_ASSERTIONS reports every failed JUCE
// assertion as a log line; that line fails the running test (or, between tests, the program),
// from whichever thread it comes. Every other line goes to stderr as JUCE would print it.
class AssertionLogger : public juce::Logger
{
public:
    AssertionLogger() noexcept;
    ~AssertionLogger() override;

    AssertionLogger (const AssertionLogger&) = delete;
    AssertionLogger& operator= (const AssertionLogger&) = delete;

    // Assertions that failed a test or the program so far, those after the last test included.
    int assertionCount() const noexcept;

    // While one lives, the JUCE assertion at one place, named as JUCE logs it (file name and
    // line, e.g. "juce_NormalisableRange.h:253"), fails nothing. Only for a test that hands JUCE
    // on purpose what a host may send and JUCE asserts on; say at the test why. The place must
    // be a string literal, and one place at a time is tolerated.
    class Tolerance
    {
    public:
        explicit Tolerance (const char* place) noexcept;
        ~Tolerance();

        Tolerance (const Tolerance&) = delete;
        Tolerance& operator= (const Tolerance&) = delete;
    };

private:
    void logMessage (const juce::String& message) override;
    bool isTolerated (const juce::String& message) const;

    std::atomic<int> assertions { 0 };
    std::atomic<const char*> toleratedPlace { nullptr };
};
} // namespace pyrelith::test
