/*
 * Builds a throwaway drive in a temporary directory and gives tests host-side access to its files,
 * beside a program launcher that only records. The constructor wires file system, clock and
 * launcher into one Platform, and the path methods go through host(), so they bypass the file
 * system under test. The destructor removes the tree.
 */
#include "support/temp_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace torumek::fixtures {

std::optional<ProcessHandle> RecordingPrograms::start(const CommandLine& command, int windowStyle) {
    // Recorded before the refusal, so attempted can be longer than started, while started and
    // styles stay in step index by index.
    attempted.push_back(command);
    if (failStarts) return std::nullopt;
    started.push_back(command);
    styles.push_back(windowStyle);
    // Handles number the successful starts from 1.
    return ProcessHandle{static_cast<int>(started.size()), {}};
}

// Members are initialised in declaration order, so platform_, declared last, is given objects that
// already exist.
TempDrive::TempDrive()
    : root_(makeTempDir("torumek-test")),
      fs_(std::make_unique<HostFileSystem>(driveTableForRoot(root_))),
      clock_(LocalDate{2026, 12, 20}),
      platform_{*fs_, clock_, programs_} {
    fs::create_directories(root_ + "/WINDOWS/SYSTEM");
    fs::create_directories(root_ + "/WINDOWS/TORUMEK");
}

TempDrive::~TempDrive() {
    std::error_code ec;
    // Read-only files and directories must not keep the tree alive.
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        ::chmod(it->path().c_str(), it->is_directory() ? 0755 : 0644);
    fs::remove_all(root_, ec);
}

std::string readHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A missing file and an empty one both give ""; use exists() to tell them apart.
    s << in.rdbuf();
    return s.str();
}

void writeHostFile(const std::string& path, const std::string& bytes) {
    fs::path p = path;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

void TempDrive::write(const std::string& rel, const std::string& bytes) const { writeHostFile(host(rel), bytes); }

std::string TempDrive::read(const std::string& rel) const { return readHostFile(host(rel)); }

bool TempDrive::exists(const std::string& rel) const { return fs::exists(host(rel)); }

void TempDrive::remove(const std::string& rel) const {
    std::error_code ec;
    fs::remove_all(host(rel), ec);
}

void TempDrive::mkdir(const std::string& rel) const { fs::create_directories(host(rel)); }

void TempDrive::setMtime(const std::string& rel, std::time_t t) const {
    // Sets access and modification time alike, to whole seconds.
    timespec times[2] = {{t, 0}, {t, 0}};
    if (::utimensat(AT_FDCWD, host(rel).c_str(), times, 0) != 0) throw std::runtime_error("utimensat " + rel);
}

std::time_t TempDrive::mtime(const std::string& rel) const {
    struct stat st {};
    // A missing file gives 0, the same as a file dated at the epoch.
    if (::stat(host(rel).c_str(), &st) != 0) return 0;
    return st.st_mtime;
}

void TempDrive::setReadOnly(const std::string& rel, bool readOnly) const {
    ::chmod(host(rel).c_str(), readOnly ? 0444 : 0644);
}

// An empty list gives "", and crlf({"a", ""}) gives "a\r\n\r\n".
std::string crlf(std::initializer_list<std::string> lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

}  // namespace torumek::fixtures
