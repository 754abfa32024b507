#pragma once
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/file_system.h"

namespace torumek {

// Writes the undo file `lines` make (registryUndoLines) at DOS path `path`
// through the platform's writer, as utf16leFile gives it. A file that holds
// those bytes already is left as it is.
Result<void> writeRegistryUndoFile(FileSystem& fs, const Bytes& path, const std::vector<std::u16string>& lines);

}  // namespace torumek
