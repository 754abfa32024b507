#pragma once
#include <functional>

#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// Initialise: today's backups become the base of all three kinds; the date
// file as it was is kept in DATE.BAK. `made` hears of each store file made
// (today's generation backups, then today's file list) as soon as it is
// whole. False when a step failed: what was done stays done. `ui` only
// shows the busy pointer, which is normal again at the end.
bool initialiseDateFile(Controls& ui, Platform& platform, const std::function<void(const Bytes& name)>& made);

// Restore: DATE.BAK goes back in place of the date file. False when either
// step failed; the date file then stays whole as it was.
bool restoreDateFile(FileSystem& fs);

}  // namespace torumek
