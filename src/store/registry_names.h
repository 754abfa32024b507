#pragma once
#include <array>
#include <optional>

#include "platform/bytes.h"
#include "platform/file_system.h"

namespace torumek {

// The three registry files of a Wine prefix and what the store keeps of
// each. Every name fits 8.3.
struct RegistryFile {
    const char* liveName;        // in the prefix folder: "system.reg"
    const char* hive;            // what its key paths are relative to
    const char* storeCopy;       // the version seen at the last start: "SYSTEM.REG"
    const char* datedExtension;  // dated copy at start-up: stamp + ".RGS"
    const char* basePrefix;      // comparison base of the change check: "RS" + stamp + ".REG"
};

inline constexpr std::array<RegistryFile, 3> kRegistryFiles{{
    {"system.reg", "HKEY_LOCAL_MACHINE", "SYSTEM.REG", ".RGS", "RS"},
    {"user.reg", "HKEY_CURRENT_USER", "USER.REG", ".RGU", "RU"},
    {"userdef.reg", "HKEY_USERS\\\\.Default", "USERDEF.REG", ".RGD", "RD"},
}};

// DOS path of the live registry file in the prefix folder; nullopt when the
// current drive is no Wine prefix's drive_c.
std::optional<Bytes> liveRegistryPath(const FileSystem& fs, const RegistryFile& file);

// stamp + ".RGS" and the like.
Bytes registryDatedCopyName(const RegistryFile& file, const Bytes& stamp);

// "RS" + stamp + ".REG" and the like; and the wildcard that lists them all.
Bytes registryBaseName(const RegistryFile& file, const Bytes& stamp);
Bytes registryBasePattern(const RegistryFile& file);

// "R" + stamp + ".CHK": the check file of the registry comparison, and the
// wildcard that lists those check files.
Bytes registryCheckFileName(const Bytes& stamp);
inline constexpr const char* kRegistryCheckPattern = "R*.CHK";

// "U" + stamp + ".REG": written with each registry check file, the file
// that regedit imports to put the base back.
Bytes registryUndoFileName(const Bytes& stamp);

// The copy of a live registry file that one check compares and then makes
// its base: "RSNEW.TMP" and the like. No list shows it.
Bytes registryWorkCopyName(const RegistryFile& file);

// The user's list of registry changes the check leaves out.
inline constexpr const char* kRegistryIgnoreFile = "REGSKIP.TXT";

}  // namespace torumek
