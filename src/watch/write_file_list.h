#pragma once
#include "platform/bytes.h"
#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// Writes the file list of WINDOWS and WINDOWS\SYSTEM under `name` in the
// store: one line per ordinary file, the name padded to the next print zone,
// then its modification time. False when the list could not be written.
bool WriteFileList(Controls& ui, Platform& platform, const Bytes& name);

}  // namespace torumek
