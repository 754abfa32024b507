#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/picture.h"

namespace torumek {

// The largest picture file Image1 reads; larger files are not loaded.
inline constexpr std::uint64_t kMaxPictureFileBytes = 64u * 1024 * 1024;

// A Windows 3.x bitmap (.BMP: 1, 4, 8 or 24 bits, uncompressed or RLE4/RLE8,
// the info header or the older core header) or icon (.ICO: the largest,
// deepest image of the file, its AND mask made transparent) as a Picture.
// nullopt for anything else, truncated or malformed.
std::optional<Picture> decodePicture(const std::string& fileBytes);

}  // namespace torumek
