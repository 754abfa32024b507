// Any bytes as DATE.DAT: the readers give lines or nothing, and six lines
// read and written back read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_drive.h"
#include "store/date_file.h"

using namespace torumek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzDrive& d = fuzz::drive();
    d.writeStore("DATE.DAT", std::string(reinterpret_cast<const char*>(data), size));
    const Bytes path = "C:\\WINDOWS\\TORUMEK\\DATE.DAT";

    const auto start = readDateFileStart(d.fs(), path, 6);
    // A base is the first line of its pair unless that is today's stamp.
    for (WatchedKind kind : {WatchedKind::SystemIni, WatchedKind::WinIni, WatchedKind::FileList}) {
        const auto [first, second] = basePairOf(kind);
        const auto base = baseOf(d.fs(), path, kind, "261220");
        const auto upToFirst = readDateFileStart(d.fs(), path, first);
        if (base.has_value() && !upToFirst) std::abort();
        if (!base || !upToFirst) continue;
        const Bytes& firstLine = upToFirst->back();
        if (firstLine != "261220" && *base != firstLine) std::abort();
        if (firstLine == "261220") {
            const auto upToSecond = readDateFileStart(d.fs(), path, second);
            if (!upToSecond || *base != upToSecond->back()) std::abort();
        }
    }
    const auto six = readAllSix(d.fs(), path);
    if (six.has_value() != start.has_value()) std::abort();
    if (!six) return 0;
    for (std::size_t i = 0; i < six->size(); ++i)
        if ((*six)[i] != (*start)[i]) std::abort();

    if (writeAllSix(d.fs(), path, *six) != FsStatus::Ok) std::abort();
    const auto again = readAllSix(d.fs(), path);
    if (!again || *again != *six) std::abort();
    return 0;
}
