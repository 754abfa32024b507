#pragma once
#include <string>

namespace torumek::fixtures {

// A fresh folder of root's in /tmp, mode 0755 whatever the umask, removed
// with all it holds when the fixture ends: where a test lays out the
// folders of its users.
class RootTempFolder {
public:
    explicit RootTempFolder(const std::string& stem);
    ~RootTempFolder();
    RootTempFolder(const RootTempFolder&) = delete;
    RootTempFolder& operator=(const RootTempFolder&) = delete;

    const std::string& str() const { return path_; }

private:
    std::string path_;
};

}  // namespace torumek::fixtures
