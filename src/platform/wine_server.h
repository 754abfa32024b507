#pragma once
#include <string>

namespace torumek {

// Whether a wineserver runs for the prefix folder `prefixDir`: Wine saves a
// prefix's registry files late while its server runs, and at once when it
// ends. The server holds a lock on the file "lock" of its folder
// server-<device>-<inode> (of the prefix folder, in hex), which lies in
// /tmp/.wine-<uid>, or in the folder of /tmp that the prefix's file
// "wineserver" names (Debian's Wine). Nothing is started and no server is
// spoken to.
bool wineServerRunning(const std::string& prefixDir);

}  // namespace torumek
