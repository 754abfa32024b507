/*
 * Drops a root run to the user who owns the drive and words the notes and commands root needs
 * afterwards. The account is looked up first, then the process ids are changed and verified, and
 * only after that are the environment and one process-wide record set. Notes and command prefixes
 * are built from that record and are empty while it is unset, so they can be added to a line
 * without a test.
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

Account accountOf(const PathOwner& owner) {
    Account a;
    a.uid = owner.uid;
    a.gid = owner.gid;
    const struct passwd* pw = ::getpwuid(owner.uid);
    if (!pw) return a;
    a.gid = pw->pw_gid;
    a.name = pw->pw_name;
    if (pw->pw_dir && pw->pw_dir[0] == '/') a.home = pw->pw_dir;
    // getgrouplist fails when the array is too small and puts the needed count in n: with 40
    // groups the first round offers 16 and fails, the second offers 40.
    int count = 16;
    while (true) {
        a.groups.assign(static_cast<std::size_t>(count), 0);
        int n = count;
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

// Reads errno, so it has to come straight after the failing call or after errno was set by hand.
std::string failed(const std::string& what, const std::string& where, const Account& a) {
    return "torumek: cannot take the identity of uid " + std::to_string(a.uid) + ", the owner of " + where + ": " +
           what + ": " + std::strerror(errno);
}

// Makes one shell word of s. Inside single quotes only the quote itself needs care: it ends the
// quoting, adds an escaped quote and starts again, so it's becomes 'it'\''s'.
std::string quotedWord(const std::string& s) {
    if (s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:@") ==
        std::string::npos)
        return s;
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::optional<TakenIdentity>& taken() {
    static std::optional<TakenIdentity> identity;
    return identity;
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
    return root == drives.roots.end() ? std::string() : root->second.str();
}

DriveTable driveTableAgain(const DriveTable& found) {
    DriveTable again = driveTableForRoot(driveRootFolder(found));
    again.currentSubdir = found.currentSubdir;
    return again;
}

// Nothing is put back on failure: an error can return with groups or ids already changed, so the
// process must not carry on as if it were still root. The owner must not be uid 0, or the last
// check finds root within reach and fails.
std::optional<std::string> becomeDriveOwner(const PathOwner& owner) {
    const Account a = accountOf(owner);
    const std::string& where = owner.where;
    // Groups and gid go first because setuid takes away the privilege to change them. For a uid
    // without an account the list is empty, which drops root's supplementary groups.
    if (::setgroups(a.groups.size(), a.groups.data()) != 0) return failed("setgroups", where, a);
    if (::setgid(a.gid) != 0) return failed("setgid", where, a);
    if (::setuid(a.uid) != 0) return failed("setuid", where, a);
    // Every id must be the user's, with no way back to root.
    uid_t ruid = 0, euid = 0, suid = 0;
    gid_t rgid = 0, egid = 0, sgid = 0;
    // The saved ids count as much as the other two: a saved uid of 0 would let the process switch
    // back.
    if (::getresuid(&ruid, &euid, &suid) != 0 || ::getresgid(&rgid, &egid, &sgid) != 0 || ruid != a.uid ||
        euid != a.uid || suid != a.uid || rgid != a.gid || egid != a.gid || sgid != a.gid) {
        errno = EPERM;
        return failed("checking the new ids", where, a);
    }
    if (::setuid(0) == 0) {
        errno = EPERM;
        return failed("giving up root for good", where, a);
    }
    takeEnvironment(a);
    taken() = TakenIdentity{a.uid, a.gid, a.name, where};
    return std::nullopt;
}

const std::optional<TakenIdentity>& takenIdentity() { return taken(); }

std::string asTakenIdentity() {
    const std::optional<TakenIdentity>& who = taken();
    if (!who) return {};
    if (who->name) return "runuser -u " + quotedWord(*who->name) + " -- ";
    // No account means no name for runuser, so the numbers are given, and clearing the groups
    // matches the empty list the run itself has.
    return "setpriv --reuid=" + std::to_string(who->uid) + " --regid=" + std::to_string(who->gid) +
           " --clear-groups -- ";
}

std::string wineCommandForStarter(const std::string& prefix, const std::string& command) {
    const std::string as = asTakenIdentity();
    return as.empty() ? command : as + "env WINEPREFIX=" + quotedWord(prefix) + " " + command;
}

std::string storeToMakeNote(const std::string& store) {
    const std::optional<TakenIdentity>& who = taken();
    if (!who) return {};
    return "; the run took the identity of " + takenIdentityText(*who) + ", the owner of " + who->where +
           ", so make it as that user: " + asTakenIdentity() + "mkdir " + quotedWord(store);
}

std::string takenIdentityText(const TakenIdentity& who) {
    return who.name ? *who.name + " (uid " + std::to_string(who.uid) + ")" : "uid " + std::to_string(who.uid);
}

std::string storeOwnerNote(const std::string& store, const std::optional<HostPath>& failing) {
    const std::optional<TakenIdentity>& who = takenIdentity();
    if (!who) return {};
    // The nearest folder there is: a missing store is made in its parent.
    std::string folder = store;
    struct stat st {};
    while (::stat(folder.c_str(), &st) != 0) {
        const HostPath up = HostPath(folder).parent();
        if (up.str() == "/" || up.str() == ".") return {};
        folder = up.str();
    }
    // A file of the store's that another user owns stands for the store.
    struct stat file {};
    // The compared text includes the slash, so for store /a/s the file /a/s/x is inside and
    // /a/s2/x is not. lstat judges a link by its own owner, not its target's.
    const bool inStore = failing && failing->str().compare(0, store.size() + 1, store + "/") == 0 &&
                         ::lstat(failing->c_str(), &file) == 0;
    uid_t owner = st.st_uid;
    std::string what = folder;
    if (owner == who->uid && inStore && file.st_uid != who->uid) {
        owner = file.st_uid;
        what = failing->str();
    }
    if (owner == who->uid) return {};
    std::string ownerName = "uid " + std::to_string(owner);
    if (const struct passwd* pw = ::getpwuid(owner)) ownerName = pw->pw_name;
    // A trailing colon makes chown set the user's login group too, which needs an account; a bare
    // uid changes the owner alone.
    const std::string user = who->name ? *who->name + ":" : std::to_string(who->uid);
    // Only the store is changed with everything in it; a parent reached by climbing may hold
    // unrelated files, so it is changed alone.
    const std::string chown = folder == store ? "chown -R " : "chown ";
    return "; the run took the identity of " + takenIdentityText(*who) + ", the owner of " + who->where + ", and " +
           what + " belongs to " + ownerName + " (" + chown + user + " " + quotedWord(folder) +
           ", or run with --as-root to keep root's identity)";
}

}  // namespace torumek
