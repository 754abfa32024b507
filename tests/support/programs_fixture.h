#pragma once
// A drive with stand-ins for wine and xdg-open, for tests that start real
// processes through HostPrograms.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/host_file_system.h"
#include "platform/host_programs.h"
#include "support/temp_dir.h"
#include "support/temp_drive.h"

namespace torumek::fixtures {

inline std::vector<std::string> splitNul(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\0') {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// The tag a stand-in gives its files: its second argument with everything
// but letters and digits turned into "_".
inline std::string tagOf(const std::string& argument) {
    std::string t = argument;
    for (char& c : t)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return t;
}

// A temp dir with a drive inside it (a Wine prefix when asked), stand-ins
// for wine and xdg-open in bin/, and log/ where they report. The wine
// stand-in records its start, argv and WINEPREFIX, then runs until the test
// creates log/release.<tag>.
class ProgramsFixture {
public:
    explicit ProgramsFixture(bool winePrefix) : dir_(makeTempDir("torumek-programs")) {
        prefix_ = dir_ / "prefix";
        root_ = winePrefix ? prefix_ / "drive_c" : dir_ / "plain";
        std::filesystem::create_directories(root_ / "WINDOWS" / "SYSTEM");
        std::filesystem::create_directories(root_ / "WINDOWS" / "TORUMEK");
        if (winePrefix) writeHostFile(prefix_ / "system.reg", "WINE REGISTRY Version 2\n");
        std::filesystem::create_directories(log());
        writeScript("wine",
                    "tag=$(printf '%s' \"$2\" | tr -c 'A-Za-z0-9' '_')\n"
                    "echo \"$tag\" >> \"$log/starts\"\n"
                    "printf '%s\\0' \"$@\" > \"$log/args.$tag\"\n"
                    "printf '%s' \"$WINEPREFIX\" > \"$log/prefix.$tag\"\n"
                    "ls /proc/$$/fd > \"$log/fds.$tag\"\n"
                    // Gives up when the fixture is gone or after a minute, so a
                    // failed test leaves no process behind.
                    "n=0\n"
                    "while [ ! -e \"$log/release.$tag\" ] && [ -d \"$log\" ] && [ $n -lt 3000 ]; do\n"
                    "  sleep 0.02; n=$((n + 1))\n"
                    "done\n"
                    "[ -e \"$log/release.$tag\" ] && : > \"$log/done.$tag\"\n");
        writeScript("xdg-open", "printf '%s\\0' \"$@\" >> \"$log/opened\"\necho $$ >> \"$log/opener-pids\"\n");
        fsys_ = std::make_unique<HostFileSystem>(driveTableForRoot(root_.string()));
    }
    ~ProgramsFixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Only the names in `onPath` are found.
    HostPrograms programs(const std::set<std::string>& onPath) {
        const std::filesystem::path bin = dir_ / "bin";
        return HostPrograms(*fsys_, driveTableForRoot(root_.string()),
                            [bin, onPath](const std::string& name) -> std::optional<std::string> {
                                if (!onPath.count(name)) return std::nullopt;
                                return (bin / name).string();
                            });
    }

    std::filesystem::path log() const { return dir_ / "log"; }
    const std::filesystem::path& dir() const { return dir_; }
    const std::filesystem::path& prefix() const { return prefix_; }
    const std::filesystem::path& root() const { return root_; }
    HostFileSystem& fsys() { return *fsys_; }
    void release(const std::string& argument) const { writeHostFile(log() / ("release." + tagOf(argument)), ""); }
    std::vector<std::string> argsOf(const std::string& argument) const {
        return splitNul(readHostFile(log() / ("args." + tagOf(argument))));
    }
    bool done(const std::string& argument) const {
        return std::filesystem::exists(log() / ("done." + tagOf(argument)));
    }
    // The descriptors the stand-in had open, as /proc lists them.
    std::string descriptorsOf(const std::string& argument) const {
        return readHostFile(log() / ("fds." + tagOf(argument)));
    }
    std::string winePrefixOf(const std::string& argument) const {
        return readHostFile(log() / ("prefix." + tagOf(argument)));
    }
    // A Windows program file below the drive's root, with the header Wine
    // looks for (MZ, then PE at the offset the MZ header gives).
    void writeProgram(const std::string& rel) const { writeHostFile(root_ / rel, windowsProgramBytes()); }
    static std::string windowsProgramBytes() {
        std::string bytes(0x40, '\0');
        bytes[0] = 'M';
        bytes[1] = 'Z';
        bytes[0x3C] = 0x40;
        return bytes + std::string("PE\0\0", 4) + std::string(20, '\0');
    }
    // How many times the wine stand-in was started, whatever it was given.
    int starts() const {
        const std::string s = readHostFile(log() / "starts");
        return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
    }

private:
    void writeScript(const std::string& name, const std::string& body) {
        const std::filesystem::path p = dir_ / "bin" / name;
        writeHostFile(p, "#!/bin/sh\nexec </dev/null >/dev/null 2>&1\nlog='" + log().string() + "'\n" + body);
        std::filesystem::permissions(p, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                            std::filesystem::perms::group_exec);
    }

    std::filesystem::path dir_, prefix_, root_;
    std::unique_ptr<HostFileSystem> fsys_;
};

}  // namespace torumek::fixtures
