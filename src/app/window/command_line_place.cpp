/*
 * Builds two candidate paths from the running program's own path and picks the first that is a
 * regular file.
 */
#include "app/window/command_line_place.h"

#include <filesystem>

namespace torumek {

std::vector<std::string> commandLineCandidates(const std::string& programPath) {
    // For /usr/libexec/torumek/window this gives /usr/libexec/torumek/torumek, then
    // /usr/bin/torumek.
    const std::filesystem::path dir = std::filesystem::path(programPath).parent_path();
    return {(dir / "torumek").string(), (dir.parent_path().parent_path() / "bin" / "torumek").string()};
}

std::optional<std::string> installedCommandLine() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    // With ec passed, a candidate that cannot be examined counts as absent instead of throwing.
    for (const std::string& candidate : commandLineCandidates(self.string()))
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    return std::nullopt;
}

}  // namespace torumek
