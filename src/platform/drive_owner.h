#pragma once
#include <optional>
#include <string>

#include "platform/drive_table.h"

namespace torumek {

// Who a run is. Started as root (effective uid 0) over a drive whose root
// folder another user owns, a run becomes that user: the user's
// supplementary groups, group and user id, in that order, each checked, so
// nothing the drive's owner planted (a link, a folder in the store's place)
// can make it read or write what that user could not. HOME and USER become
// the user's and the XDG folders of root are dropped, so caches and
// settings are the user's too. A user with no account here gets the root
// folder's group and no supplementary groups and no home.
//
// Nothing happens for a run that is not root, for a drive that root owns,
// or when `keepRoot` (--as-root: a drive that root administers). nullopt
// when the run may go on, otherwise the one line to print.
std::optional<std::string> becomeDriveOwner(const std::string& driveRoot, bool keepRoot);

// The folder whose owner a run takes: the root of the current drive.
std::string driveRootFolder(const DriveTable& drives);

// The drive found before the identity changed, looked up again with the
// rights the run now has, so that what it learnt of the drive (the Wine
// system directory) is what its owner sees.
DriveTable driveTableAgain(const DriveTable& found);

}  // namespace torumek
