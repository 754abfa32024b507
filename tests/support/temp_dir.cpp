/*
 * Makes uniquely named temporary directories for the fixtures and removes a TempDir's tree when it
 * ends.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <cstdlib>
#include <stdexcept>

namespace torumek::fixtures {

std::string makeTempDir(const std::string& stem) {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/" + stem + "-XXXXXX";
    // mkdtemp replaces the X's in place, so templ then holds the real path.
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    return templ;
}

TempDir::TempDir() : path_(makeTempDir("torumek-dir")) {}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace torumek::fixtures
