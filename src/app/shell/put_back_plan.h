#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/file_system.h"

namespace torumek {

// The undo file of a check file or trace file: what applying it puts back and what it says it leaves out,
// its lines in UTF-8.
struct RegistryPutBack {
    Bytes undoPath;                      // its DOS path in the store, as regedit on the prefix takes it
    std::vector<std::string> lines;      // the keys and values it writes or removes
    std::vector<std::string> notUndone;  // its "; not undone: " entries
};

// An INI file a trace saw COMMAND change, with the trace's copies of it from before and after COMMAND.
struct IniPutBack {
    Bytes dosPath;     // the INI file on the drive
    std::string name;  // as the trace names it, UTF-8
    std::string before, after;
    std::vector<std::string> returning, going;  // its lines the write brings back and takes away, UTF-8
};

// What the put-back button of a store file offers.
struct PutBackPlan {
    std::optional<RegistryPutBack> registry;
    std::vector<IniPutBack> ini;
    // The INI files COMMAND changed that cannot be put back, each with why (UTF-8).
    std::vector<std::string> iniLeftOut;
    // Why the undo file is not offered although it is there (it cannot be read); empty otherwise.
    std::string registryProblem;
    bool any() const { return registry.has_value() || !ini.empty(); }
};

// What the button offers for the store file `storeName` (a registry check file or a trace file); nothing for
// any other.
PutBackPlan putBackPlan(FileSystem& fs, const Bytes& storeName);

// Writes the trace's copy of the INI file back in place, durably; refused when the file no longer holds what
// it held after COMMAND.
enum class IniPutBackResult { Written, ChangedSince, Failed };
struct IniPutBackOutcome {
    IniPutBackResult result = IniPutBackResult::Failed;
    FsError error = FsStatus::Ok;  // Failed: why
};
IniPutBackOutcome putIniBack(FileSystem& fs, const IniPutBack& ini);

// The lines of a UTF-16LE file with or without its byte-order mark, in UTF-8; CR LF, LF or CR ends.
std::vector<std::string> utf16leLines(const std::string& bytes);

}  // namespace torumek
