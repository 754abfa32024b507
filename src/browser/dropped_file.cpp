/*
 * Turns a store list item or a check-file line into a DroppedFile. A check line first goes through
 * nameInCheckLine, which cuts the name out of it. Both makers always fill in name and extension,
 * but build paths only when isPlainFileName accepts the name, so a caller must test firstPath
 * before using it.
 */
#include "browser/dropped_file.h"

#include "platform/cp932_text.h"

namespace torumek {

namespace {
constexpr std::string_view kSystemPrefix = "SYSTEM\\";

bool hasSystemPrefix(const Bytes& name) {
    // Strictly longer: "SYSTEM\" with nothing after it is no prefix, and its backslash then gets
    // it refused.
    return name.size() > kSystemPrefix.size() && upperAscii(name.substr(0, kSystemPrefix.size())) == kSystemPrefix;
}
}  // namespace

std::optional<Bytes> nameInCheckLine(const Bytes& line) {
    const std::size_t equals = findText(line, "=");
    const std::size_t dot = findText(line, ".");
    if (equals == std::string_view::npos || dot == std::string_view::npos || dot < equals) return std::nullopt;
    // "A=SOL.EXE 95" has "=" at 1 and "." at 5, so end is 9 and the name is "SOL.EXE".
    const std::size_t end = skipCharacters(line, dot + 1, 3);
    return line.substr(equals + 1, end - (equals + 1));
}

bool isPlainFileName(const Bytes& name) {
    if (name.empty() || name == ".") return false;
    if (containsText(name, "..")) return false;
    using namespace std::string_view_literals;
    // The sv suffix keeps the NUL's length of 1; a view made from a plain "\0" would be empty.
    for (std::string_view bad : {":"sv, "\\"sv, "/"sv, "\0"sv})
        if (containsText(name, bad)) return false;
    return true;
}

std::optional<DroppedFile> droppedStoreFile(const StorePaths& paths, const Bytes& item) {
    if (item.empty()) return std::nullopt;
    DroppedFile file;
    file.from = DroppedFile::From::Store;
    file.name = item;
    if (isPlainFileName(file.name)) file.firstPath = paths.store(file.name);
    file.extension = upperAscii(lastCharacters(file.name, 3));
    return file;
}

std::optional<DroppedFile> droppedCheckLineFile(const StorePaths& paths, const Bytes& line) {
    if (line.empty()) return std::nullopt;
    const std::optional<Bytes> name = nameInCheckLine(line);
    if (!name) return std::nullopt;
    DroppedFile file;
    file.from = DroppedFile::From::Windows;
    file.name = *name;
    // Only a file directly in WINDOWS or directly in WINDOWS\SYSTEM.
    const bool inSystem = hasSystemPrefix(file.name);
    // The prefix comes off before the test, which would otherwise refuse its backslash; a second
    // backslash still fails.
    if (isPlainFileName(inSystem ? file.name.substr(kSystemPrefix.size()) : file.name)) {
        file.firstPath = paths.windows(file.name);
        // With the prefix the first path is already the system directory;
        // a second try there would reach SYSTEM\SYSTEM.
        if (!inSystem) file.secondPath = paths.system(file.name);
    }
    file.extension = upperAscii(lastCharacters(file.name, 3));
    return file;
}

}  // namespace torumek
