/*
 * Inspects the store directly through the host's directory listing, so tests see real file names
 * and bytes. dateFileFaults takes its lines from dateFileLines, which splits them with splitCrlf,
 * and then looks up each file they name. Nothing is cached, so each call sees the store as it
 * stands, and listing a missing store throws.
 */
#include "support/store_checks.h"

#include <filesystem>

namespace torumek::fixtures {

namespace {

std::string storeDir(const TempDrive& drive) { return drive.host("WINDOWS/TORUMEK"); }

// Case-insensitive lookup of a store name, as the program matches them.
bool storeHasAnyCase(const TempDrive& drive, const std::string& name) {
    auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    for (const auto& e : std::filesystem::directory_iterator(storeDir(drive)))
        if (upper(e.path().filename().string()) == upper(name)) return true;
    return false;
}

}  // namespace

std::vector<std::string> splitCrlf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        // For "a\r\nb" the second search finds nothing, so end becomes 4, "b" is taken and start
        // moves to 6, past the text, which ends the loop.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::map<std::string, std::string> storeSnapshot(const TempDrive& drive) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(storeDir(drive)))
        files[e.path().filename().string()] = readHostFile(e.path().string());
    return files;
}

std::vector<std::string> dateFileLines(const TempDrive& drive) {
    // The lower-case name wins when the host holds both.
    for (const char* name : {"date.dat", "DATE.DAT"})
        if (drive.storeHas(name)) return splitCrlf(drive.readStore(name));
    return {};
}

std::vector<std::string> dateFileFaults(const TempDrive& drive) {
    // Tells a missing date file, which is no fault, from an empty one, which is reported as having
    // 0 lines.
    if (!drive.storeHas("date.dat") && !drive.storeHas("DATE.DAT")) return {};
    const std::vector<std::string> lines = dateFileLines(drive);
    if (lines.size() != 6) return {"date file of " + std::to_string(lines.size()) + " lines"};
    const std::string named[6] = {"S" + lines[0] + ".INI", "W" + lines[1] + ".INI", "S" + lines[2] + ".INI",
                                  "W" + lines[3] + ".INI", lines[4] + ".LST",       lines[5] + ".LST"};
    std::vector<std::string> faults;
    for (const std::string& name : named)
        if (!storeHasAnyCase(drive, name)) faults.push_back("names missing " + name);
    return faults;
}

std::vector<std::string> leftTemporaryFiles(const TempDrive& drive) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(storeDir(drive))) {
        const std::string name = e.path().filename().string();
        // Searching back from position 0 can match only there, so this keeps names that begin with
        // the prefix.
        if (name.rfind(".torumek-", 0) == 0) names.push_back(name);
    }
    return names;
}

}  // namespace torumek::fixtures
