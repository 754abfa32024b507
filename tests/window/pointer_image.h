#pragma once
// The pointer's image as the X server shows it (XFixes), kept apart from
// Qt's headers, which Xlib's macros would break.
#include <cstdint>
#include <vector>

namespace torumek::fixtures {

struct PointerImage {
    int x = 0, y = 0;        // the pointer on the screen
    int xhot = 0, yhot = 0;  // its hot spot inside the image
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;  // premultiplied, rows top to bottom
};

// False when there is no display or no XFixes.
bool currentPointerImage(PointerImage& out);

}  // namespace torumek::fixtures
