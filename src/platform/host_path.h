#pragma once
#include <string>
#include <string_view>
#include <utility>

namespace torumek {

// A path on the host, in the host's bytes. Bytes carries DOS paths in CP932
// as well, so a host path has a type of its own: one cannot pass for the
// other without a word at the call.
class HostPath {
public:
    // No path: an error that was not at one, a drive not yet found.
    HostPath() = default;
    explicit HostPath(std::string path) : path_(std::move(path)) {}

    const std::string& str() const { return path_; }
    const char* c_str() const { return path_.c_str(); }
    bool empty() const { return path_.empty(); }

    // The folder holding the last component, as dirname(3) gives it:
    // "/a/b" -> "/a", "/a" -> "/", "/" -> "/", a single relative name (or
    // none) -> ".", "a/b" -> "a". Slashes at the end belong to no name.
    HostPath parent() const;
    // The path with one more component below it; no second slash where the
    // path already ends with one, and the bare name below no path.
    HostPath operator/(std::string_view name) const;

    bool operator==(const HostPath&) const = default;

private:
    std::string path_;
};

}  // namespace torumek
