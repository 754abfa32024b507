#pragma once
#include <functional>
#include <vector>

#include "platform/bytes.h"
#include "platform/file_system.h"

namespace torumek {

// Hears the lines of a store file, a batch at a time.
using StoreFileLines = std::function<void(const std::vector<Bytes>& lines)>;

// The lines of the store file `name` as the content view shows them: as
// read, in batches, so that a file of half a million lines goes to a list in
// a few inserts; a registry check file on a Wine prefix as a person reads
// it. Nothing for a name that is no plain file name or a file that cannot be
// opened; a read error keeps the lines read before it.
void viewStoreFile(FileSystem& fs, const Bytes& name, const StoreFileLines& show);

}  // namespace torumek
