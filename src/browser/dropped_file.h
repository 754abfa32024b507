#pragma once
#include <optional>

#include "platform/bytes.h"
#include "store/store_paths.h"

namespace torumek {

// The file a drop carries: a store file, or the file a check-file line
// names in the Windows or system directory.
struct DroppedFile {
    enum class From { Store, Windows };
    From from = From::Store;
    Bytes name;
    // The last three characters of the name, upper-cased.
    Bytes extension;
    // nullopt for a name that would reach outside its directory: the name
    // and extension rules still apply to it, but no path is built from it.
    std::optional<Bytes> firstPath;
    // Only for a name from a check-file line without the "SYSTEM\" prefix:
    // the system directory, tried when the file is not at the first path.
    std::optional<Bytes> secondPath;
};

// The store file a store listing's item names; nullopt for an empty item.
std::optional<DroppedFile> droppedStoreFile(const StorePaths& paths, const Bytes& item);

// The file a check-file line names in the Windows or system directory;
// nullopt for an empty line or one that names no file.
std::optional<DroppedFile> droppedCheckLineFile(const StorePaths& paths, const Bytes& line);

// The name a check-file line carries: from just after its first "=" to the
// third character after its first "."; nullopt without either.
std::optional<Bytes> nameInCheckLine(const Bytes& line);

// A name that stays in the directory it is joined to: not empty, not ".",
// no "..", no drive colon, no "\" or "/" separator, no NUL. Names in list
// items come from files and from the host's directory entries, so they are
// outside input.
bool isPlainFileName(const Bytes& name);

}  // namespace torumek
