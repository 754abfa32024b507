/*
 * Results of single writes are dropped, so the error from out_.finish() alone decides between the
 * run's own status and kExitEndedEarly.
 */
#include "app/cli/report_output.h"

#include <cstdio>
#include <cstring>

#include "app/cli/exit_status.h"
#include "platform/message_catalogue.h"

namespace torumek {

int ReportOutput::finish(int status, const LocaleText& text) {
    const int error = out_.finish();
    if (error == 0) return status;
    std::string line = filled(tr("torumek: writing to standard output: %s"), {std::strerror(error)});
    // Files A and B give "; the report is kept in A, B".
    for (std::size_t i = 0; i < kept_.size(); ++i) line += (i ? ", " : tr("; the report is kept in ")) + kept_[i];
    (void)std::fprintf(stderr, "%s\n", text.fromUtf8(line).c_str());
    return kExitEndedEarly;
}

}  // namespace torumek
