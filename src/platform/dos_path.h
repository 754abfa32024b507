#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace torumek {

struct DosPath {
    char drive;                     // upper case
    std::vector<Bytes> components;  // CP932, below the root
};

// "C:\WINDOWS\TORUMEK\DATE.DAT" split into its components. A component that
// is empty, "." or "..", or that holds "/" or NUL, makes the whole path
// invalid, so no name read from a file can leave the drive. A trailing "\"
// names a directory (no last component).
std::optional<DosPath> parseDosPath(std::string_view path);

// A host file name as a line of a file list can carry it. Bytes that no DOS
// name holds (control characters, among them CR and LF, "/", "\" and ":"
// outside a double-byte character) become "/" and two hex digits: the name
// stays on one line, and since no DOS path component holds "/", a line made
// from it names no file when it is dropped on a target. Other names pass
// unchanged.
Bytes listableName(std::string_view name);

// DOS wildcard match of a file name: "*" and "?" within the name part and
// within the extension part; "*.*" matches everything. Without regard to case.
bool dosWildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace torumek
