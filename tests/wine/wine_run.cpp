/*
 * Runs host commands for the Wine tests and builds on that one runner: a booted prefix, MSI
 * packages and their removal all go through run(), which forks, captures the output in a temp file
 * and enforces a time limit. bootPrefix() comes first and its directory is later handed to
 * removePrefix(). buildMsi() must have made a package before addIniFileTable() can extend it. The
 * two package steps report failure as non-empty text, whereas a boot separates a reason to skip
 * from a real failure.
 */
#include "wine/wine_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "support/temp_drive.h"

namespace fs = std::filesystem;

namespace torumek::fixtures {

std::string todaysStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 (124, 2, 5) gives "240305".
    char buf[48];
    (void)std::snprintf(buf, sizeof buf, "%02d%02d%02d", local.tm_year % 100, local.tm_mon + 1, local.tm_mday);
    return buf;
}

std::optional<std::string> onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    std::string rest = path;
    size_t start = 0;
    // With "/bin:/usr/bin" the first pass tests "/bin" and moves start to 5; the second finds no
    // colon, takes the rest and stops.
    while (start <= rest.size()) {
        const size_t colon = rest.find(':', start);
        const std::string dir = rest.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return std::nullopt;
}

Outcome run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, const std::string& cwd,
            int seconds) {
    // Named before the fork so that parent and child agree on the path. The name depends only on
    // the process id, so calls within one process must not overlap.
    const std::string out = (fs::temp_directory_path() / ("torumek-wine-out-" + std::to_string(::getpid()))).string();
    const pid_t pid = ::fork();
    // The child leads its own process group, which lets the timeout kill whatever it started as
    // well. Its failures leave through _exit, so the parent's exit handlers and buffered streams
    // are not run twice: 126 for a bad cwd, 127 when the program cannot be executed.
    if (pid == 0) {
        ::setpgid(0, 0);
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        // These pointers borrow the strings of argv, and execvp needs the null at the end.
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    Outcome o;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    // Polls without blocking, since a plain wait could not notice the deadline.
    while (true) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The status stays -1 here, and what the command printed before the kill is kept.
            o.output = readHostFile(out) + "\n(killed after " + std::to_string(seconds) + " s)";
            fs::remove(out);
            return o;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.output = readHostFile(out);
    fs::remove(out);
    return o;
}

std::map<std::string, std::string> wineEnvFor(const std::string& prefix) {
    // run() can set variables but not unset them, so empty values override an inherited display.
    return {{"WINEPREFIX", prefix}, {"WINEDEBUG", "-all"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
}

BootedPrefix bootPrefix(const std::vector<std::string>& tools, const std::string& tempName,
                        const std::string& installedBy, const std::string& skipped) {
    BootedPrefix booted;
    // Checked before the folder is made, so a skip leaves dir empty and removePrefix() has nothing
    // to do.
    for (const std::string& tool : tools)
        if (!onPath(tool)) {
            booted.skipReason = tool + " is not installed (" + installedBy + "): " + skipped;
            return booted;
        }
    // mkdtemp replaces the X characters in place, hence a writable, terminated copy.
    std::vector<char> templ(tempName.begin(), tempName.end());
    templ.push_back('\0');
    if (!::mkdtemp(templ.data())) {
        booted.skipReason = "no temp directory";
        return booted;
    }
    booted.dir = templ.data();
    booted.prefix = booted.dir + "/prefix";
    const Outcome boot = run({"wineboot", "-i"}, wineEnvFor(booted.prefix));
    // Waits for the wineserver to end, because it holds the registry in memory and system.reg is
    // only sure to be on disk after that.
    run({"wineserver", "-w"}, wineEnvFor(booted.prefix));
    if (!fs::exists(booted.prefix + "/system.reg") || !fs::is_directory(booted.prefix + "/drive_c/windows")) {
        booted.failure = "wineboot made no prefix: " + boot.output;
        return booted;
    }
    fs::create_directories(booted.prefix + "/drive_c/windows/torumek");
    return booted;
}

void removePrefix(const std::string& dir) {
    // An empty dir means no folder was made; without this the prefix path would become "/prefix".
    if (dir.empty()) return;
    // The server goes first, so Wine processes do not keep writing into the tree being deleted.
    if (onPath("wineserver")) run({"wineserver", "-k"}, wineEnvFor(dir + "/prefix"), "/", 60);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

std::string buildMsi(const std::string& dir, const std::string& name, const std::string& wxs,
                     const std::map<std::string, std::string>& files) {
    writeHostFile(dir + "/" + name + ".wxs", wxs);
    for (const auto& [file, contents] : files) writeHostFile(dir + "/" + file, contents);
    // Names are relative because wixl runs inside dir. The "wixl: " prefix keeps the error
    // non-empty even when the tool prints nothing.
    const Outcome built = run({"wixl", "-a", "x64", "-o", name + ".msi", name + ".wxs"}, {}, dir);
    if (built.status != 0 || !fs::exists(dir + "/" + name + ".msi")) return "wixl: " + built.output;
    return "";
}

std::string addIniFileTable(const std::string& dir, const std::string& name, const std::string& rows) {
    const std::string msi = name + ".msi";
    const Outcome sequence = run({"msiinfo", "export", msi, "InstallExecuteSequence"}, {}, dir);
    if (sequence.status != 0) return "msiinfo: " + sequence.output;
    // Exported rows are action, condition and sequence number. The empty middle field makes both
    // actions unconditional, and 3400 before 5100 removes old values before new ones are written.
    writeHostFile(dir + "/seq.idt", sequence.output + "RemoveIniValues\t\t3400\r\nWriteIniValues\t\t5100\r\n");
    // An IDT file starts with three lines: column names, column types, then the table name with
    // its key. Each of the rows must therefore supply eight fields in this order.
    writeHostFile(dir + "/IniFile.idt",
                  "IniFile\tFileName\tDirProperty\tSection\tKey\tValue\tAction\tComponent_\r\n"
                  "s72\ts255\tS72\tl96\tl128\tl255\ti2\ts72\r\nIniFile\tIniFile\r\n" +
                      rows);
    for (const char* table : {"seq.idt", "IniFile.idt"}) {
        const Outcome added = run({"msibuild", msi, "-i", table}, {}, dir);
        if (added.status != 0) return std::string("msibuild ") + table + ": " + added.output;
    }
    return "";
}

}  // namespace torumek::fixtures
