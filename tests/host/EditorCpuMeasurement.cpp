// How much CPU the open editor costs while audio runs, measured through a real window on the
// private X server. A measurement, not a check: it prints its figures and never fails on them.
// It is disabled in the normal run; tools/measure-editor-cpu.sh runs it.

#include "AudioRunner.h"
#include "HostedEditorWindow.h"
#include "PluginHost.h"
#include "X11Windows.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

using namespace pyrelith::host;

namespace
{
double seconds (const timeval& t) noexcept
{
    return (double) t.tv_sec + 1.0e-6 * (double) t.tv_usec;
}

double processCpuSeconds() noexcept
{
    // This is the user plus system time of every thread in the process. The other-threads figure
    // is what is left after the message and audio threads are taken out.
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

double threadCpuSeconds() noexcept
{
    // This reads the calling thread's own CPU clock. Called from the test's main thread, it gives
    // the message thread's time.
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

// User and system time from a /proc/.../stat file (fields 14 and 15), and the name in field 2.
std::pair<std::string, double> statCpuSeconds (const std::string& path)
{
    std::ifstream file (path);
    const std::string text ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
    // A name may itself hold spaces or parentheses, so its end is the last ')' and fields are
    // counted from after it.
    const auto afterName = text.rfind (')');

    const auto beforeName = text.find ('(');

    // An empty or unreadable file, such as that of a thread that has ended, gives an empty name
    // and zero seconds.
    if (afterName == std::string::npos || beforeName == std::string::npos)
        return {};

    // Adding 2 skips the ') ' after the name, so the first field read is field 3 and the count
    // starts there.
    std::istringstream fields (text.substr (afterName + 2));
    std::string field;
    unsigned long long user = 0, system = 0;

    for (int index = 3; index <= 15 && fields >> field; ++index)
    {
        if (index == 14)
            user = std::stoull (field);
        else if (index == 15)
            system = std::stoull (field);
    }

    // Clock ticks become seconds at the kernel's tick rate: 150 user plus 50 system ticks at 100
    // ticks per second give 2.0 s.
    return { text.substr (beforeName + 1, afterName - beforeName - 1),
             (double) (user + system) / (double) sysconf (_SC_CLK_TCK) };
}

double otherProcessCpuSeconds (pid_t pid)
{
    return statCpuSeconds ("/proc/" + std::to_string (pid) + "/stat").second;
}

// CPU seconds of each thread of this process, by thread id, with the thread's name.
std::map<std::string, std::pair<std::string, double>> threadCpuSecondsById()
{
    std::map<std::string, std::pair<std::string, double>> result;

    // Each directory under /proc/self/task is one thread, keyed by its thread id as a string.
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        result[task.getFileName().toStdString()] = statCpuSeconds (task.getChildFile ("stat").getFullPathName().toStdString());

    return result;
}

// One snapshot of cumulative clocks in seconds. The difference between two snapshots is the use
// over that interval.
struct CpuReading
{
    double wall, process, audio, messageThread, server;
};

struct Measurement
{
    const char* what;
    double messageThread, otherThreads, audio, server;
    std::string busiestThreads;
};

// The threads that used at least 0.5 % of a core, busiest first: where the time went.
std::string busiestThreads (const std::map<std::string, std::pair<std::string, double>>& before,
                            const std::map<std::string, std::pair<std::string, double>>& after, double percentPerSecond)
{
    std::vector<std::pair<double, std::string>> used;

    for (const auto& [id, nameAndSeconds] : after)
    {
        const auto earlier = before.find (id);
        // A thread missing from before started during the interval and counts from zero. Threads
        // that ended are missing from after and are not listed.
        const auto seconds = nameAndSeconds.second - (earlier != before.end() ? earlier->second.second : 0.0);

        // With 100 / wall seconds as the factor, 0.05 s of CPU over 10 s is 0.5 % and just makes
        // the list.
        if (seconds * percentPerSecond >= 0.5)
            used.emplace_back (seconds * percentPerSecond, nameAndSeconds.first + " (" + id + ")");
    }

    // Sorting through reverse iterators puts the largest percentage first; equal percentages fall
    // back to the name.
    std::sort (used.rbegin(), used.rend());
    std::string text;

    for (const auto& [percent, name] : used)
        text += "    " + name + ": " + juce::String (percent, 2).toStdString() + " %\n";

    return text;
}

int measuredSeconds()
{
    const auto* text = std::getenv ("PYRELITH_MEASURE_SECONDS");
    // An unset, non-numeric or non-positive value falls back to 10 seconds.
    return text != nullptr && std::atoi (text) > 0 ? std::atoi (text) : 10;
}
} // namespace

TEST (EditorCpu, DISABLED_WhileOpenAndAudioRuns)
{
    std::string error;
    // The X server's process id lets its CPU be measured alongside the host's.
    auto* xServer = XvfbServer::shared (error);
    ASSERT_NE (xServer, nullptr) << error;

    X11Windows server;
    ASSERT_TRUE (server.isOpen());
    PluginHost host;
    auto instance = host.createInstance();
    ASSERT_NE (instance, nullptr);

    // Audio runs at half level throughout, so the closed-editor row is the baseline that the
    // open-editor rows are compared with.
    AudioRunner audio (*instance, 0.5f);
    const auto duration = measuredSeconds();

    // read runs on the test's main thread, so threadCpuSeconds inside it is the message thread's
    // clock.
    const auto read = [&] {
        return CpuReading { juce::Time::getMillisecondCounterHiRes() * 0.001, processCpuSeconds(), audio.cpuSeconds(),
                            threadCpuSeconds(), otherProcessCpuSeconds (xServer->processId()) };
    };

    const auto measure = [&] (const char* what) {
        const auto threadsBefore = threadCpuSecondsById();
        const auto start = read();
        // The message loop runs on this thread for the interval, so the editor's work lands in the
        // message-thread figure.
        PluginHost::pumpMessages (duration * 1000);
        const auto end = read();
        const auto threadsAfter = threadCpuSecondsById();
        // This turns CPU seconds into percent of one core: 0.5 s of CPU over 10 s of wall time
        // gives 5 %.
        const auto percent = 100.0 / (end.wall - start.wall);
        const auto messageThread = end.messageThread - start.messageThread;
        const auto audioThread = end.audio - start.audio;
        return Measurement { what, percent * messageThread,
                             percent * (end.process - start.process - messageThread - audioThread),
                             percent * audioThread, percent * (end.server - start.server),
                             busiestThreads (threadsBefore, threadsAfter, percent) };
    };

    std::vector<Measurement> results;
    // A second of messages before each measurement lets start-up or resize work settle first.
    PluginHost::pumpMessages (1000);
    results.push_back (measure ("editor closed"));

    {
        // The window is scoped to this block, so the editor is closed before the figures are
        // printed.
        HostedEditorWindow window (*instance, server);
        ASSERT_TRUE (window.isOpen());
        ASSERT_EQ (window.requestSize (1120, 630), juce::Rectangle<int> (1120, 630));
        PluginHost::pumpMessages (1000);
        results.push_back (measure ("editor at 1120 x 630"));

        ASSERT_EQ (window.requestSize (1920, 1080), juce::Rectangle<int> (1920, 1080));
        PluginHost::pumpMessages (1000);
        results.push_back (measure ("editor at 1920 x 1080"));
    }

    std::printf ("\nCPU in %% of one core over %d s, audio running (48 kHz, 512-sample blocks, 220 Hz sine):\n", duration);
    std::printf ("%-24s %15s %14s %13s %9s %22s\n", "", "message thread", "other threads", "audio thread", "X server",
                 "editor (excl. server)");

    const auto& closed = results.front();
    // The last column takes the closed row's message-thread and other-thread figures away, leaving
    // what the open editor adds. For the closed row itself it is zero.
    for (const auto& r : results)
        std::printf ("%-24s %15.2f %14.2f %13.2f %9.2f %22.2f\n", r.what, r.messageThread, r.otherThreads, r.audio, r.server,
                     r.messageThread + r.otherThreads - closed.messageThread - closed.otherThreads);

    std::printf ("\nThreads of the host process (the message thread is the test's main thread, %d):\n", (int) getpid());
    for (const auto& r : results)
        std::printf ("  %s\n%s", r.what, r.busiestThreads.c_str());

    // Each row's message-thread figure is also recorded as a test property, named with underscores
    // for spaces, such as editor_closed_message_thread_percent.
    for (const auto& r : results)
        testing::Test::RecordProperty (juce::String (r.what).replace (" ", "_").toStdString() + "_message_thread_percent",
                                       juce::String (r.messageThread, 2).toStdString());
}
