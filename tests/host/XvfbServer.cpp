/*
 * Starts an Xvfb child process with posix_spawnp and learns its display number through a pipe,
 * whose write end the child receives by number through -displayfd. start returns an owning object
 * or null with a reason; shared keeps one such server for the process in a function-local static
 * and points DISPLAY at it. The destructor sends SIGTERM and waits for the child, so the server
 * lives exactly as long as its object does.
 */
#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace pyrelith::host
{
namespace
{
// Reads the display number that the server writes once it accepts connections.
std::string readDisplayNumber (int fd, int timeoutMilliseconds)
{
    std::string text;
    pollfd waiting { fd, POLLIN, 0 };

    // Reads until a newline arrives. The timeout applies to each wait separately, so a server that
    // writes slowly, a piece at a time, can take longer in total.
    while (text.find ('\n') == std::string::npos && poll (&waiting, 1, timeoutMilliseconds) > 0)
    {
        char chunk[32];
        const auto count = read (fd, chunk, sizeof (chunk));

        // Zero means every write end is closed (the server exited without reporting); a negative
        // value is a read error.
        if (count <= 0)
            break;

        text.append (chunk, (size_t) count);
    }

    const auto end = text.find ('\n');
    // Returns the text before the first newline, or an empty string when no complete line arrived.
    return end == std::string::npos ? std::string() : text.substr (0, end);
}

void stop (pid_t pid)
{
    // waitpid blocks until the child exits and reaps it, so no zombie process is left behind.
    kill (pid, SIGTERM);
    waitpid (pid, nullptr, 0);
}
} // namespace

std::unique_ptr<XvfbServer> XvfbServer::start (int width, int height, std::string& error)
{
    int channel[2];

    // Close-on-exec on both ends keeps the pipe out of every other program this process starts.
    if (pipe2 (channel, O_CLOEXEC) != 0)
    {
        error = "no pipe for the X server's display number";
        return {};
    }

    // Only the server inherits the pipe's write end: duplicating a descriptor onto itself
    // clears its close-on-exec flag in the child alone.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, channel[1], channel[1]);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const auto fdText = std::to_string (channel[1]);
    // A single screen with 24-bit depth, for example "2560x1600x24".
    const auto screen = std::to_string (width) + "x" + std::to_string (height) + "x24";
    // -nolisten tcp limits the server to local connections; -noreset keeps it from resetting when
    // its last client disconnects.
    std::vector<std::string> arguments { "Xvfb", "-displayfd", fdText, "-screen", "0", screen,
                                         "-nolisten", "tcp", "-noreset" };
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    pid_t pid = 0;
    const auto spawned = posix_spawnp (&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    // The parent closes its copy of the write end at once. Otherwise a server that dies would
    // never produce end-of-file, and the read would wait out the whole timeout.
    close (channel[1]);

    if (spawned != 0)
    {
        close (channel[0]);
        error = "Xvfb could not be started (is the xvfb package installed?)";
        return {};
    }

    const auto number = readDisplayNumber (channel[0], 15000);
    close (channel[0]);

    if (number.empty())
    {
        stop (pid);
        error = "Xvfb did not report a display";
        return {};
    }

    // The display name is the reported number with a colon prefix, so "7" becomes ":7".
    return std::unique_ptr<XvfbServer> (new XvfbServer (pid, ":" + number));
}

XvfbServer* XvfbServer::shared (std::string& error)
{
    static std::string startError;
    // Initialised once per process. A start that fails is not retried: each later call gets the
    // null pointer back along with the same saved error.
    static const auto server = [] {
        auto started = start (2560, 1600, startError);
        if (started != nullptr)
            setenv ("DISPLAY", started->displayName().c_str(), 1);
        return started;
    }();

    error = startError;
    return server.get();
}

XvfbServer::~XvfbServer()
{
    // Runs for the shared server during static destruction, when the process exits.
    stop (pid);
}
} // namespace pyrelith::host
