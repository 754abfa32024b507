/*
 * Makes a throwaway directory on the host and maps it as the drive handed to the tested code.
 * Targets fill the store through host paths, and that code reads it through fs_.
 */
#include "fuzz_drive.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/drive_table.h"

namespace torumek::fuzz {

namespace fs = std::filesystem;

namespace {
std::string makeRoot() {
    std::string templ = (fs::temp_directory_path() / "torumek-fuzz-XXXXXX").string();
    // mkdtemp writes the real name over the X's, so templ is the directory's path from here on.
    if (!::mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    fs::create_directories(fs::path(templ) / "WINDOWS" / "TORUMEK");
    return templ;
}
}  // namespace

// Members are built in declaration order: root_ before fs_ maps it, platform_ last because it
// takes *fs_.
FuzzDrive::FuzzDrive()
    : root_(makeRoot()),
      fs_(std::make_unique<HostFileSystem>(driveTableForRoot(root_))),
      platform_{*fs_, clock_, programs_} {}

FuzzDrive::~FuzzDrive() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void FuzzDrive::writeStore(const std::string& name, const std::string& bytes) const {
    std::ofstream out(fs::path(root_) / "WINDOWS" / "TORUMEK" / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

void FuzzDrive::removeStore(const std::string& name) const {
    std::error_code ec;
    fs::remove(fs::path(root_) / "WINDOWS" / "TORUMEK" / name, ec);
}

FuzzDrive& drive() {
    static FuzzDrive d;
    return d;
}

}  // namespace torumek::fuzz
