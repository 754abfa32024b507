#pragma once
#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// Event handlers of Form1 over the store's own logic: each does what the
// logic below says and shows it on the controls, by the handler's own
// failure rule.

// Initialise (menu ONEWDATE) and restore (menu odateback) the date file.
void ONEWDATE_Click(Controls& ui, Platform& platform);
void odateback_Click(Controls& ui, Platform& platform);

// Back up now: the store copy selected in List1, dropped on the date label.
void Label1_DragDrop(Controls& ui, Platform& platform);

// Set comparison base: the backup or file list selected in List1, dropped
// on the notebook.
void Image3_DragDrop(Controls& ui, Platform& platform);

}  // namespace torumek
