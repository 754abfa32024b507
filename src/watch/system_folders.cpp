#include "watch/system_folders.h"

#include "platform/cp932.h"
#include "platform/cp932_text.h"

namespace torumek {

namespace {

constexpr std::uint64_t kMaxRecordBytes = 64;

// The folder WINDOWS\SYSTEM stands for on a Wine prefix that has none of
// its own: "SYSTEM32" or "SYSWOW64"; nullopt where there is a SYSTEM.
std::optional<Bytes> currentStandIn(FileSystem& fs, const StorePaths& paths) {
    if (!fs.winePrefixDrive()) return std::nullopt;
    const std::optional<HostPath> host = fs.hostPath(paths.windows("SYSTEM"));
    if (!host) return std::nullopt;
    const std::string& path = host->str();
    // With no slash in the path rfind gives npos, and npos + 1 wraps to 0, so the whole path is
    // taken as the name.
    const Bytes name = upperAscii(hostNameToCp932(path.substr(path.rfind('/') + 1)));
    if (name != "SYSTEM32" && name != "SYSWOW64") return std::nullopt;
    return name;
}

// The record's folder, without its line end; nullopt when it names neither.
std::optional<Bytes> recordedFolder(std::string text) {
    // The line feed has to go first: "SYSTEM32\r\n" loses it, and only then is the carriage return
    // the last character.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const Bytes name = upperAscii(text);
    if (name == "SYSTEM32" || name == "SYSWOW64") return name;
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<ListedFolder>> listedFolders(FileSystem& fs, const StorePaths& paths, RunResult* result) {
    const std::optional<Bytes> standIn = currentStandIn(fs, paths);
    if (!standIn) return std::vector<ListedFolder>{{paths.system("*.*"), "SYSTEM\\"}};

    const Bytes record = paths.store(kSystemFolderRecord);
    auto fail = [&](const char* step, const std::string& reason) {
        if (result) result->fail(step, record, reason);
        return std::nullopt;
    };
    Bytes recorded = *standIn;
    const Result<std::string> text = fs.readBytes(record, kMaxRecordBytes);
    if (text) {
        const std::optional<Bytes> folder = recordedFolder(*text);
        if (!folder) return fail("reading the system folder record", "names neither SYSTEM32 nor SYSWOW64");
        recorded = *folder;
    } else if (text.error() != FsStatus::NotFound) {
        return fail("reading the system folder record", fsStatusText(text.error()));
    } else if (const FsError written = writeLines(fs, record, {recorded}).error(); written != FsStatus::Ok) {
        return fail("writing the system folder record", fsStatusText(written));
    }

    std::vector<ListedFolder> folders{{paths.windows(recorded + "\\*.*"), "SYSTEM\\"}};
    // When the record names SYSWOW64, "SYSTEM\" already covers that folder, and adding it here
    // would list its files twice.
    if (recorded == "SYSTEM32") folders.push_back({paths.windows("SYSWOW64\\*.*"), "SYSWOW64\\"});
    // With SYSTEM32 recorded and SYSWOW64 in use now, the lists still take system32 as "SYSTEM\",
    // and the note tells the user why.
    if (result && recorded != *standIn)
        result->notes.push_back("file lists: SYSTEM\\ stands for " + lowerAscii(recorded) +
                                " as in the store's first list, though the prefix now uses " + lowerAscii(*standIn) +
                                (recorded == "SYSTEM32" ? "; syswow64 is listed as SYSWOW64\\" : ""));
    return folders;
}

}  // namespace torumek
