#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "platform/file_system.h"

namespace torumek {

// What an undo file (a version 5 registry file in UTF-16LE) would put back,
// read, never applied.
struct UndoFileSummary {
    std::size_t keysRemoved = 0;    // "[-KEY]": a key that came, with all below it
    std::size_t keysRestored = 0;   // "[KEY]" with no value under it: a deleted key comes back
    std::size_t valuesSet = 0;      // "NAME"=DATA: a changed or deleted value's old data
    std::size_t valuesRemoved = 0;  // "NAME"=-: a value that came
    // The entries of the "; not undone: " comments, in Wine's escaped form.
    std::vector<std::string> notUndone;

    std::size_t changes() const { return keysRemoved + keysRestored + valuesSet + valuesRemoved; }
};

// The undo file written beside a registry check file or a trace file
// ("R261220.CHK" → "U261220.REG", "T261220A.CHK" → "T261220A.REG"); nullopt
// for any other store name.
std::optional<Bytes> undoFileNameFor(const Bytes& storeName);

// The summary of an undo file's bytes; nullopt when they are no version 5
// file in UTF-16LE with its byte-order mark.
std::optional<UndoFileSummary> summariseUndoFile(std::string_view bytes);

// The summary as the changes view's line above its table says it, in UTF-8:
// how many changes the file puts back and the first of those it leaves out.
std::string undoSummaryText(const Bytes& undoName, const UndoFileSummary& summary);

// The undo file beside a store file, read from the store: nullopt when it
// is not there, cannot be read, or is no undo file.
std::optional<UndoFileSummary> readUndoFileSummary(FileSystem& fs, const Bytes& storeName);

}  // namespace torumek
