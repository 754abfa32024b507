/*
 * Finds the files that go with the window program by their place relative to its executable. The
 * candidate functions only join paths and touch no disk, with the build tree's place first and the
 * installed one second. The lookup functions feed them the running program's own path and return
 * the first candidate of the right kind.
 */
#include "app/window/install_layout.h"

#include <filesystem>

namespace torumek {

std::vector<std::string> manualCandidates(const std::string& programPath) {
    // For /usr/libexec/torumek/prog, dir is /usr/libexec/torumek, and two parents up is /usr,
    // giving /usr/share/doc/torumek/index.html as the second candidate.
    const std::filesystem::path dir = std::filesystem::path(programPath).parent_path();
    const std::filesystem::path manual = std::filesystem::path("share") / "doc" / "torumek" / "index.html";
    return {(dir / manual).string(), (dir.parent_path().parent_path() / manual).string()};
}

std::vector<std::string> commandLineCandidates(const std::string& programPath) {
    const std::filesystem::path dir = std::filesystem::path(programPath).parent_path();
    return {(dir / "torumek").string(), (dir.parent_path().parent_path() / "bin" / "torumek").string()};
}

std::vector<std::string> localeCandidates(const std::string& programPath) {
    const std::filesystem::path dir = std::filesystem::path(programPath).parent_path();
    return {(dir / "locale").string(), (dir.parent_path().parent_path() / "share" / "locale").string()};
}

namespace {

// The first candidate for the running program that `exists` holds for.
template <typename Candidates, typename Exists>
std::optional<std::string> firstForThisProgram(Candidates candidates, Exists exists) {
    std::error_code ec;
    // The link names the executable itself, so neither the working directory nor argv[0] matters.
    // With ec given, a failure does not throw; the caller gets nullopt, the same as when no
    // candidate fits.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    for (const std::string& candidate : candidates(self.string()))
        if (exists(candidate, ec)) return candidate;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> installedManual() {
    return firstForThisProgram(manualCandidates, [](const std::string& p, std::error_code& ec) {
        return std::filesystem::is_regular_file(p, ec);
    });
}

std::optional<std::string> installedCommandLine() {
    return firstForThisProgram(commandLineCandidates, [](const std::string& p, std::error_code& ec) {
        return std::filesystem::is_regular_file(p, ec);
    });
}

std::optional<std::string> installedLocaleDirectory() {
    // A plain file named locale is passed over, since only a directory counts.
    return firstForThisProgram(localeCandidates, [](const std::string& p, std::error_code& ec) {
        return std::filesystem::is_directory(p, ec);
    });
}

}  // namespace torumek
