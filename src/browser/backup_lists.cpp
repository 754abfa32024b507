/*
 * Lists the store's files kind by kind: each function passes a wildcard pattern to storeFiles,
 * which asks the file system for the matching names in the store directory.
 */
#include "browser/backup_lists.h"

#include "store/registry_names.h"
#include "store/store_paths.h"
#include "store/trace_names.h"

namespace torumek {

namespace {

std::vector<Bytes> storeFiles(FileSystem& fs, const char* pattern) {
    return fs.list(StorePaths::fromCurrentDirectory(fs).store(pattern));
}

}  // namespace

std::vector<Bytes> listWinIniBackups(FileSystem& fs) { return storeFiles(fs, "W*.INI"); }
std::vector<Bytes> listSystemIniBackups(FileSystem& fs) { return storeFiles(fs, "S*.INI"); }
std::vector<Bytes> listFileLists(FileSystem& fs) { return storeFiles(fs, "*.LST"); }
std::vector<Bytes> listWinIniCheckFiles(FileSystem& fs) { return storeFiles(fs, "W*.CHK"); }
std::vector<Bytes> listSystemIniCheckFiles(FileSystem& fs) { return storeFiles(fs, "S*.CHK"); }

std::vector<Bytes> listDirectoryCheckFiles(FileSystem& fs) {
    std::vector<Bytes> names = storeFiles(fs, "L*.CHK");
    const std::vector<Bytes> traces = storeFiles(fs, kTraceFilePattern);
    // Joined, not merged: the traces follow all the L*.CHK names, and no duplicate is taken out.
    names.insert(names.end(), traces.begin(), traces.end());
    return names;
}

std::vector<Bytes> listRegistryCheckFiles(FileSystem& fs) { return storeFiles(fs, kRegistryCheckPattern); }
std::vector<Bytes> listAutoexecCopies(FileSystem& fs) { return storeFiles(fs, "*.AUT"); }
std::vector<Bytes> listConfigSysCopies(FileSystem& fs) { return storeFiles(fs, "*.CON"); }

}  // namespace torumek
