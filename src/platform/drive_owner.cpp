/*
 * Turns a process running as root into the owner of the drive it works on. becomeDriveOwner()
 * takes the uid from the root folder, collects that account's groups, name and home, switches
 * supplementary groups, group and user id, checks the result, and only then rewrites the
 * environment. driveRootFolder() supplies the folder to look at, and driveTableAgain() rebuilds
 * the drive table under the rights the process has by then.
 */
#include "platform/drive_owner.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace torumek {

namespace {

struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
    std::optional<std::string> name, home;
};

// The folder's own uid and gid stand when the uid has no passwd entry, with no groups, name or
// home. An entry replaces the gid with the account's primary group.
Account accountOf(const struct stat& root) {
    Account a;
    a.uid = root.st_uid;
    a.gid = root.st_gid;
    const struct passwd* pw = ::getpwuid(root.st_uid);
    if (!pw) return a;
    a.gid = pw->pw_gid;
    a.name = pw->pw_name;
    // A home that is empty or relative is left out, and takeEnvironment() then unsets HOME.
    if (pw->pw_dir && pw->pw_dir[0] == '/') a.home = pw->pw_dir;
    int count = 16;
    while (true) {
        a.groups.assign(static_cast<std::size_t>(count), 0);
        int n = count;
        // A list too small gives -1 and the needed number in n: with 40 groups the first call has
        // room for 16, the second for 40.
        if (::getgrouplist(pw->pw_name, pw->pw_gid, a.groups.data(), &n) >= 0) {
            a.groups.resize(static_cast<std::size_t>(n));
            break;
        }
        // n now holds how many there are; a list that keeps growing is cut.
        if (n <= count || count > 65536) {
            a.groups.assign(1, pw->pw_gid);
            break;
        }
        count = n;
    }
    return a;
}

// Prints the current errno, so it has to be called before anything else changes it.
std::string failed(const std::string& what, const std::string& root, const Account& a) {
    return "torumek: cannot take the identity of uid " + std::to_string(a.uid) + ", the owner of the drive root " +
           root + ": " + what + ": " + std::strerror(errno);
}

// Root's own folders for caches and settings would be the wrong ones, and
// ones this user may not write.
void takeEnvironment(const Account& a) {
    if (a.home)
        ::setenv("HOME", a.home->c_str(), 1);
    else
        ::unsetenv("HOME");
    if (a.name) {
        ::setenv("USER", a.name->c_str(), 1);
        ::setenv("LOGNAME", a.name->c_str(), 1);
    } else {
        ::unsetenv("USER");
        ::unsetenv("LOGNAME");
    }
    for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        ::unsetenv(name);
}

}  // namespace

std::string driveRootFolder(const DriveTable& drives) {
    const auto root = drives.roots.find(drives.currentDrive);
    return root == drives.roots.end() ? std::string() : root->second;
}

DriveTable driveTableAgain(const DriveTable& found) {
    DriveTable again = driveTableForRoot(driveRootFolder(found));
    // driveTableForRoot() starts at the root, so the place below it is carried over.
    again.currentSubdir = found.currentSubdir;
    return again;
}

std::optional<std::string> becomeDriveOwner(const std::string& driveRoot, bool keepRoot) {
    if (keepRoot || ::geteuid() != 0) return std::nullopt;
    struct stat st {};
    if (::stat(driveRoot.c_str(), &st) != 0) return "torumek: drive root " + driveRoot + ": " + std::strerror(errno);
    if (st.st_uid == 0) return std::nullopt;
    const Account a = accountOf(st);
    // Groups and gid come before the uid, because after setuid() the process no longer has the
    // privilege to change them.
    if (::setgroups(a.groups.size(), a.groups.data()) != 0) return failed("setgroups", driveRoot, a);
    if (::setgid(a.gid) != 0) return failed("setgid", driveRoot, a);
    if (::setuid(a.uid) != 0) return failed("setuid", driveRoot, a);
    // Every id must be the user's, with no way back to root.
    uid_t ruid = 0, euid = 0, suid = 0;
    gid_t rgid = 0, egid = 0, sgid = 0;
    if (::getresuid(&ruid, &euid, &suid) != 0 || ::getresgid(&rgid, &egid, &sgid) != 0 || ruid != a.uid ||
        euid != a.uid || suid != a.uid || rgid != a.gid || egid != a.gid || sgid != a.gid) {
        // No call need have failed here, so errno is set for failed() to print.
        errno = EPERM;
        return failed("checking the new ids", driveRoot, a);
    }
    if (::setuid(0) == 0) {
        errno = EPERM;
        return failed("giving up root for good", driveRoot, a);
    }
    takeEnvironment(a);
    return std::nullopt;
}

}  // namespace torumek
