// Any bytes as two Wine registry files (split at the first NUL): comparing a
// file with itself reports nothing, and the current file read line by line
// gives the same report as read whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "registry/registry_compare.h"

using namespace torumek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    const std::string_view base = input.substr(0, cut);
    const std::string_view current = cut == std::string_view::npos ? base : input.substr(cut + 1);

    RegistryReport same;
    compareRegistry(current, current, "HKEY_LOCAL_MACHINE", same);
    if (!same.empty()) std::abort();

    RegistryReport whole;
    compareRegistry(base, current, "HKEY_LOCAL_MACHINE", whole);
    size_t pos = 0;
    auto next = [&](std::string& line) {
        if (pos >= current.size()) return false;
        size_t end = current.find('\n', pos);
        if (end == std::string_view::npos) end = current.size();
        line.assign(current.substr(pos, end - pos));
        pos = end + 1;
        return true;
    };
    RegistryReport byLines;
    compareRegistry(base, next, "HKEY_LOCAL_MACHINE", byLines);
    if (byLines.addedOrUpdated != whole.addedOrUpdated || byLines.deleted != whole.deleted) std::abort();
    return 0;
}
