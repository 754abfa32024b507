#include "platform/host_programs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

#include "platform/cp932.h"
#include "platform/cp932_text.h"
#include "platform/dos_path.h"
#include "platform/login_environment.h"
#include "platform/path_search.h"

extern char** environ;

namespace torumek {

namespace {

// The program file a command line names, as the usage count knows it: the
// last component of its path, upper-cased, ".EXE" when it has no extension.
// "REGEDIT.EXE" and "C:\WINDOWS\regedit.exe" are copies of one program.
Bytes lastComponentOf(const Bytes& program) {
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < program.size(); pos += cp932CharacterLength(program, pos))
        if (program[pos] == '\\' || program[pos] == '/' || program[pos] == ':') start = pos + 1;
    return program.substr(start);
}

Bytes programFileOf(const Bytes& program) {
    Bytes file = upperAscii(lastComponentOf(program));
    if (!containsText(file, ".")) file += ".EXE";
    return file;
}

bool isRegularFile(const std::string& hostPath) {
    struct stat st {};
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Notepad, Write and the help viewer only show a document; on the host the
// desktop's opener does that.
bool isDocumentTool(const Bytes& program) {
    std::string name = lowerAscii(program);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
    return name == "notepad" || name == "write" || name == "winhelp";
}

std::vector<char*> pointersOf(std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Whether Wine can start the program file at `hostPath`: a regular file
// that can be read and, for a Windows program, one with the header of a
// 32/64-bit (PE) or 16-bit (NE) Windows executable. Wine reports a file
// that is none of these only on its own standard error, after the start
// has been counted as a success: this decides it before.
bool wineCanStart(const std::string& hostPath, const Bytes& programFile) {
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool windowsProgram = programFile.size() > 4 && programFile.compare(programFile.size() - 4, 4, ".EXE") == 0;
    if (ok && windowsProgram) {
        unsigned char dos[64] = {};
        ok = ::pread(fd, dos, sizeof dos, 0) == static_cast<ssize_t>(sizeof dos) && dos[0] == 'M' && dos[1] == 'Z';
        if (ok) {
            const std::uint32_t at = static_cast<std::uint32_t>(dos[60]) | static_cast<std::uint32_t>(dos[61]) << 8 |
                                     static_cast<std::uint32_t>(dos[62]) << 16 |
                                     static_cast<std::uint32_t>(dos[63]) << 24;
            unsigned char sig[4] = {};
            ok = ::pread(fd, sig, sizeof sig, static_cast<off_t>(at)) == static_cast<ssize_t>(sizeof sig) &&
                 ((sig[0] == 'P' && sig[1] == 'E' && sig[2] == 0 && sig[3] == 0) || (sig[0] == 'N' && sig[1] == 'E'));
        }
    } else if (ok) {
        char one = 0;
        ok = ::pread(fd, &one, 1, 0) >= 0;
    }
    ::close(fd);
    return ok;
}

int openPidfd(pid_t pid) {
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    return fd < 0 ? -1 : static_cast<int>(fd);
}

// The kernel's waitid() id type for a pidfd, which the C library may not name.
constexpr auto kWaitForPidfd = static_cast<idtype_t>(3);

// Waits for the process behind `pidfd` the way waitid() does; a process
// already reaped counts as ended. nullopt where the kernel cannot wait for
// a pidfd (before Linux 5.4).
std::optional<bool> pidfdEnded(int pidfd, int flags) {
    siginfo_t info{};
    int r = -1;
    do r = ::waitid(kWaitForPidfd, static_cast<id_t>(pidfd), &info, WEXITED | flags);
    while (r < 0 && errno == EINTR);
    if (r < 0 && errno == EINVAL) return std::nullopt;
    return r < 0 || info.si_pid != 0;
}

// Reaps the process behind `pidfd` (which it owns) as soon as it ends, so a
// program the window starts and never waits for leaves no defunct child.
// By its pidfd, never its pid: a pid the kernel gave again is another process.
void reapWhenItEnds(int pidfd) {
    try {
        std::thread([pidfd] {
            (void)pidfdEnded(pidfd, 0);
            ::close(pidfd);
        }).detach();
    } catch (const std::system_error&) {
        // No thread: the next reap() takes it.
        ::close(pidfd);
    }
}

// An exit status as a shell tells it: 128 + the signal for a process a
// signal ended.
int statusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    return 128 + WTERMSIG(waitStatus);
}

}  // namespace

// Set once, by the thread that waits for the process or by reap(), before
// `ready` is signalled; read only after `ended` is seen.
struct HostPrograms::KeptEnd {
    std::atomic<bool> ended{false};
    std::optional<int> status;  // none when it could not be learnt
    int ready = -1;             // an eventfd, readable once it ended

    KeptEnd() : ready(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~KeptEnd() {
        if (ready >= 0) ::close(ready);
    }
    KeptEnd(const KeptEnd&) = delete;
    KeptEnd& operator=(const KeptEnd&) = delete;

    void set(std::optional<int> s) {
        status = s;
        ended.store(true, std::memory_order_release);
        const std::uint64_t one = 1;
        (void)!::write(ready, &one, sizeof one);
    }
};

bool HostPrograms::Child::ended() const { return kept && kept->ended.load(std::memory_order_acquire); }

namespace {

// Waits for `pid` (ours, not yet reaped, so its number cannot be given
// again meanwhile), reaps it and keeps how it ended.
bool keepEndWhenItEnds(pid_t pid, const std::shared_ptr<HostPrograms::KeptEnd>& kept) {
    try {
        std::thread([pid, kept] {
            int status = 0;
            pid_t r = -1;
            do r = ::waitpid(pid, &status, 0);
            while (r < 0 && errno == EINTR);
            kept->set(r == pid ? std::optional<int>(statusOf(status)) : std::nullopt);
        }).detach();
        return true;
    } catch (const std::system_error&) {
        // No thread: reap() takes it.
        return false;
    }
}

}  // namespace

std::optional<std::string> findOnPath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    return searchPathFor(name, path);
}

HostPrograms::HostPrograms(FileSystem& fs, DriveTable drives, ProgramLookup lookup)
    : fs_(fs), drives_(std::move(drives)), lookup_(std::move(lookup)) {}

HostPrograms::~HostPrograms() {
    // Programs the user started keep running after we end; only our
    // descriptors go.
    reap();
    for (auto& [id, child] : children_)
        if (child.pidfd >= 0) ::close(child.pidfd);
}

std::optional<std::string> HostPrograms::documentHostPath(const Bytes& argument) {
    if (argument.empty()) return std::nullopt;
    std::vector<Bytes> candidates;
    if (argument.find(':') != Bytes::npos || argument.find('\\') != Bytes::npos) {
        candidates.push_back(argument);
    } else {
        // A bare name, as the help file is given: the current directory,
        // then the Windows directory, as the viewer would look.
        Bytes current = fs_.currentDirectory();
        if (!current.empty()) {
            if (current.back() != '\\') current += '\\';
            candidates.push_back(current + argument);
            candidates.push_back(current.substr(0, 1) + ":\\WINDOWS\\" + argument);
        }
    }
    for (const Bytes& dosPath : candidates) {
        const std::optional<HostPath> host = fs_.hostPath(dosPath);
        if (host && isRegularFile(host->str())) return host->str();
    }
    return std::nullopt;
}

Bytes HostPrograms::asWineNamesIt(const Bytes& text) {
    const std::optional<DosPath> parsed = parseDosPath(text);
    if (!parsed || !drives_.systemDirectories.count(parsed->drive) || parsed->components.size() < 2 ||
        upperAscii(parsed->components[0]) != "WINDOWS" || upperAscii(parsed->components[1]) != "SYSTEM")
        return text;
    const auto root = drives_.roots.find(parsed->drive);
    const std::optional<HostPath> host = fs_.hostPath(text);
    if (root == drives_.roots.end() || !host ||
        host->str().compare(0, root->second.str().size() + 1, root->second.str() + "/") != 0)
        return text;
    // Wine's C: is the same folder, so the host path below it names the file
    // for Wine too, with the prefix's own system directory in it.
    Bytes dos = Bytes(1, parsed->drive) + ":\\" + hostNameToCp932(host->str().substr(root->second.str().size() + 1));
    for (char& c : dos)
        if (c == '/') c = '\\';
    return dos;
}

bool HostPrograms::wineStartable(const Bytes& program) {
    // A bare name is found by Wine's own search, among its built-in programs.
    if (!parseDosPath(program)) return true;
    std::optional<HostPath> host = fs_.hostPath(program);
    // Wine, as DOS, takes "C:\WINDOWS\REGEDIT" for REGEDIT.EXE.
    const bool noExtension = !containsText(lastComponentOf(program), ".");
    if (noExtension && (!host || ::access(host->c_str(), F_OK) != 0)) host = fs_.hostPath(program + ".EXE");
    return host && wineCanStart(host->str(), programFileOf(program));
}

std::optional<HostPrograms::HostCommand> HostPrograms::hostCommandFor(const CommandLine& command) {
    if (command.program.empty()) return std::nullopt;
    const auto root = drives_.roots.find(drives_.currentDrive);
    std::optional<std::string> prefix;
    if (root != drives_.roots.end()) prefix = winePrefixOfRoot(root->second.str());
    if (prefix) {
        if (std::optional<std::string> wine = lookup_("wine")) {
            // Wine's viewer would only say the file is missing; without the
            // file the start fails, so the caller can offer the manual.
            if (programFileOf(command.program) == "WINHELP.EXE" && !documentHostPath(command.argument))
                return std::nullopt;
            if (!wineStartable(command.program)) return std::nullopt;
            HostCommand c{*wine, {"wine", cp932ToHostName(asWineNamesIt(command.program))}, prefix};
            if (!command.argument.empty()) c.argv.push_back(cp932ToHostName(asWineNamesIt(command.argument)));
            return c;
        }
    }
    if (!isDocumentTool(command.program)) return std::nullopt;
    std::optional<std::string> opener = lookup_("xdg-open");
    if (!opener) return std::nullopt;
    std::optional<std::string> document = documentHostPath(command.argument);
    if (!document) return std::nullopt;
    return HostCommand{*opener, {"xdg-open", *document}, std::nullopt};
}

std::optional<ProcessHandle> HostPrograms::start(const CommandLine& command, int windowStyle) {
    // The desktop places and activates the windows of host programs itself.
    (void)windowStyle;
    reap();
    std::optional<HostCommand> host = hostCommandFor(command);
    if (!host) return std::nullopt;
    return spawn(std::move(*host), programFileOf(command.program));
}

std::optional<ProcessHandle> HostPrograms::openManual() {
    reap();
    if (manual_.empty() || !isRegularFile(manual_)) return std::nullopt;
    std::optional<std::string> opener = lookup_("xdg-open");
    if (!opener) return std::nullopt;
    // The opener's status says whether anything could show the manual.
    return spawn(HostCommand{*opener, {"xdg-open", manual_}, std::nullopt}, "xdg-open", true);
}

int HostPrograms::endDescriptor(ProcessHandle handle) {
    const auto child = children_.find(handle.id);
    return child == children_.end() || !child->second.kept ? -1 : child->second.kept->ready;
}

std::optional<int> HostPrograms::endStatus(ProcessHandle handle) {
    reap();
    const auto child = children_.find(handle.id);
    if (child == children_.end() || !child->second.ended()) return std::nullopt;
    const std::optional<int> status = child->second.kept->status;
    children_.erase(child);
    return status;
}

std::optional<ProcessHandle> HostPrograms::spawn(HostCommand host, std::string module, bool keepEnd) {
    std::vector<char*> argv = pointersOf(host.argv);
    std::vector<std::string> envStrings;
    char** envp = environ;
    std::vector<char*> envPointers;
    if (host.winePrefix) {
        envStrings = environmentWith({{"WINEPREFIX", *host.winePrefix}});
        envPointers = pointersOf(envStrings);
        envp = envPointers.data();
    }

    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return std::nullopt;
    // The child starts with plain signal handling whatever the window
    // toolkit set up for itself.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Nothing we hold open (the store lock, a file the caller left open) reaches the program.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        posix_spawnattr_destroy(&attr);
        return std::nullopt;
    }
    if (posix_spawn_file_actions_addclosefrom_np(&actions, 3) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        return std::nullopt;
    }
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, host.executable.c_str(), &actions, &attr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return std::nullopt;

    const int id = nextId_++;
    Child child{module, pid, -1, nullptr, false};
    if (keepEnd) {
        child.kept = std::make_shared<KeptEnd>();
        if (child.kept->ready < 0) child.kept.reset();
    }
    if (child.kept) {
        child.threadReaps = keepEndWhenItEnds(pid, child.kept);
    } else {
        child.pidfd = openPidfd(pid);
        if (child.pidfd >= 0) {
            if (const int own = ::fcntl(child.pidfd, F_DUPFD_CLOEXEC, 0); own >= 0) reapWhenItEnds(own);
        }
    }
    children_[id] = std::move(child);
    return ProcessHandle{id, std::move(module)};
}

void HostPrograms::reap() {
    for (auto it = children_.begin(); it != children_.end();) {
        Child& child = it->second;
        // A kept end stays until it is asked for; its own thread reaps it.
        if (child.kept) {
            if (!child.threadReaps && !child.ended()) {
                int status = 0;
                pid_t r = -1;
                do r = ::waitpid(child.pid, &status, WNOHANG);
                while (r < 0 && errno == EINTR);
                if (r != 0) child.kept->set(r == child.pid ? std::optional<int>(statusOf(status)) : std::nullopt);
            }
            ++it;
            continue;
        }
        std::optional<bool> ended;
        if (child.pidfd >= 0) ended = pidfdEnded(child.pidfd, WNOHANG);
        if (!ended) {
            int status = 0;
            pid_t r = -1;
            do r = ::waitpid(child.pid, &status, WNOHANG);
            while (r < 0 && errno == EINTR);
            ended = r != 0;
        }
        // ECHILD: already reaped (by its waiting thread, or SIGCHLD ignored), so it has ended.
        if (!*ended) {
            ++it;
            continue;
        }
        if (child.pidfd >= 0) ::close(child.pidfd);
        it = children_.erase(it);
    }
}

std::size_t HostPrograms::runningCount() {
    reap();
    std::size_t running = 0;
    for (const auto& [id, child] : children_)
        if (!child.ended()) ++running;
    return running;
}

int HostPrograms::moduleUsage(ProcessHandle handle) {
    reap();
    int usage = 0;
    for (const auto& [id, child] : children_)
        if (child.module == handle.module && !child.ended()) ++usage;
    return usage;
}

int HostPrograms::exitDescriptor(ProcessHandle handle) {
    reap();
    if (const auto own = children_.find(handle.id); own != children_.end() && own->second.pidfd >= 0)
        return own->second.pidfd;
    for (const auto& [id, child] : children_)
        if (child.pidfd >= 0 && child.module == handle.module) return child.pidfd;
    return -1;
}

}  // namespace torumek
