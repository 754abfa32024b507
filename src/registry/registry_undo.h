#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "registry/registry_compare.h"

namespace torumek {

// The lines of a "Windows Registry Editor Version 5.00" file that puts the
// base back over the current registry: changed and deleted values get their
// old data, deleted keys come back, added values go and added keys go with
// all below them. `hive` is as Wine writes it ("HKEY_USERS\\\\.Default").
// Key paths, names and strings are the characters themselves, Wine's
// escapes decoded, so the file must be UTF-16LE (utf16leFile); Wine's
// str(2) and str(7) become hex(2) and hex(7). What regedit cannot take back
// (Wine's #class and #link, a key path or value name holding CR, LF or NUL,
// which would end regedit's line or text) stands as a "; not undone: "
// comment of the entry in Wine's escaped form, and the change is appended
// to `leftOut`. Starts with the version line and a blank line when
// `withHeader`.
std::vector<std::u16string> registryUndoLines(const std::vector<RegistryChange>& changes, std::string_view hive,
                                              bool withHeader, std::vector<RegistryChange>* leftOut = nullptr);

// Lines as a UTF-16LE file with its byte-order mark and CR LF ends, as
// regedit writes and reads version 5 files.
std::string utf16leFile(const std::vector<std::u16string>& lines);

}  // namespace torumek
