/*
 * Looks a program name up in a PATH-like list and returns the first candidate that is an
 * executable regular file.
 */
#include "platform/path_search.h"

#include <sys/stat.h>
#include <unistd.h>

namespace torumek {

bool isExecutableFile(const std::string& hostPath) {
    struct stat st {};
    // The type is checked too, because access() with X_OK also succeeds on folders that may be
    // searched.
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(hostPath.c_str(), X_OK) == 0;
}

std::optional<std::string> searchPathFor(const std::string& name, std::string_view searchPath) {
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    while (true) {
        const size_t colon = searchPath.find(':');
        // For the last entry `colon` is npos, and substr() then takes all that is left.
        const std::string_view dir = searchPath.substr(0, colon);
        if (!dir.empty()) {
            std::string candidate(dir);
            candidate += '/';
            candidate += name;
            if (isExecutableFile(candidate)) return candidate;
        }
        if (colon == std::string_view::npos) return std::nullopt;
        searchPath.remove_prefix(colon + 1);
    }
}

}  // namespace torumek
