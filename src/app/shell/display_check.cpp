/*
 * Judges from the environment alone whether a display can be expected: one non-empty variable of
 * the three is enough, and an empty one counts as unset.
 */
#include "app/shell/display_check.h"

#include <cstdlib>

namespace torumek {

namespace {
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}
}  // namespace

std::optional<std::string> noDisplayMessage() {
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM")) return std::nullopt;
    return "torumek: no display: neither DISPLAY nor WAYLAND_DISPLAY is set (--check and --startup need none)";
}

}  // namespace torumek
