#pragma once
#include "platform/bytes.h"
#include "platform/controls.h"
#include "platform/platform.h"
#include "store/run_result.h"
#include "store/store.h"

namespace torumek {

// Writes the file list of WINDOWS and WINDOWS\SYSTEM under `name` in the
// store: one line per ordinary file, the name padded to the next print zone,
// then its modification time. False when a directory could not be read
// whole or the list could not be written; `result` then says which.
bool WriteFileList(Controls& ui, Platform& platform, const Store& store, const Bytes& name,
                   RunResult* result = nullptr);

}  // namespace torumek
