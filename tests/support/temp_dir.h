#pragma once
#include <filesystem>
#include <string>

namespace torumek::fixtures {

// A fresh directory named `stem` and a random tail, below $TMPDIR (/tmp
// without it); throws when none can be made.
std::string makeTempDir(const std::string& stem);

// A fresh empty directory, removed with all it holds when the fixture ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace torumek::fixtures
