/*
 * Plays the setup program on a finished base drive: it writes the new files, edits three text
 * files, then deletes an old one. The texts go through editTextFile, which reads the whole file,
 * changes its lines in memory and writes them back. The first failure stops the run and leaves the
 * earlier changes in place, so the caller has to discard the tree.
 */
#include "demo_installer.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "demo_binaries.h"
#include "host_tree.h"
#include "ini_text.h"
#include "platform/cp932.h"

namespace torumek::demo {

namespace {
bool readHostFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    // An empty file still succeeds: inserting nothing sets the fail bit of s, not of in.
    return !in.bad();
}

// Reads a text file, lets `edit` change its lines and writes it back.
template <class Edit>
bool editTextFile(const std::string& path, std::time_t mtime, Edit edit, std::string& error) {
    std::string bytes;
    if (!readHostFile(path, bytes)) {
        error = "cannot read " + path;
        return false;
    }
    Lines lines = splitLines(bytes);
    // A refused edit returns before the write, so the file on disk keeps its old contents and
    // time.
    if (!edit(lines)) {
        error = "unexpected contents in " + path;
        return false;
    }
    if (!writeHostFile(path, joinCrlf(lines), mtime)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
}  // namespace

bool applyInstallerChanges(const std::string& root, const DemoDays& days, std::string& error) {
    // The setup program writes its files one after the other.
    std::time_t t = days.installTime;
    // Returns the current second, then moves on: the eight files below get installTime to
    // installTime + 7, WIN.INI + 8, SYSTEM.INI + 9 and AUTOEXEC.BAT + 10.
    auto next = [&t] { return t++; };
    const std::string win = root + "/WINDOWS/";
    const std::string sys = root + "/WINDOWS/SYSTEM/";

    struct NewFile {
        std::string path;
        std::string bytes;
    };
    const NewFile files[] = {
        {win + "MOMIJI.EXE", executableImage("MOMIJI.EXE 2.0", 12288)},
        {win + "MOMIJI.HLP", helpFile(sj("もみじドローのヘルプ"), 6144)},
        {sys + "MJDRAW.DLL", executableImage("MJDRAW.DLL 2.0", 4096)},
        {sys + "MJTAB.DRV", executableImage("MJTAB.DRV 2.0", 2048)},
        {sys + "VMJTAB.386", executableImage("VMJTAB.386 2.0", 1536)},
        {sys + "CTL3D.DLL", executableImage("CTL3D.DLL 2.05", 2560)},
        {win + "reg.dat", registrationDatabase(true)},
        {root + "/MJTOOLS/MJCONV.EXE", executableImage("MJCONV.EXE 2.0", 3072)},
    };
    for (const auto& f : files) {
        // Folders that do not exist yet are made on the way, and a file already at the path is
        // overwritten.
        if (!writeHostFile(f.path, f.bytes, next())) {
            error = "cannot write " + f.path;
            return false;
        }
    }

    if (!editTextFile(
            win + "WIN.INI", next(),
            [](Lines& lines) {
                appendSection(lines, {sj("[もみじドロー]"), sj("Path=C:\\WINDOWS"), sj("Tablet=MJTAB.DRV"),
                                      sj("Paper=A4 縦"), sj("Recent1=C:\\WINDOWS\\見本.MJD")});
                // Both edits must find their place. The lines are still only in memory, so a miss
                // here also drops the section appended above.
                return addToSection(lines, sj("[Extensions]"), sj("mjd=momiji.exe ^.mjd")) &&
                       replaceLineStarting(lines, sj("load="), sj("load=momiji.exe /tray"));
            },
            error))
        return false;
    if (!editTextFile(
            win + "SYSTEM.INI", next(),
            [](Lines& lines) { return addToSection(lines, sj("[386Enh]"), sj("device=vmjtab.386")); }, error))
        return false;
    if (!editTextFile(
            root + "/AUTOEXEC.BAT", next(),
            [](Lines& lines) {
                // The space in the prefix matters: a line such as "PATH=C:\DOS" would not match.
                // The whole line is replaced, so the old directories have to be repeated in the
                // new one.
                return replaceLineStarting(lines, sj("PATH "), sj("PATH C:\\WINDOWS;C:\\DOS;C:\\MJTOOLS"));
            },
            error))
        return false;

    const std::string old = win + "PRINTERS.TXT";
    // A missing file is an error as well, so the base drive must contain PRINTERS.TXT.
    if (std::remove(old.c_str()) != 0) {
        error = "cannot delete " + old;
        return false;
    }
    return true;
}

}  // namespace torumek::demo
