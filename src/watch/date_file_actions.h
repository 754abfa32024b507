#pragma once
#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// Initialise: today's backups become the base of all three kinds; the date
// file as it was is kept in DATE.BAK.
void ONEWDATE_Click(Controls& ui, Platform& platform);

// Restore: DATE.BAK goes back in place of the date file.
void odateback_Click(Controls& ui, Platform& platform);

}  // namespace torumek
