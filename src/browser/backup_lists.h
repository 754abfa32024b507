#pragma once
#include <vector>

#include "platform/bytes.h"
#include "platform/file_system.h"

namespace torumek {

// The store files of one kind, by name, in the order the host lists them.
std::vector<Bytes> listWinIniBackups(FileSystem& fs);
std::vector<Bytes> listSystemIniBackups(FileSystem& fs);
std::vector<Bytes> listFileLists(FileSystem& fs);
std::vector<Bytes> listWinIniCheckFiles(FileSystem& fs);
std::vector<Bytes> listSystemIniCheckFiles(FileSystem& fs);
// The directories' check files, then the reports of traces, which tell file
// changes too.
std::vector<Bytes> listDirectoryCheckFiles(FileSystem& fs);
std::vector<Bytes> listRegistryCheckFiles(FileSystem& fs);
// The dated copies of AUTOEXEC.BAT and of CONFIG.SYS.
std::vector<Bytes> listAutoexecCopies(FileSystem& fs);
std::vector<Bytes> listConfigSysCopies(FileSystem& fs);

}  // namespace torumek
