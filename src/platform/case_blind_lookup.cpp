#include "platform/case_blind_lookup.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>

#include "platform/cp932.h"
#include "platform/cp932_text.h"

namespace torumek {

namespace {

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

// The cached listing is good as long as the directory's mtime is unchanged. The pointer stays
// valid while other directories are added, but a later call for the same one may refill or erase
// it.
const CaseBlindLookup::Listing* CaseBlindLookup::listing(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        listings_.erase(dir);
        return nullptr;
    }
    auto it = listings_.find(dir);
    if (it != listings_.end() && sameTime(it->second.mtime, st.st_mtim)) return &it->second;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return nullptr;
    Listing l;
    // Taken before reading, so that a change made during the scan shows up as a newer mtime on the
    // next call.
    l.mtime = st.st_mtim;
    while (true) {
        // readdir() returns null both at the end and on an error; only errno tells them apart. It
        // is saved below before closedir() can change it.
        errno = 0;
        dirent* e = ::readdir(d);
        if (!e) break;
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        // The first of several names that differ only in case wins.
        l.names.emplace(upperAscii(hostNameToCp932(e->d_name)), e->d_name);
        l.exact.insert(e->d_name);
    }
    const bool readError = errno != 0;
    ::closedir(d);
    // Half a listing must not pass for the directory.
    if (readError) return nullptr;
    return &(listings_[dir] = std::move(l));
}

FsStatus CaseBlindLookup::driveRoot(const Bytes& dosPath, std::string& host, std::vector<Bytes>& parts) {
    auto parsed = parseDosPath(dosPath);
    if (!parsed) return FsStatus::BadPath;
    auto root = drives_.roots.find(parsed->drive);
    if (root == drives_.roots.end()) return FsStatus::BadPath;
    host = root->second.str();
    redirectSystemDirectory(*parsed, root->second.str());
    parts = std::move(parsed->components);
    return FsStatus::Ok;
}

// Ok says only that the drive is known, not that the path exists. With README.TXT in the cached
// listing, readme.txt becomes README.TXT; without a listing it stays as written.
FsStatus CaseBlindLookup::resolveQuick(const Bytes& dosPath, std::string& host) {
    std::vector<Bytes> parts;
    if (FsStatus s = driveRoot(dosPath, host, parts); s != FsStatus::Ok) return s;
    for (const Bytes& part : parts) {
        std::string exact = cp932ToHostName(part);
        auto cached = listings_.find(host);
        if (cached != listings_.end()) {
            auto hit = cached->second.names.find(upperAscii(part));
            // A name on disk exactly as written wins over another that differs in case.
            if (hit != cached->second.names.end() && !cached->second.exact.count(exact)) exact = hit->second;
        }
        host += "/" + exact;
    }
    return FsStatus::Ok;
}

FsStatus CaseBlindLookup::resolveCareful(const Bytes& dosPath, std::string& host, bool* leafExists) {
    std::vector<Bytes> parts;
    if (FsStatus s = driveRoot(dosPath, host, parts); s != FsStatus::Ok) return s;
    // A path with no components is the drive root itself and counts as existing.
    if (leafExists) *leafExists = true;
    bool missingDir = false;
    const auto inHost = [&host](const std::string& name) {
        std::string path = host;
        path += '/';
        path += name;
        return path;
    };
    for (size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        std::string exact = cp932ToHostName(parts[i]);
        struct stat st {};
        // lstat, so that a symbolic link whose target is missing still counts as a name on disk.
        bool exists = ::lstat(inHost(exact).c_str(), &st) == 0;
        // Names on DOS drives are mostly all upper or all lower case:
        // those are tried before a big directory is read whole.
        for (const Bytes& folded : {upperAscii(parts[i]), lowerAscii(parts[i])}) {
            if (exists) break;
            std::string name = cp932ToHostName(folded);
            if (name != exact && ::lstat(inHost(name).c_str(), &st) == 0) {
                exact = std::move(name);
                exists = true;
            }
        }
        if (!exists) {
            if (const Listing* l = listing(host)) {
                auto hit = l->names.find(upperAscii(parts[i]));
                if (hit != l->names.end()) {
                    exact = hit->second;
                    exists = true;
                }
            }
        }
        host += "/" + exact;
        // Go on to the end, so that a message can name the whole path.
        if (!exists && !last) missingDir = true;
        if (last && leafExists) *leafExists = exists;
    }
    // A missing last component still gives Ok, with leafExists false, as for a file about to be
    // created. For A\B\C.TXT without B the result is NotFound, yet `host` holds the full path.
    return missingDir ? FsStatus::NotFound : FsStatus::Ok;
}

// Changes the second component alone; what follows WINDOWS\SYSTEM is kept. Paths with fewer than
// two components are left as they are.
void CaseBlindLookup::redirectSystemDirectory(DosPath& path, const std::string& rootHost) {
    auto system = drives_.systemDirectories.find(path.drive);
    if (system == drives_.systemDirectories.end() || path.components.size() < 2) return;
    if (upperAscii(path.components[0]) != "WINDOWS" || upperAscii(path.components[1]) != "SYSTEM") return;
    const Listing* root = listing(rootHost);
    if (!root) return;
    auto windows = root->names.find("WINDOWS");
    if (windows == root->names.end()) return;
    const Listing* inWindows = listing(rootHost + "/" + windows->second);
    // A real SYSTEM folder, in whatever case, takes precedence over the redirection.
    if (inWindows && inWindows->names.count("SYSTEM")) return;
    // Back to CP932, because the resolvers convert every component to a host name themselves.
    path.components[1] = hostNameToCp932(system->second);
}

}  // namespace torumek
