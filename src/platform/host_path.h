#pragma once
#include <string>
#include <utility>

namespace torumek {

// A path on the host, in the host's bytes. Bytes carries DOS paths in CP932
// as well, so a host path has a type of its own: one cannot pass for the
// other without a word at the call.
class HostPath {
public:
    explicit HostPath(std::string path) : path_(std::move(path)) {}

    const std::string& str() const { return path_; }
    const char* c_str() const { return path_.c_str(); }

    bool operator==(const HostPath&) const = default;

private:
    std::string path_;
};

}  // namespace torumek
