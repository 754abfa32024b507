/*
 * Writes a Japanese Windows 3.1 drive into a host folder from one table of paths, content
 * generators and time stamps. The stamps are worked out first, two from fixed days and others from
 * the caller's earlier day, and the table then pairs them with generators from the demo headers. A
 * single loop generates and writes the files in table order, and two folders that hold no files
 * follow. The first failure ends the work and leaves in place what was already written.
 */
#include "demo_base_drive.h"

#include <filesystem>
#include <functional>
#include <vector>

#include "demo_binaries.h"
#include "demo_texts.h"
#include "host_tree.h"
#include "platform/cp932.h"

namespace torumek::demo {

namespace {
// One row of the table. bytes is a function, not a string, so the contents are made when the loop
// reaches the row and a failed write spares the work for the rows after it.
struct BaseFile {
    // Uses forward slashes and has no leading one, because the loop puts root and "/" in front.
    const char* path;  // below the root
    std::function<std::string()> bytes;
    std::time_t mtime;
};

// The numbers in Order refer to the GroupN keys, so a group added here needs both its own key and
// a place in that list. The lines carry no line ends; the text() helper below passes them through
// joinCrlf().
Lines progmanIniLines() {
    return {sj("[Settings]"),
            sj("Window=60 28 565 388 1"),
            sj("SaveSettings=1"),
            sj("MinOnRun=0"),
            sj("AutoArrange=1"),
            sj(""),
            sj("[Groups]"),
            sj("Group1=C:\\WINDOWS\\MAIN.GRP"),
            sj("Group2=C:\\WINDOWS\\ACCESSOR.GRP"),
            sj("Group3=C:\\WINDOWS\\STARTUP.GRP"),
            sj("Order= 3 2 1"),
            sj(""),
            sj("[Settings.jpn]"),
            sj("Caption=プログラム マネージャ")};
}
}  // namespace

// error is set only when false is returned; on success the caller's string stays as it was.
bool writeBaseDrive(const std::string& root, const DemoDays& days, std::string& error) {
    // What came off the setup disks carries the release's time stamp.
    const std::time_t release = localTime({1993, 5, 12}, 3, 10, 0);
    // Used by CTL3D.DLL alone. Its seed text holds a version besides the name, and since the
    // filler depends on the whole seed, another version text gives a file with other bytes.
    const std::time_t update = localTime({1994, 2, 18}, 12, 0, 0);
    // Used by SNDBLST2.DRV alone, the one driver here that did not come with the release.
    const std::time_t soundCard = localTime({1994, 9, 2}, 9, 30, 0);
    // Files Windows and the user rewrote lately.
    const std::time_t inis = localTime(days.earlier, 8, 40, 12);
    // 84 seconds after the INI time of 08:40:12. In the table SYSTEM.INI is set 2 seconds before
    // that time and PROGMAN.INI 5 seconds after it, giving 08:40:10 and 08:40:17.
    const std::time_t regDat = localTime(days.earlier, 8, 41, 36);
    // Three days before the earlier day, for AUTOEXEC.BAT and CONFIG.SYS.
    const std::time_t dosFiles = localTime(addDays(days.earlier, -3), 19, 22, 48);

    // The inner lambda outlives this call, so it must capture by value. For seed that copies only
    // the pointer, which stays valid because the callers pass string literals.
    auto exe = [](const char* seed, std::size_t size) { return [=] { return executableImage(seed, size); }; };
    // Takes a plain function without parameters. Contents that need arguments, such as the help
    // files and bitmaps, have a lambda written out in their row.
    auto text = [](Lines (*lines)()) { return [=] { return joinCrlf(lines()); }; };

    // The sizes passed to the generators are multiples of 512 and larger than the fixed headers,
    // so the files come out at exactly that size. The .FON and .386 files are executable images
    // too. reg.dat gets false, which leaves out the entries of the installed program.
    const std::vector<BaseFile> files = {
        {"AUTOEXEC.BAT", text(autoexecLines), dosFiles},
        {"CONFIG.SYS", text(configSysLines), dosFiles},
        {"WINDOWS/WIN.INI", text(winIniLines), inis},
        {"WINDOWS/SYSTEM.INI", text(systemIniLines), inis - 2},
        {"WINDOWS/PROGMAN.INI", text(progmanIniLines), inis + 5},
        {"WINDOWS/reg.dat", [] { return registrationDatabase(false); }, regDat},
        {"WINDOWS/PROGMAN.EXE", exe("PROGMAN", 6144), release},
        {"WINDOWS/WINFILE.EXE", exe("WINFILE", 7168), release},
        {"WINDOWS/CONTROL.EXE", exe("CONTROL", 2560), release},
        {"WINDOWS/NOTEPAD.EXE", exe("NOTEPAD", 3584), release},
        {"WINDOWS/WRITE.EXE", exe("WRITE", 5120), release},
        {"WINDOWS/WINHELP.EXE", exe("WINHELP", 4608), release},
        {"WINDOWS/REGEDIT.EXE", exe("REGEDIT", 3072), release},
        {"WINDOWS/PBRUSH.EXE", exe("PBRUSH", 4096), release},
        {"WINDOWS/CLOCK.EXE", exe("CLOCK", 1536), release},
        {"WINDOWS/SETUP.EXE", exe("SETUP", 2048), release},
        {"WINDOWS/NOTEPAD.HLP", [] { return helpFile(sj("メモ帳のヘルプ"), 2048); }, release},
        {"WINDOWS/WRITE.HLP", [] { return helpFile(sj("ライトのヘルプ"), 3072); }, release},
        {"WINDOWS/WINHELP.HLP", [] { return helpFile(sj("ヘルプの使い方"), 2560); }, release},
        {"WINDOWS/PROGMAN.HLP", [] { return helpFile(sj("プログラム マネージャのヘルプ"), 3584); }, release},
        {"WINDOWS/REGEDIT.HLP", [] { return helpFile(sj("登録情報エディタのヘルプ"), 1536); }, release},
        {"WINDOWS/ARGYLE.BMP", [] { return argyleBitmap(32, 32); }, release},
        {"WINDOWS/RAINBOW.BMP", [] { return rampBitmap(48, 32); }, release},
        {"WINDOWS/SETUP.TXT", text(setupTxtLines), release},
        {"WINDOWS/PRINTERS.TXT", text(printersTxtLines), release},
        {"WINDOWS/README.WRI", [] { return writeDocument(readmeWriParagraphs()); }, release},
        {"WINDOWS/SYSTEM/KEYBOARD.DRV", exe("KEYBOARD.DRV", 1536), release},
        {"WINDOWS/SYSTEM/MOUSE.DRV", exe("MOUSE.DRV", 1024), release},
        {"WINDOWS/SYSTEM/SYSTEM.DRV", exe("SYSTEM.DRV", 1024), release},
        {"WINDOWS/SYSTEM/COMM.DRV", exe("COMM.DRV", 1536), release},
        {"WINDOWS/SYSTEM/VGA.DRV", exe("VGA.DRV", 3072), release},
        {"WINDOWS/SYSTEM/MMSOUND.DRV", exe("MMSOUND.DRV", 1024), release},
        {"WINDOWS/SYSTEM/TIMER.DRV", exe("TIMER.DRV", 1024), release},
        {"WINDOWS/SYSTEM/MIDIMAP.DRV", exe("MIDIMAP.DRV", 1536), release},
        {"WINDOWS/SYSTEM/MCIWAVE.DRV", exe("MCIWAVE.DRV", 1536), release},
        {"WINDOWS/SYSTEM/MCISEQ.DRV", exe("MCISEQ.DRV", 1536), release},
        {"WINDOWS/SYSTEM/MCICDA.DRV", exe("MCICDA.DRV", 1024), release},
        {"WINDOWS/SYSTEM/SNDBLST2.DRV", exe("SNDBLST2.DRV", 2048), soundCard},
        {"WINDOWS/SYSTEM/MMSYSTEM.DLL", exe("MMSYSTEM.DLL", 3072), release},
        {"WINDOWS/SYSTEM/COMMDLG.DLL", exe("COMMDLG.DLL", 3072), release},
        {"WINDOWS/SYSTEM/SHELL.DLL", exe("SHELL.DLL", 2048), release},
        {"WINDOWS/SYSTEM/LZEXPAND.DLL", exe("LZEXPAND.DLL", 1024), release},
        {"WINDOWS/SYSTEM/VER.DLL", exe("VER.DLL", 1024), release},
        {"WINDOWS/SYSTEM/DDEML.DLL", exe("DDEML.DLL", 2048), release},
        {"WINDOWS/SYSTEM/OLECLI.DLL", exe("OLECLI.DLL", 2560), release},
        {"WINDOWS/SYSTEM/TOOLHELP.DLL", exe("TOOLHELP.DLL", 1536), release},
        {"WINDOWS/SYSTEM/KBDJPN.DLL", exe("KBDJPN.DLL", 1024), release},
        {"WINDOWS/SYSTEM/CTL3D.DLL", exe("CTL3D.DLL 1.0", 2048), update},
        {"WINDOWS/SYSTEM/VTDAPI.386", exe("VTDAPI.386", 1024), release},
        {"WINDOWS/SYSTEM/VGASYS.FON", exe("VGASYS.FON", 1536), release},
        {"WINDOWS/SYSTEM/VGAFIX.FON", exe("VGAFIX.FON", 1536), release},
        {"WINDOWS/SYSTEM/VGAOEM.FON", exe("VGAOEM.FON", 1536), release},
        {"WINDOWS/SYSTEM/APP932.FON", exe("APP932.FON", 4096), release},
        {"WINDOWS/SYSTEM/SSERIFE.FON", exe("SSERIFE.FON", 2048), release},
        {"WINDOWS/SYSTEM/SERIFE.FON", exe("SERIFE.FON", 2048), release},
        {"WINDOWS/SYSTEM/COURE.FON", exe("COURE.FON", 1536), release},
        {"WINDOWS/SYSTEM/SYMBOLE.FON", exe("SYMBOLE.FON", 1536), release},
        {"WINDOWS/SYSTEM/ROMAN.FON", exe("ROMAN.FON", 1024), release},
        {"WINDOWS/SYSTEM/SCRIPT.FON", exe("SCRIPT.FON", 1024), release},
        {"WINDOWS/SYSTEM/MODERN.FON", exe("MODERN.FON", 1024), release},
        {"WINDOWS/SYSTEM/MSMINCHO.TTF", [] { return trueTypeFont("MSMINCHO", 8192); }, release},
        {"WINDOWS/SYSTEM/MSGOTHIC.TTF", [] { return trueTypeFont("MSGOTHIC", 8192); }, release},
    };

    for (const auto& f : files) {
        const std::string host = root + "/" + f.path;
        // No folder is created before this loop, so WINDOWS and WINDOWS/SYSTEM must come from
        // writeHostFile() or exist already.
        if (!writeHostFile(host, f.bytes(), f.mtime)) {
            error = "cannot write " + host;
            return false;
        }
    }
    std::error_code ec;
    // No row of the table lies in these folders, so they have to be made by name. One that already
    // exists is no error, which lets the function run again over the same root.
    for (const char* dir : {"WINDOWS/TEMP", "WINDOWS/TORUMEK"}) {
        std::filesystem::create_directories(root + "/" + dir, ec);
        if (ec) {
            error = "cannot create " + root + "/" + dir + ": " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace torumek::demo
