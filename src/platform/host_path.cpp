/*
 * Derives one host path from another by editing text alone; the file system is not asked, so ".."
 * and links stay unresolved.
 */
#include "platform/host_path.h"

namespace torumek {

HostPath HostPath::parent() const {
    std::string_view p = path_;
    while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
    const std::size_t slash = p.rfind('/');
    if (slash == std::string_view::npos) return HostPath(".");
    // For "/a" this leaves nothing, which becomes "/" below; "a//b" leaves "a/", trimmed to "a".
    p = p.substr(0, slash);
    while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
    return HostPath(p.empty() ? std::string("/") : std::string(p));
}

HostPath HostPath::operator/(std::string_view name) const {
    if (path_.empty()) return HostPath(std::string(name));
    std::string joined = path_;
    if (joined.back() != '/') joined += '/';
    joined += name;
    return HostPath(std::move(joined));
}

}  // namespace torumek
