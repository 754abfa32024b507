#pragma once
#include <optional>

#include "browser/dropped_file.h"
#include "platform/picture.h"
#include "platform/platform.h"

namespace torumek {

// What became of a dropped file given to be opened.
struct DropOpening {
    enum class Outcome {
        Opened,
        // A named Windows file in neither directory, or a name that would
        // leave its directory: nothing to say.
        GivenUp,
        // An unknown type, or a file that could not be read or started.
        CannotOpen,
    };
    Outcome outcome = Outcome::CannotOpen;
    // The bitmap or icon to show, when the file was one.
    std::optional<Picture> picture;
};

// Opens the file in its tool, starts it when it is a program, or decodes it
// when it is a bitmap or an icon.
DropOpening openDroppedFile(Platform& platform, const DroppedFile& file);

}  // namespace torumek
