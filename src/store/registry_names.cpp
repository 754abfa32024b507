/*
 * Builds the file names under which the store keeps registry copies, bases, check files and undo
 * files, from a stamp and the strings of a RegistryFile. Apart from liveRegistryPath(), the
 * functions return bare names without a folder.
 */
#include "store/registry_names.h"

namespace torumek {

std::optional<Bytes> liveRegistryPath(const FileSystem& fs, const RegistryFile& file) {
    const std::optional<char> drive = fs.winePrefixDrive();
    if (!drive) return std::nullopt;
    return Bytes(1, *drive) + ":\\" + file.liveName;
}

Bytes registryDatedCopyName(const RegistryFile& file, const Bytes& stamp) { return stamp + file.datedExtension; }

Bytes registryBaseName(const RegistryFile& file, const Bytes& stamp) { return Bytes(file.basePrefix) + stamp + ".REG"; }

// Six question marks stand for the six digits of a stamp; the work copy ends in .TMP and does not
// match.
Bytes registryBasePattern(const RegistryFile& file) { return Bytes(file.basePrefix) + "??????.REG"; }

Bytes registryCheckFileName(const Bytes& stamp) { return "R" + stamp + ".CHK"; }

Bytes registryUndoFileName(const Bytes& stamp) { return "U" + stamp + ".REG"; }

Bytes registryWorkCopyName(const RegistryFile& file) { return Bytes(file.basePrefix) + "NEW.TMP"; }

}  // namespace torumek
