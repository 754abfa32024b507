/*
 * Walks each given path component by component from "/", holding the current folder as a
 * descriptor so that every lookup starts from the folder just judged. One OwnerWalk serves one
 * call: the owner it finds and the folders it keeps gather over all the paths, and the first
 * refusal ends the run with its one line. Links are never left to the kernel; their targets are
 * spliced into the components still to be walked. A path that ends on a folder leaves its
 * descriptor in a WalkedFolder, which can later compare that folder with what the path then names.
 */
#include "platform/path_owners.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

namespace torumek {

namespace {

// As the kernel's own limit on links in one lookup.
constexpr int kMostLinks = 40;

// Returned as a string of its own, so one message can hold two of these although getpwuid() may
// reuse its storage. A uid with no account gives just "uid 1234".
std::string userText(uid_t uid) {
    const struct passwd* pw = ::getpwuid(uid);
    std::string text =
        pw ? std::string(pw->pw_name) + " (uid " + std::to_string(uid) + ")" : "uid " + std::to_string(uid);
    return text;
}

// The mask keeps the permission, set-id and sticky bits and drops the file type: a sticky folder
// open to all gives "1777", a plain one "0755".
std::string modeText(mode_t mode) {
    char text[8];
    (void)std::snprintf(text, sizeof text, "%04o", mode & 07777U);
    return text;
}

// A private group of the owner's: the owner's own group with no member but
// the owner, as user private groups are.
bool groupIsOwnersAlone(gid_t gid, uid_t owner) {
    const struct passwd* pw = ::getpwuid(owner);
    if (!pw || pw->pw_gid != gid) return false;
    // Copied before the group lookup, so that the comparison does not rest on the library's own
    // storage.
    const std::string name = pw->pw_name;
    const struct group* gr = ::getgrgid(gid);
    if (!gr) return false;
    // An empty member list passes: a user's primary group is recorded in the passwd entry and need
    // not be listed here.
    for (char** member = gr->gr_mem; member && *member; ++member)
        if (name != *member) return false;
    return true;
}

bool othersCanWrite(const struct stat& st) {
    // With the sticky bit, other writers cannot rename or remove entries they do not own, so mode
    // 1777 passes while 0777 does not.
    if (st.st_mode & S_ISVTX) return false;
    if (st.st_mode & S_IWOTH) return true;
    return (st.st_mode & S_IWGRP) && !groupIsOwnersAlone(st.st_gid, st.st_uid);
}

// Empty parts are dropped, so "/a//b/" gives "a", "b" and "/" gives nothing. "." and ".." stay in,
// for walk() to handle.
std::vector<std::string> componentsOf(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c != '/') {
            part += c;
            continue;
        }
        if (!part.empty()) parts.push_back(part);
        part.clear();
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// The root is shown as the empty string, so that appending "/" and a name never doubles the slash:
// "/a/b" gives "/a", and "/a" gives "".
std::string parentText(const std::string& shown) {
    const std::size_t slash = shown.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : shown.substr(0, slash);
}

std::string shownOrRoot(const std::string& shown) { return shown.empty() ? "/" : shown; }

class OwnerWalk {
public:
    Result<PathOwners, ErrorLine> run(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            // The link limit counts per path, while found_ carries on: two paths with different
            // owners are refused just as one mixed path is.
            links_ = 0;
            if (!walk(path)) return ErrorLine{refusal_};
        }
        return std::move(found_);
    }

private:
    bool refuse(std::string line) {
        refusal_ = "torumek: " + std::move(line);
        return false;
    }

    bool cannotLook(const std::string& shown, const char* what) {
        // Taken first, because building the message may change errno.
        const int err = errno;
        return refuse(shownOrRoot(shown) + ": " + what + ": " + std::strerror(err));
    }

    bool judge(const struct stat& st, const std::string& shown) {
        if (st.st_uid != 0) {
            // Root's components are passed over. The first other uid is kept with its place, so
            // that a later conflict can name both.
            if (!found_.owner) {
                found_.owner = PathOwner{st.st_uid, st.st_gid, shownOrRoot(shown)};
            } else if (found_.owner->uid != st.st_uid) {
                return refuse(shownOrRoot(shown) + " belongs to " + userText(st.st_uid) + " and " +
                              found_.owner->where + " to " + userText(found_.owner->uid) +
                              ": a root run over two users' folders is refused (--as-root runs it as root)");
            }
        }
        // Only folders are judged by mode: a link's own permission bits say nothing about who may
        // change it.
        if (S_ISDIR(st.st_mode) && othersCanWrite(st))
            return refuse(shownOrRoot(shown) +
                          ": a folder others than its owner can write, without the sticky bit (mode " +
                          modeText(st.st_mode) + "): a root run over it is refused (--as-root runs it as root)");
        return true;
    }

    // The folder "/" as a descriptor, judged.
    int openTop(std::string& shown) {
        shown.clear();
        const int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            cannotLook(shown, "opening");
            return -1;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !judge(st, shown)) {
            // judge() leaves a line in refusal_ when it refuses, so an empty one means that
            // fstat() failed and errno is still to be told.
            if (refusal_.empty()) cannotLook(shown, "looking at");
            ::close(fd);
            return -1;
        }
        return fd;
    }

    bool walk(const std::string& path) {
        std::string shown;
        int fd = openTop(shown);
        if (fd < 0) return false;
        std::deque<std::string> rest;
        for (std::string& part : componentsOf(path)) rest.push_back(std::move(part));
        bool ok = true;
        // Stays true when no component is left to walk, so the path "/" ends on the root folder
        // itself.
        bool endsOnFolder = true;
        while (ok && !rest.empty()) {
            const std::string name = rest.front();
            rest.pop_front();
            if (name == ".") continue;
            // The text follows the descriptor: for ".." the kernel looks up the parent of fd, and
            // `here` drops its last part. At the root both stay where they are.
            std::string here = name == ".." ? parentText(shown) : shown;
            if (name != "..") here.append("/").append(name);
            struct stat st {};
            if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                // Not an error: the path ends here with ok still true, and no folder is kept for
                // it.
                if (errno == ENOENT || errno == ENOTDIR) {
                    endsOnFolder = false;
                    break;
                }
                ok = cannotLook(here, "looking at");
                break;
            }
            if (!judge(st, here)) {
                ok = false;
                break;
            }
            if (S_ISLNK(st.st_mode)) {
                // May replace fd and `shown` (absolute target) and puts the target's parts at the
                // front of `rest`. The loop then goes on from there, or stops when ok is false.
                ok = followLink(fd, name, here, shown, rest);
                continue;
            }
            if (!S_ISDIR(st.st_mode)) {
                endsOnFolder = false;
                break;
            }
            // O_PATH asks for no read permission on the folder itself, and O_NOFOLLOW makes the
            // open fail if a link has taken the name since fstatat().
            const int next = ::openat(fd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat opened {};
            if (next < 0 || ::fstat(next, &opened) != 0) {
                ok = cannotLook(here, "opening");
                if (next >= 0) ::close(next);
                break;
            }
            // What was judged is what was opened.
            if (opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
                ::close(next);
                ok = refuse(here + ": changed while it was judged");
                break;
            }
            ::close(fd);
            fd = next;
            shown = here;
        }
        if (ok && endsOnFolder && rest.empty()) {
            // The descriptor now belongs to the WalkedFolder, hence the return before the close
            // below. It is stored with the path as given, not as resolved, because that is what
            // gets looked up again.
            found_.folders.emplace_back(fd, path);
            return true;
        }
        ::close(fd);
        return ok;
    }

    // The link's target takes its place: walked from "/" when absolute, from
    // the link's folder otherwise.
    bool followLink(int& fd, const std::string& name, const std::string& here, std::string& shown,
                    std::deque<std::string>& rest) {
        // The 40th link of a path is still followed; the 41st fails with ELOOP, which also ends a
        // loop of links.
        if (++links_ > kMostLinks) {
            errno = ELOOP;
            return cannotLook(here, "following");
        }
        std::string target(4096, '\0');
        const ssize_t n = ::readlinkat(fd, name.c_str(), target.data(), target.size());
        // readlinkat() cuts a long target without an error, so a full buffer is taken as too long
        // rather than walked as a shortened path.
        if (n < 0 || static_cast<std::size_t>(n) >= target.size()) {
            if (n >= 0) errno = ENAMETOOLONG;
            return cannotLook(here, "reading the link");
        }
        target.resize(static_cast<std::size_t>(n));
        const std::vector<std::string> parts = componentsOf(target);
        // For "/a/b" where "a" links to "c/d", `rest` goes from "b" to "c", "d", "b".
        rest.insert(rest.begin(), parts.begin(), parts.end());
        // A relative target needs no move: fd and `shown` still stand for the folder that holds
        // the link.
        if (target.empty() || target[0] != '/') return true;
        ::close(fd);
        fd = openTop(shown);
        return fd >= 0;
    }

    PathOwners found_;
    std::string refusal_;
    int links_ = 0;
};

}  // namespace

WalkedFolder::~WalkedFolder() {
    if (fd_ >= 0) ::close(fd_);
}

WalkedFolder& WalkedFolder::operator=(WalkedFolder&& o) noexcept {
    if (this != &o) {
        // The folder held so far is closed first, and `o` is left with -1, so each descriptor has
        // one owner.
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.fd_;
        path_ = std::move(o.path_);
        o.fd_ = -1;
    }
    return *this;
}

std::string WalkedFolder::lookedUpAgain() const {
    struct stat now {
    }, then{};
    if (::stat(path_.c_str(), &now) != 0) return std::strerror(errno);
    // Device and inode together identify the folder. The open descriptor keeps its inode from
    // being reused, so equal numbers mean the same folder.
    if (fd_ < 0 || ::fstat(fd_, &then) != 0 || now.st_dev != then.st_dev || now.st_ino != then.st_ino)
        return "changed while the run took the identity of its owner";
    return {};
}

Result<PathOwners, ErrorLine> judgePathOwners(const std::vector<std::string>& paths) { return OwnerWalk().run(paths); }

}  // namespace torumek
