// Two store files as CompareFiles reads them: the input is the base, a NUL
// byte, then the current file. Both exist, so the comparison never fails to
// open; a file compared with itself never reports a change.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_drive.h"
#include "platform/cp932.h"
#include "watch/compare_files.h"

using namespace torumek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    const std::string base = input.substr(0, cut);
    const std::string current = cut == std::string::npos ? std::string() : input.substr(cut + 1);

    fuzz::FuzzDrive& d = fuzz::drive();
    d.writeStore("261201.LST", base);
    d.writeStore("NEW.LST", current);
    d.removeStore("L261220.chk");
    const Bytes store = "C:\\WINDOWS\\TORUMEK\\";
    const Bytes added = sj("追加 ="), deleted = sj("削除 =");

    const CompareOutcome outcome = CompareFiles(d.ui(), d.platform(), store + "261201.LST", store + "NEW.LST",
                                                store + "L261220.chk", "261201", added, deleted);
    if (outcome == CompareOutcome::OpenFailed) std::abort();
    if (outcome == CompareOutcome::Changed && !d.fs().canOpen(store + "L261220.chk")) std::abort();

    const CompareOutcome same = CompareFiles(d.ui(), d.platform(), store + "NEW.LST", store + "NEW.LST",
                                             store + "S261220.chk", "261201", added, deleted);
    if (same != CompareOutcome::NoChange) std::abort();
    return 0;
}
