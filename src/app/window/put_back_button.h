#pragma once
#include "platform/bytes.h"
#include "platform/platform.h"

namespace torumek {

class ChangesWindow;
class QtControls;

// On a Wine prefix, the changes view of a registry check file or a trace file gets a button that puts back
// what the file's undo file undoes (through Wine's regedit, as the user who runs the window) and, for a
// trace, the INI files COMMAND changed (from the trace's copies), then checks the registry again and shows
// the result in the view. Enabled only when there is something to put back.
void addPutBackButton(ChangesWindow& view, QtControls& ui, Platform& platform, const Bytes& storeName);

}  // namespace torumek
