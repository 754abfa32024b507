// Any bytes as a .BMP or .ICO dropped on Image1: the decoder gives a picture
// whose pixels fill its size, or nothing; never a crash or a huge allocation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "browser/picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto picture = torumek::decodePicture(bytes);
    if (picture) {
        if (picture->width <= 0 || picture->height <= 0) std::abort();
        if (picture->pixels.size() !=
            static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height))
            std::abort();
    }
    return 0;
}
