#pragma once
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "store/check_file_format.h"

namespace torumek {

// The lines of a file as the comparison reads them: CR LF or LF ends, a
// last line without an end still counts.
std::vector<Bytes> splitFileLines(std::string_view text);

// The lines of a check file as a report shows them: the fill of the header
// and of an updated line taken off, and, when the compared files have
// "[section]"s, each added, updated or deleted line led by the section it
// stands in. Added and updated lines are looked up in the current file,
// deleted ones in the base, each in file order, so that the same line in two
// sections is told apart. A line found in neither file, or standing before
// any section, gets no section. The check file itself is not changed.
std::vector<Bytes> checkFileReportLines(const std::vector<Bytes>& checkFile,
                                        const std::optional<std::vector<Bytes>>& base,
                                        const std::optional<std::vector<Bytes>>& current);

// checkFileReportLines() a line at a time, for a check file read line by
// line; the compared files must outlive it.
class SectionedLines;
class CheckFileReporter {
public:
    CheckFileReporter(const std::optional<std::vector<Bytes>>& base, const std::optional<std::vector<Bytes>>& current);
    ~CheckFileReporter();
    CheckFileReporter(const CheckFileReporter&) = delete;
    CheckFileReporter& operator=(const CheckFileReporter&) = delete;

    // The next line of the check file as the report shows it.
    Bytes shown(const Bytes& line);
    // The next line is shown some other way.
    void passOver();

private:
    CheckFileTexts texts_;
    bool sectioned_;
    bool first_ = true;
    std::unique_ptr<SectionedLines> baseLines_;
    std::unique_ptr<SectionedLines> currentLines_;
};

}  // namespace torumek
