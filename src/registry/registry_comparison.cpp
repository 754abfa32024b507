/*
 * Gathers the registry changes of successive files into one running result: report lines, undo
 * lines and the changes the undo leaves out. Ignore rules filter each file's changes before any
 * line is made from them, and the reading methods return copies of what has been gathered so far.
 */
#include "registry/registry_comparison.h"

#include <utility>

#include "registry/registry_undo.h"

namespace torumek {

namespace {

std::vector<Bytes> joined(const RegistryReport& report) {
    std::vector<Bytes> lines = report.addedOrUpdated;
    lines.insert(lines.end(), report.deleted.begin(), report.deleted.end());
    return lines;
}

}  // namespace

// The counts are sized from rules_, since the parameter has been moved from by then; the two
// vectors share their indexes.
RegistryComparison::RegistryComparison(std::vector<RegistryIgnoreRule> rules)
    : rules_(std::move(rules)), counts_(rules_.size(), 0) {}

bool RegistryComparison::add(std::vector<RegistryChange> changes, const RegistryFile& file) {
    leaveOutIgnored(changes, file.hive, rules_, counts_);
    if (changes.empty()) return false;
    appendRegistryLines(changes, file.hive, report_);
    std::vector<RegistryChange> leftOut;
    // undo_.empty() is evaluated once, before the loop appends, so it is true only while no
    // earlier file has given an undo line.
    for (std::u16string& line : registryUndoLines(changes, file.hive, undo_.empty(), &leftOut))
        undo_.push_back(std::move(line));
    appendRegistryLines(leftOut, file.hive, notUndone_);
    return true;
}

void RegistryComparison::compare(std::string_view before, const std::function<bool(std::string&)>& nextLineNow,
                                 const RegistryFile& file) {
    std::vector<RegistryChange> changes;
    compareRegistryChanges(before, nextLineNow, changes);
    add(std::move(changes), file);
}

std::vector<Bytes> RegistryComparison::lines() const { return joined(report_); }

std::vector<std::u16string> RegistryComparison::undoLines() const { return undo_; }

std::vector<Bytes> RegistryComparison::notUndoneLines() const { return joined(notUndone_); }

std::vector<RegistryComparison::LeftOut> RegistryComparison::leftOut() const {
    std::vector<LeftOut> out;
    for (size_t r = 0; r < rules_.size(); ++r)
        if (counts_[r]) out.push_back({counts_[r], rules_[r]});
    return out;
}

}  // namespace torumek
