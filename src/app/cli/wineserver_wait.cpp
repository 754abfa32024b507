/*
 * Starts a helper process that runs wineserver -w for one prefix and polls it without blocking.
 * Polling lets a single loop notice the end, announce a long wait and stop at the limit.
 */
#include "app/cli/wineserver_wait.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "app/cli/trace_command.h"

namespace torumek {

WineserverWait waitForWineserver(const std::string& prefix, std::chrono::seconds limit,
                                 const std::function<void()>& announce) {
    const std::optional<std::string> program = findCommand("wineserver");
    if (!program) return WineserverWait::NoProgram;
    const pid_t pid = ::fork();
    if (pid < 0) return WineserverWait::TimedOut;
    if (pid == 0) {
        ::setenv("WINEPREFIX", prefix.c_str(), 1);
        // Keeps the helper from reading input meant for the command and from writing to the stdout
        // that carries the report.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
        }
        ::execl(program->c_str(), program->c_str(), "-w", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto start = std::chrono::steady_clock::now();
    bool announced = false;
    while (true) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WineserverWait::Ended;
        const auto waited = std::chrono::steady_clock::now() - start;
        if (!announced && waited > std::chrono::milliseconds(500)) {
            announced = true;
            announce();
        }
        // Kills only the waiting helper, not the wineserver itself; the blocking waitpid then
        // reaps it so that no zombie stays.
        if (waited > limit) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return WineserverWait::TimedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace torumek
