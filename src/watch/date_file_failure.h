#pragma once
#include "store/date_file.h"
#include "store/run_result.h"
#include "store/store.h"

namespace torumek {

// How the command line words a date file that gives fewer lines than the
// step needs.
inline constexpr const char* kShortDateFile = "missing, unreadable or too short";

// Why the date file gave no lines: too few, or the read's own reason.
inline std::string dateFileReadReason(const FsError& read) {
    return read == FsStatus::NotFound ? kShortDateFile : fsStatusText(read);
}

// True when a pair of the date file was rewritten; otherwise the early end
// is recorded.
inline bool dateFileRewritten(const PairRewrite& rewrite, const Store& run, RunResult& result) {
    if (rewrite.unreadable)
        result.fail("reading the date file", run.dateFile, dateFileReadReason(rewrite.read));
    else if (rewrite.written != FsStatus::Ok)
        result.fail("rewriting the date file", run.dateFile, rewrite.written);
    return rewrite.ok();
}

}  // namespace torumek
