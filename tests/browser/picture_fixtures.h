/*
 * Writes bitmap and icon files into strings from plain descriptions of a picture. A DibSpec goes
 * through packRow and pixelRows to padded rows, and bmpFile puts headers and palette before them;
 * icoFile has iconImage do much the same for each IconSpec, with a mask added, and collects the
 * results behind a directory. Numbers go out low byte first through le16 and le32. Nothing here
 * validates a spec, so the caller must supply width times height pixels and indices that fit the
 * bit count.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace torumek::fixtures {

// Small Windows 3.x bitmaps and icons built byte by byte.

inline std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
inline std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// Pixels are given top row first: palette indices, or 0xRRGGBB for 24 bits.
struct DibSpec {
    int width = 0;
    int height = 0;
    int bitCount = 8;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::vector<std::uint32_t> pixels;
    bool core = false;
    bool topDown = false;
};

inline std::string packRow(const DibSpec& s, int y) {
    std::string row;
    unsigned acc = 0;
    int bits = 0;
    for (int x = 0; x < s.width; ++x) {
        const std::uint32_t v =
            s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)];
        if (s.bitCount == 24) {
            row += static_cast<char>(v & 0xFF);
            row += static_cast<char>((v >> 8) & 0xFF);
            row += static_cast<char>((v >> 16) & 0xFF);
            continue;
        }
        // The leftmost pixel ends up in the highest bits: 4-bit indices 1 and 2 make 0x12. v is
        // not masked, so a larger value would spill into its neighbours.
        acc = (acc << s.bitCount) | v;
        bits += s.bitCount;
        if (bits == 8) {
            row += static_cast<char>(acc);
            acc = 0;
            bits = 0;
        }
    }
    // Five 1-bit pixels 1, 0, 1, 1, 0 leave acc at 0x16, shifted by 3 to 0xB0. The zeros added
    // next fill a row to a multiple of four bytes: 15 bytes of 24-bit pixels become 16.
    if (bits) row += static_cast<char>(acc << (8 - bits));
    while (row.size() % 4) row += '\0';
    return row;
}

inline std::string paletteBytes(const DibSpec& s) {
    std::string out;
    for (std::uint32_t c : s.palette) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
        out += static_cast<char>((c >> 16) & 0xFF);
        // Core palettes have three-byte entries; those behind the 40-byte header have a fourth,
        // zero byte.
        if (!s.core) out += '\0';
    }
    return out;
}

inline std::string pixelRows(const DibSpec& s, int height) {
    std::string out;
    for (int i = 0; i < height; ++i) out += packRow(s, s.topDown ? i : height - 1 - i);
    return out;
}

inline std::string infoHeader(int width, int height, int bitCount, std::uint32_t compression,
                              std::uint32_t colorsUsed) {
    // A top-down height of -3 is stored as 0xFFFFFFFD. The image size field stays 0, for
    // run-length bits too.
    return le32(40) + le32(static_cast<std::uint32_t>(width)) + le32(static_cast<std::uint32_t>(height)) + le16(1) +
           le16(static_cast<unsigned>(bitCount)) + le32(compression) + le32(0) + le32(0) + le32(0) + le32(colorsUsed) +
           le32(0);
}

inline std::string bmpFile(const DibSpec& s) {
    std::string header;
    // This header has no colours-used field, so a core spec needs a full palette.
    if (s.core)
        header = le32(12) + le16(static_cast<unsigned>(s.width)) + le16(static_cast<unsigned>(s.height)) + le16(1) +
                 le16(static_cast<unsigned>(s.bitCount));
    else
        header = infoHeader(s.width, s.topDown ? -s.height : s.height, s.bitCount, 0,
                            static_cast<std::uint32_t>(s.palette.size() < (1u << s.bitCount) ? s.palette.size() : 0));
    const std::string palette = paletteBytes(s);
    const std::string bits = pixelRows(s, s.height);
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + header.size() + palette.size());
    return "BM" + le32(static_cast<std::uint32_t>(offset + bits.size())) + le32(0) + le32(offset) + header + palette +
           bits;
}

// An RLE bitmap whose compressed bits are given as they stand.
inline std::string rleBmpFile(int width, int height, int bitCount, const std::vector<std::uint32_t>& palette,
                              const std::string& bits) {
    // Serves to carry the palette; core stays false, so entries take four bytes to match the
    // header below.
    DibSpec s;
    s.bitCount = bitCount;
    s.palette = palette;
    const std::string header =
        infoHeader(width, height, bitCount, bitCount == 8 ? 1 : 2, static_cast<std::uint32_t>(palette.size()));
    const std::string pal = paletteBytes(s);
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + header.size() + pal.size());
    return "BM" + le32(static_cast<std::uint32_t>(offset + bits.size())) + le32(0) + le32(offset) + header + pal + bits;
}

// One icon image: the colour bitmap and its AND mask (true: transparent),
// both top row first.
struct IconSpec {
    DibSpec image;
    std::vector<bool> transparent;
};

inline std::string iconImage(const IconSpec& icon) {
    const DibSpec& s = icon.image;
    // The stored height is doubled to cover picture and mask: a 16-pixel icon says 32. Colours
    // used is 0, meaning a full palette, so the image needs one entry for each possible index.
    std::string out = infoHeader(s.width, s.height * 2, s.bitCount, 0, 0) + paletteBytes(s) + pixelRows(s, s.height);
    DibSpec mask;
    mask.width = s.width;
    mask.height = s.height;
    mask.bitCount = 1;
    for (bool t : icon.transparent) mask.pixels.push_back(t ? 1 : 0);
    out += pixelRows(mask, s.height);
    return out;
}

inline std::string icoFile(const std::vector<IconSpec>& icons) {
    std::string dir = le16(0) + le16(1) + le16(static_cast<unsigned>(icons.size()));
    std::string images;
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * icons.size());
    for (const auto& icon : icons) {
        const std::string image = iconImage(icon);
        const DibSpec& s = icon.image;
        dir += static_cast<char>(s.width & 0xFF);
        dir += static_cast<char>(s.height & 0xFF);
        // 256 does not fit in a byte, so depths of 8 and more give 0; 4 bits give 16.
        dir += static_cast<char>(s.bitCount >= 8 ? 0 : (1 << s.bitCount));
        dir += '\0';
        // images still lacks this image here, so its size is where the image will start; appending
        // first would make the entry point behind it. With three icons the first starts at 6 + 48
        // = 54.
        dir += le16(1) + le16(static_cast<unsigned>(s.bitCount)) + le32(static_cast<std::uint32_t>(image.size())) +
               le32(offset + static_cast<std::uint32_t>(images.size()));
        images += image;
    }
    return dir + images;
}

// A 2 x 2 bitmap: red, green on top, blue, white below.
inline DibSpec smallColourSpec() {
    DibSpec s;
    s.width = 2;
    s.height = 2;
    s.bitCount = 24;
    s.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    return s;
}

}  // namespace torumek::fixtures
