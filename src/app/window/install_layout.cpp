/*
 * Finds the manual from the running executable's own location, so the installation prefix need not
 * be known.
 */
#include "app/window/install_layout.h"

#include <filesystem>

namespace torumek {

std::vector<std::string> manualCandidates(const std::string& programPath) {
    const std::filesystem::path dir = std::filesystem::path(programPath).parent_path();
    const std::filesystem::path manual = std::filesystem::path("share") / "doc" / "torumek" / "index.html";
    // For /usr/libexec/torumek/prog the second candidate is /usr/share/doc/torumek/index.html.
    return {(dir / manual).string(), (dir.parent_path().parent_path() / manual).string()};
}

std::optional<std::string> installedManual() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    // The build tree's copy wins; passing ec makes a failed check skip the candidate instead of
    // throwing.
    for (const std::string& candidate : manualCandidates(self.string()))
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    return std::nullopt;
}

}  // namespace torumek
