/*
 * Copies the X server's current cursor image, with its position and hot spot, into a plain
 * structure over a display connection opened and closed within the call. On failure the caller's
 * structure is left untouched.
 */
#include "pointer_image.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace torumek::fixtures {

bool currentPointerImage(PointerImage& out) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    int eventBase = 0, errorBase = 0;
    XFixesCursorImage* cursor =
        XFixesQueryExtension(display, &eventBase, &errorBase) ? XFixesGetCursorImage(display) : nullptr;
    if (cursor) {
        out.x = cursor->x;
        out.y = cursor->y;
        out.xhot = cursor->xhot;
        out.yhot = cursor->yhot;
        out.width = cursor->width;
        out.height = cursor->height;
        // XFixes delivers each pixel in an unsigned long, which is 64 bits wide on many systems,
        // so the values are narrowed one by one rather than copied as a block.
        out.argb.assign(static_cast<size_t>(cursor->width) * cursor->height, 0);
        for (size_t i = 0; i < out.argb.size(); ++i)
            out.argb[i] = static_cast<std::uint32_t>(cursor->pixels[i] & 0xFFFFFFFFu);
        XFree(cursor);
    }
    XCloseDisplay(display);
    return cursor != nullptr;
}

}  // namespace torumek::fixtures
