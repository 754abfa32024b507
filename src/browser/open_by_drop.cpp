#include "browser/open_by_drop.h"

#include <array>
#include <string_view>
#include <utility>

#include "browser/picture_file.h"

namespace torumek {

namespace {

enum class OpenWith { Notepad, Write, Help, Program, Picture };

struct OpenRow {
    std::string_view extension;
    OpenWith action;
};

constexpr std::array<OpenRow, 15> kOpenTable = {{
    {"INI", OpenWith::Notepad},
    {"CHK", OpenWith::Notepad},
    {"LST", OpenWith::Notepad},
    {"TXT", OpenWith::Notepad},
    {"BAT", OpenWith::Notepad},
    {"CON", OpenWith::Notepad},
    {"AUT", OpenWith::Notepad},
    {"BAK", OpenWith::Notepad},
    {"DOC", OpenWith::Notepad},
    {"DAT", OpenWith::Notepad},
    {"WRI", OpenWith::Write},
    {"BMP", OpenWith::Picture},
    {"ICO", OpenWith::Picture},
    {"EXE", OpenWith::Program},
    {"HLP", OpenWith::Help},
}};

constexpr int kNormalWindow = 1;

enum class Outcome { Opened, Missing, Failed };

const OpenRow* findRow(const Bytes& extension) {
    for (const OpenRow& row : kOpenTable)
        if (row.extension == extension) return &row;
    return nullptr;
}

// Only a file that is not there counts as missing; one that cannot be read
// or started is a failure of its own.
bool isMissing(FileSystem& fs, const Bytes& path) {
    FsError status = FsStatus::Ok;
    return !fs.openRead(path, &status) && status == FsStatus::NotFound;
}

Outcome startTool(Platform& platform, const char* tool, const Bytes& path) {
    // A document goes to its tool even when it is missing: the tool starts.
    return platform.programs.start(CommandLine{tool, path}, kNormalWindow) ? Outcome::Opened : Outcome::Failed;
}

// A store file another program may write in place must not share its data
// with a base: a backup and the store copy, or today's list and its base,
// are one file under two names.
bool ownedForWriting(Platform& platform, const DroppedFile& file, OpenWith action, const Bytes& path) {
    if (file.from != DroppedFile::From::Store || action == OpenWith::Picture) return true;
    const FsError parted = platform.fs.unshare(path).error();
    return parted == FsStatus::Ok || parted == FsStatus::NotFound;
}

Outcome openAt(Platform& platform, OpenWith action, const Bytes& path, std::optional<Picture>& shown) {
    switch (action) {
        case OpenWith::Notepad: return startTool(platform, "Notepad", path);
        case OpenWith::Write: return startTool(platform, "WRITE", path);
        case OpenWith::Help: return startTool(platform, "WinHelp", path);
        case OpenWith::Program:
            if (isMissing(platform.fs, path)) return Outcome::Missing;
            return platform.programs.start(CommandLine{path, ""}, kNormalWindow) ? Outcome::Opened : Outcome::Failed;
        case OpenWith::Picture: {
            if (isMissing(platform.fs, path)) return Outcome::Missing;
            const auto bytes = platform.fs.readBytes(path, kMaxPictureFileBytes);
            if (!bytes) return Outcome::Failed;
            const auto picture = decodePicture(*bytes);
            if (!picture) return Outcome::Failed;
            shown = *picture;
            return Outcome::Opened;
        }
    }
    return Outcome::Failed;
}

}  // namespace

DropOpening openDroppedFile(Platform& platform, const DroppedFile& file) {
    std::optional<Bytes> path = file.firstPath;
    bool secondTried = false;
    for (;;) {
        const OpenRow* row = findRow(file.extension);
        if (!row) break;
        // A name that would leave its directory names no file there: given
        // up quietly, as one that is in neither directory.
        if (!path) return {DropOpening::Outcome::GivenUp, std::nullopt};
        if (!ownedForWriting(platform, file, row->action, *path)) break;
        std::optional<Picture> picture;
        const Outcome outcome = openAt(platform, row->action, *path, picture);
        if (outcome == Outcome::Opened) return {DropOpening::Outcome::Opened, std::move(picture)};
        // A named Windows file that is not there is looked for in the system
        // directory, then given up quietly. A store file has no second place.
        if (outcome == Outcome::Missing && file.from == DroppedFile::From::Windows) {
            if (!secondTried && file.secondPath) {
                path = file.secondPath;
                secondTried = true;
                continue;
            }
            return {DropOpening::Outcome::GivenUp, std::nullopt};
        }
        break;
    }
    return {DropOpening::Outcome::CannotOpen, std::nullopt};
}

}  // namespace torumek
