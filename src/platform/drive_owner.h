#pragma once
#include <optional>
#include <string>

#include "platform/drive_table.h"
#include "platform/host_path.h"
#include "platform/path_owners.h"

namespace torumek {

// Who a run is. Started as root over a drive that another user owns (the
// one user other than root that judgePathOwners found on its paths), a run
// becomes that user: the user's supplementary groups, group and user id, in
// that order, each checked, so nothing the drive's owner planted (a link, a
// folder in the store's place) can make it read or write what that user
// could not. HOME and USER become the user's and the XDG folders of root are
// dropped, so caches and settings are the user's too. A user with no account
// here gets the group of the component it owns, no supplementary groups and
// no home. nullopt when the run may go on, otherwise the one line to print.
std::optional<std::string> becomeDriveOwner(const PathOwner& owner);

// The identity a root run took, for what it tells the root who started it.
struct TakenIdentity {
    uid_t uid = 0;
    gid_t gid = 0;
    std::optional<std::string> name;  // none for a uid with no account here
    std::string where;                // the component that gave it
};
const std::optional<TakenIdentity>& takenIdentity();
std::string takenIdentityText(const TakenIdentity& who);

// What runs a command line as the identity taken, for root to paste
// ("runuser -u u -- "); empty when the run took none.
std::string asTakenIdentity();

// A command line on the Wine prefix `prefix` for the person who started the
// run: `command` itself, or after a run that took another user's identity,
// that user's with WINEPREFIX set, since Wine refuses a prefix its caller
// does not own ("runuser -u u -- env WINEPREFIX=/p wineserver -w").
std::string wineCommandForStarter(const std::string& prefix, const std::string& command);

// After a run took another user's identity, what to add to the line saying
// the store is missing: root would make a store that user cannot write.
std::string storeToMakeNote(const std::string& store);

// After a run took another user's identity, what to add to a line saying
// the store (or the folder it would be made in, or its `failing` file)
// could not be created, read or written: whose identity, whose folder, and
// what to do. Empty when there is nothing of another user's to tell.
std::string storeOwnerNote(const std::string& store, const std::optional<HostPath>& failing = std::nullopt);

// The folder whose owner a run takes: the root of the current drive.
std::string driveRootFolder(const DriveTable& drives);

// The drive found before the identity changed, looked up again with the
// rights the run now has, so that what it learnt of the drive (the Wine
// system directory) is what its owner sees.
DriveTable driveTableAgain(const DriveTable& found);

}  // namespace torumek
