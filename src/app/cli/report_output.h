#pragma once
#include <string>
#include <vector>

#include "app/cli/locale_text.h"
#include "platform/standard_output.h"

namespace torumek {

// Standard output as a run without a window writes its report there. A report that could not be shown
// (a full disk, a closed standard output, an I/O error) is not a run that went to its end: the run then
// ends with status 3 and one line on standard error, which says where the store keeps the report.
class ReportOutput {
public:
    void write(const std::string& text) { (void)out_.write(text); }
    // The store keeps the report, or part of it, in this file (a host path).
    void keptIn(std::string hostPath) { kept_.push_back(std::move(hostPath)); }
    // `status`, or kExitEndedEarly after the line on standard error.
    int finish(int status, const LocaleText& text);

private:
    StandardOutput out_;
    std::vector<std::string> kept_;
};

}  // namespace torumek
