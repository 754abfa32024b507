/*
 * Ties a folder's life to an object: mkdtemp creates it, the destructor deletes it.
 */
#include "owner/root_temp_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace torumek::fixtures {

RootTempFolder::RootTempFolder(const std::string& stem) {
    std::string templ = "/tmp/" + stem + "-XXXXXX";
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp");
    // mkdtemp has written the final name over the X's; its mode 0700 would shut other users out.
    path_ = templ;
    ::chmod(path_.c_str(), 0755);
}

RootTempFolder::~RootTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace torumek::fixtures
