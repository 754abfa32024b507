#pragma once
// Binary files of the demo drive. The pictures and the Write document are
// real files of their formats; programs, drivers and fonts only carry their
// format's header and filler, enough to look right in a listing.
#include <cstdint>
#include <string>

#include "ini_text.h"

namespace torumek::demo {

// A Windows 3.x bitmap of the argyle wallpaper: 4 bits a pixel with the
// 16-colour palette, `width` x `height` pixels.
std::string argyleBitmap(int width, int height);
// A 24-bit bitmap with a diagonal colour ramp.
std::string rampBitmap(int width, int height);

// The registration database: "SHCC3.10" and a few associations.
std::string registrationDatabase(bool withInstalledProgram);

// An executable (program, driver, library or raster font): "MZ" header, the
// stub message, then `size` bytes in all of filler that depends on `seed`.
std::string executableImage(const std::string& seed, std::size_t size);
std::string helpFile(const Bytes& title, std::size_t size);
std::string trueTypeFont(const std::string& seed, std::size_t size);
// A Write document holding the paragraphs.
std::string writeDocument(const Lines& paragraphs);

}  // namespace torumek::demo
