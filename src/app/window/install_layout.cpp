#include "app/window/install_layout.h"

#include <filesystem>

namespace torumek {

std::vector<std::string> manualCandidates(const std::string& programPath) {
    const std::filesystem::path dir = std::filesystem::path(programPath).parent_path();
    const std::filesystem::path manual = std::filesystem::path("share") / "doc" / "torumek" / "index.html";
    return {(dir / manual).string(), (dir.parent_path().parent_path() / manual).string()};
}

std::vector<std::string> commandLineCandidates(const std::string& programPath) {
    const std::filesystem::path dir = std::filesystem::path(programPath).parent_path();
    return {(dir / "torumek").string(), (dir.parent_path().parent_path() / "bin" / "torumek").string()};
}

namespace {

std::optional<std::string> firstFileFor(std::vector<std::string> (*candidates)(const std::string&)) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    for (const std::string& candidate : candidates(self.string()))
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> installedManual() { return firstFileFor(manualCandidates); }

std::optional<std::string> installedCommandLine() { return firstFileFor(commandLineCandidates); }

}  // namespace torumek
