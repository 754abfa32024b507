/*
 * Builds the demo drive in a hidden folder beside the target, then renames it into place.
 * makeDemoDrive sorts the target with folderKind and stops early for a foreign folder or, without
 * force, for a complete drive. buildDrive then works in a fixed order: base files, store,
 * installer changes, marker. The store must come before the installer changes, since its backups
 * stand for the earlier day. When a step fails, the ones after it are skipped and the temporary
 * folder is removed.
 */
#include "demo_drive.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "demo_base_drive.h"
#include "demo_installer.h"
#include "demo_store.h"
#include "host_tree.h"
#include "platform/host_file_system.h"
#include "store/store_paths.h"

namespace fs = std::filesystem;

namespace torumek::demo {

namespace {
enum class Folder { Missing, Empty, Demo, Other };

Folder folderKind(const fs::path& dir) {
    std::error_code ec;
    // The link itself is looked at, not its target, so a symbolic link to a folder counts as Other
    // and is refused.
    const auto st = fs::symlink_status(dir, ec);
    if (ec || st.type() == fs::file_type::not_found) return Folder::Missing;
    if (st.type() != fs::file_type::directory) return Folder::Other;
    if (fs::is_regular_file(dir / kDemoMarker, ec)) return Folder::Demo;
    return fs::is_empty(dir, ec) && !ec ? Folder::Empty : Folder::Other;
}

std::string dayText(LocalDate d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year, d.month, d.day);
    return buf;
}

// The drive made in `tmp`; false and a message on the first failure.
bool buildDrive(const std::string& tmp, const DemoDays& days, std::string& error) {
    if (!writeBaseDrive(tmp, days, error)) return false;
    if (!buildStoreOfDay(tmp, days.earlier, error)) return false;
    if (!applyInstallerChanges(tmp, days, error)) return false;
    const std::string marker =
        "Torumek demo drive: bases of " + dayText(days.earlier) + ", installation of " + dayText(days.today) + "\n";
    // The marker goes last: a folder that has it went through all the steps above.
    if (!writeHostFile(tmp + "/" + kDemoMarker, marker, days.installTime)) {
        error = "cannot write " + tmp + "/" + kDemoMarker;
        return false;
    }
    return true;
}
}  // namespace

bool isCompleteDemoDrive(const std::string& dir) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(dir) / kDemoMarker, ec)) return false;
    // Looked up as the program looks them up: the change check writes
    // "date.dat", other actions name it "DATE.DAT".
    HostFileSystem drive(driveTableForRoot(dir));
    const StorePaths paths = StorePaths::fromCurrentDirectory(drive);
    for (const Bytes& path : {paths.liveWinIni(), paths.liveSystemIni(), paths.liveRegDat(), paths.liveAutoexec(),
                              paths.liveConfigSys(), paths.dateFile()})
        if (!drive.canOpen(path)) return false;
    return true;
}

DemoResult makeDemoDrive(const std::string& dirArg, const DemoDays& days, bool force) {
    std::error_code ec;
    fs::path dir = fs::absolute(dirArg, ec).lexically_normal();
    // A trailing slash leaves an empty file name, so "/tmp/demo/" becomes "/tmp/demo"; "/" stays
    // the root and is refused below.
    if (!ec && dir.filename().empty()) dir = dir.parent_path();
    if (ec || dir == dir.root_path()) return {DemoOutcome::Refused, dirArg + ": not a folder for a demo drive"};

    const Folder kind = folderKind(dir);
    if (kind == Folder::Other)
        return {DemoOutcome::Refused, dir.string() + " holds something that is not a demo drive; left untouched"};
    // A demo drive with files lacking goes on to be rebuilt even without force.
    if (kind == Folder::Demo && !force && isCompleteDemoDrive(dir.string()))
        return {DemoOutcome::AlreadyComplete, "demo drive " + dir.string() + " is complete; nothing to do"};

    fs::create_directories(dir.parent_path(), ec);
    if (ec) return {DemoOutcome::Failed, "cannot create " + dir.parent_path().string() + ": " + ec.message()};
    // For a target named "demo" the template is ".demo.new-XXXXXX"; mkdtemp replaces the six X in
    // tmp itself. The shared parent folder keeps the later rename a move within one directory.
    std::string hidden = dir.filename().string();
    hidden.insert(hidden.begin(), '.');
    hidden += ".new-XXXXXX";
    std::string tmp = (dir.parent_path() / hidden).string();
    if (!::mkdtemp(tmp.data())) return {DemoOutcome::Failed, "cannot create a folder beside " + dir.string()};
    ::chmod(tmp.c_str(), 0755);

    std::string error;
    if (!buildDrive(tmp, days, error)) {
        fs::remove_all(tmp, ec);
        return {DemoOutcome::Failed, error};
    }
    // rename can take the place of an empty folder but not of a filled one, so the old demo drive
    // goes first. If that removal fails, ec is set and the rename is skipped.
    if (kind == Folder::Demo) fs::remove_all(dir, ec);
    if (!ec) fs::rename(tmp, dir, ec);
    if (ec) {
        // Taken before the clean-up, which overwrites ec.
        const std::string why = ec.message();
        fs::remove_all(tmp, ec);
        return {DemoOutcome::Failed, "cannot move the new drive to " + dir.string() + ": " + why};
    }
    return {DemoOutcome::Made, "demo drive made in " + dir.string() + " (bases of " + dayText(days.earlier) +
                                   ", installation of " + dayText(days.today) + ")"};
}

}  // namespace torumek::demo
