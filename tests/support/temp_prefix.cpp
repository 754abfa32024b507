/*
 * Lays out a minimal Wine prefix in a temporary directory and opens it as a drive on request. The
 * constructor only writes files; open() creates the file system and the Platform, so fs() and
 * platform() must not be used before it. Tests add their own files between the two steps.
 */
#include "support/temp_prefix.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace torumek::fixtures {

TempPrefix::TempPrefix() : prefix_(makeTempDir("torumek-prefix")), clock_(LocalDate{2026, 12, 20}) {
    // The four backslashes in the source put two into the file, as registry files escape them.
    write("system.reg", wineRegistry("REGISTRY\\\\Machine",
                                     "[Software\\\\Wine] 1797740845\n#time=1dd9040cf29fa70\n\"Version\"=\"8.0\"\n"));
    write("user.reg", wineRegistry("REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000",
                                   "[Control Panel\\\\Desktop] 1797740845\n\"Wallpaper\"=\"\"\n"));
    write("userdef.reg",
          wineRegistry("REGISTRY\\\\User\\\\.Default", "[Environment] 1797740845\n\"TEMP\"=\"C:\\\\temp\"\n"));
    write("drive_c/windows/win.ini", "[windows]\r\n");
    write("drive_c/windows/system.ini", "[boot]\r\n");
    write("drive_c/windows/system32/kernel32.dll", "MZ");
    mkdir("drive_c/windows/torumek");
}

TempPrefix::~TempPrefix() {
    std::error_code ec;
    fs::remove_all(prefix_, ec);
}

bool TempPrefix::exists(const std::string& rel) const { return fs::exists(host(rel)); }

void TempPrefix::mkdir(const std::string& rel) const { fs::create_directories(host(rel)); }

void TempPrefix::setMtime(const std::string& rel, std::time_t t) const {
    timespec times[2] = {{t, 0}, {t, 0}};
    if (::utimensat(AT_FDCWD, host(rel).c_str(), times, 0) != 0) throw std::runtime_error("utimensat " + rel);
}

void TempPrefix::open(const std::string& root) {
    // The old Platform was built on the old file system, so it goes first. Reopening also
    // invalidates references taken earlier from fs() and platform().
    platform_.reset();
    fs_ = std::make_unique<HostFileSystem>(driveTableForRoot(root));
    platform_ = std::make_unique<Platform>(Platform{*fs_, clock_, programs_});
}

std::string wineRegistry(const std::string& relativeTo, const std::string& body) {
    // The body follows a blank line and must bring its own line ends.
    return "WINE REGISTRY Version 2\n;; All keys relative to " + relativeTo + "\n\n#arch=win64\n\n" + body;
}

}  // namespace torumek::fixtures
