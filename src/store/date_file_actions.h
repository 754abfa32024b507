#pragma once
#include <functional>

#include "platform/bytes.h"
#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// Writes a file list of the two Windows directories under a store name;
// false when it could not. The change watch provides it (WriteFileList).
using FileListWriter = std::function<bool(const Bytes& name)>;

// Initialise: today's backups become the base of all three kinds; the date
// file as it was is kept in DATE.BAK.
void ONEWDATE_Click(Controls& ui, Platform& platform, const FileListWriter& writeFileList);

// Restore: DATE.BAK goes back in place of the date file.
void odateback_Click(Controls& ui, Platform& platform);

}  // namespace torumek
