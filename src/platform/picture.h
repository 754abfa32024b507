#pragma once
#include <cstdint>
#include <vector>

namespace torumek {

// A decoded picture: width x height pixels, 0xAARRGGBB, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

}  // namespace torumek
