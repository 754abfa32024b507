#pragma once
#include <functional>
#include <memory>

#include "platform/file_system.h"

namespace torumek {

// A LineWriter over a file that is there already: while what is written is
// what the file holds, compared as it comes, nothing is written; at the
// first difference the writer from `open` takes over, given the bytes that
// were the same first, and commit() replaces the file as that writer does.
// When the file held exactly what was written, commit() leaves it as it is:
// no temporary file, no write, no flush.
std::unique_ptr<LineWriter> unlessSameWriter(std::unique_ptr<LineReader> existing,
                                             std::function<std::unique_ptr<LineWriter>(FsError*)> open);

}  // namespace torumek
