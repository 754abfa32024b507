#include "browser/open_by_drop.h"

#include <array>
#include <string_view>

#include "browser/dropped_file.h"
#include "browser/picture_file.h"
#include "platform/cp932.h"
#include "store/store_paths.h"

namespace torumek {

namespace {

enum class OpenWith { Notepad, Write, Help, Program, Picture };

struct OpenRow {
    std::string_view extension;
    OpenWith action;
};

constexpr std::array<OpenRow, 15> kOpenTable = {{
    {"INI", OpenWith::Notepad}, {"CHK", OpenWith::Notepad}, {"LST", OpenWith::Notepad},
    {"TXT", OpenWith::Notepad}, {"BAT", OpenWith::Notepad}, {"CON", OpenWith::Notepad},
    {"AUT", OpenWith::Notepad}, {"BAK", OpenWith::Notepad}, {"DOC", OpenWith::Notepad},
    {"DAT", OpenWith::Notepad}, {"WRI", OpenWith::Write},   {"BMP", OpenWith::Picture},
    {"ICO", OpenWith::Picture}, {"EXE", OpenWith::Program}, {"HLP", OpenWith::Help},
}};

constexpr int kNormalWindow = 1;

enum class Outcome { Opened, Missing, CannotStart, Failed };

const OpenRow* findRow(const Bytes& extension) {
    for (const OpenRow& row : kOpenTable)
        if (row.extension == extension) return &row;
    return nullptr;
}

Outcome startTool(Platform& platform, const char* tool, const Bytes& path) {
    // A document goes to its tool even when it is missing: the tool starts.
    return platform.programs.start(CommandLine{tool, path}, kNormalWindow) ? Outcome::Opened : Outcome::Failed;
}

Outcome openAt(Controls& ui, Platform& platform, OpenWith action, const Bytes& path) {
    switch (action) {
        case OpenWith::Notepad: return startTool(platform, "Notepad", path);
        case OpenWith::Write: return startTool(platform, "WRITE", path);
        case OpenWith::Help: return startTool(platform, "WinHelp", path);
        case OpenWith::Program:
            if (!platform.fs.canOpen(path)) return Outcome::Missing;
            return platform.programs.start(CommandLine{path, ""}, kNormalWindow) ? Outcome::Opened
                                                                                 : Outcome::CannotStart;
        case OpenWith::Picture: {
            if (!platform.fs.canOpen(path)) return Outcome::Missing;
            const auto bytes = platform.fs.readBytes(path, kMaxPictureFileBytes);
            if (!bytes) return Outcome::Failed;
            const auto picture = decodePicture(*bytes);
            if (!picture) return Outcome::Failed;
            ui.setPicture(*picture);
            return Outcome::Opened;
        }
    }
    return Outcome::Failed;
}

}  // namespace

void Image1_DragDrop(Controls& ui, Platform& platform, ListId source) {
    const StorePaths paths = StorePaths::fromCurrentDirectory(platform.fs);
    const DropResult dropped = readDroppedFile(ui, paths, source);
    if (dropped.reading != DropReading::Ok) return;
    const DroppedFile& file = dropped.file;

    Bytes path = file.firstPath;
    bool secondTried = false;
    for (;;) {
        ui.clearPicture();
        const OpenRow* row = findRow(file.extension);
        const Outcome outcome = row ? openAt(ui, platform, row->action, path) : Outcome::Failed;
        if (outcome == Outcome::Opened) return;

        // A named Windows file that is not there (or whose program would not
        // start there) is looked for in the system directory, then given up
        // quietly. A store file has no second place.
        const bool retry = file.from == DroppedFile::From::Windows &&
                           (outcome == Outcome::Missing || outcome == Outcome::CannotStart);
        if (retry) {
            if (!secondTried && file.secondPath) {
                path = *file.secondPath;
                secondTried = true;
                continue;
            }
            return;
        }
        ui.messageBox(sj("ファイルが開けません"), BoxStyle::Stop, "Torumek");
        return;
    }
}

}  // namespace torumek
