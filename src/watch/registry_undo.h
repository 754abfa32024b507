#pragma once
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "watch/registry_compare.h"

namespace torumek {

// The lines of a REGEDIT4 file that puts the base back over the current
// registry: changed and deleted values get their old data, deleted keys come
// back, added values go and added keys go with all below them. `hive` is as
// Wine writes it ("HKEY_USERS\\\\.Default"). Wine's own forms become
// regedit's: str(2) and str(7) as hex(2) and hex(7), a string with
// characters beyond ASCII as hex(1) in UTF-16LE. What regedit cannot write
// back (Wine's #class and #link, text beyond ASCII in REG_EXPAND_SZ or
// REG_MULTI_SZ) stands as a comment line. Starts with "REGEDIT4" and a blank
// line when `withHeader`.
std::vector<Bytes> registryUndoLines(const std::vector<RegistryChange>& changes, std::string_view hive,
                                     bool withHeader);

}  // namespace torumek
