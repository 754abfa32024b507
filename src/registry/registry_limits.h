#pragma once
#include <cstdint>
#include <string>

namespace torumek {

// Far beyond any registry Wine writes; keeps a stray huge file from taking
// all memory. The check ends on a live file over it (status 3) and replaces
// a base over it by today's copy; the trace compares no such file.
inline constexpr std::uint64_t kMaxRegistryBytes = std::uint64_t{1} << 30;

// The limit as the failure lines name it: "1024 MB".
inline std::string registrySizeLimitText() { return std::to_string(kMaxRegistryBytes >> 20) + " MB"; }

}  // namespace torumek
