#pragma once
#include <string_view>

#include "platform/bytes.h"

namespace torumek {

// Check-file headers, updated lines and file-list lines print their first
// part and then move to the next 14-column print zone (zones start at
// columns 1, 15, 29...), counted in bytes and always at least one blank.
// Every file list must use the same rule, since lists are compared line by
// line.
inline constexpr std::size_t kPrintZoneWidth = 14;

// The blanks that follow a first part of `length` bytes.
inline std::string_view printZoneFill(std::size_t length) {
    static constexpr char kBlanks[kPrintZoneWidth + 1] = "              ";
    return std::string_view(kBlanks, kPrintZoneWidth - length % kPrintZoneWidth);
}

inline void padInPlaceToNextPrintZone(Bytes& first) { first += printZoneFill(first.size()); }

inline Bytes padToNextPrintZone(const Bytes& first) {
    Bytes out = first;
    padInPlaceToNextPrintZone(out);
    return out;
}

}  // namespace torumek
