/*
 * Decodes a bitmap or icon file held in memory into a Picture of 32-bit pixels, alpha in the top
 * byte, with the top row first. readDibHeader checks the header and fills a DibLayout, which then
 * steers readPalette, the Canvas and the row decoders. The size limits are applied there, before a
 * Canvas allocates its pixels. Icons share this path but carry a doubled height and a one-bit mask
 * after the colour rows. A failed check gives nullopt rather than a partial picture.
 */
#include "browser/picture_file.h"

#include <string_view>
#include <vector>

namespace torumek {

namespace {

// Both limits matter: 16384 by 16384 passes this one but makes 268,435,456 pixels, above the
// 33,554,432 of kMaxPixels.
constexpr std::int64_t kMaxSide = 16384;
// Bounds the decoded picture (4 bytes a pixel) whatever the file claims;
// an RLE file can claim a large area in few bytes.
constexpr std::uint64_t kMaxPixels = std::uint64_t{32} * 1024 * 1024;

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;

// Little-endian reads that fail instead of reading past the end.
class ByteView {
public:
    // Holds only a view, so the file's bytes must outlive it and each view cut from it.
    explicit ByteView(std::string_view data) : data_(data) {}
    std::uint64_t size() const { return data_.size(); }
    bool has(std::uint64_t offset, std::uint64_t length) const {
        // Subtracting after the first test avoids the wrap-around that offset + length could
        // suffer with huge values.
        return offset <= data_.size() && length <= data_.size() - offset;
    }
    // The reads do not check bounds themselves: a caller must have covered the range with has()
    // first.
    std::uint8_t u8(std::uint64_t at) const { return static_cast<std::uint8_t>(data_[at]); }
    std::uint16_t u16(std::uint64_t at) const { return static_cast<std::uint16_t>(u8(at) | (u8(at + 1) << 8)); }
    std::uint32_t u32(std::uint64_t at) const {
        return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
    }
    std::int32_t i32(std::uint64_t at) const { return static_cast<std::int32_t>(u32(at)); }
    ByteView sub(std::uint64_t offset, std::uint64_t length) const { return ByteView(data_.substr(offset, length)); }

private:
    std::string_view data_;
};

struct DibLayout {
    std::int64_t width = 0;
    std::int64_t height = 0;  // rows of the picture (an icon's DIB holds twice as many)
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kRgb;
    std::uint64_t headerSize = 0;
    std::uint64_t paletteCount = 0;
    std::uint64_t paletteEntrySize = 4;
};

bool supportedDepth(int bitCount) { return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24; }

// The header at the start of `dib`. `doubledHeight`: an icon's header counts
// the XOR and AND rows together.
std::optional<DibLayout> readDibHeader(const ByteView& dib, bool doubledHeight) {
    if (!dib.has(0, 4)) return std::nullopt;
    DibLayout layout;
    layout.headerSize = dib.u32(0);
    // The accepted sizes cover each fixed offset read below; the furthest, the four bytes at 32,
    // ends at 36 of at least 40.
    if (!dib.has(0, layout.headerSize)) return std::nullopt;
    std::int64_t rawHeight = 0;
    int planes = 0;
    std::uint64_t colorsUsed = 0;
    // The 12-byte header has 16-bit sides and three-byte palette entries. It has no compression
    // field, so compression keeps its default, kRgb.
    if (layout.headerSize == 12 && !doubledHeight) {
        layout.width = dib.u16(4);
        rawHeight = dib.u16(6);
        planes = dib.u16(8);
        layout.bitCount = dib.u16(10);
        layout.paletteEntrySize = 3;
    } else if (layout.headerSize == 40 || layout.headerSize == 52 || layout.headerSize == 56 ||
               layout.headerSize == 108 || layout.headerSize == 124) {
        // The later headers begin with the same 40 bytes.
        layout.width = dib.i32(4);
        rawHeight = dib.i32(8);
        planes = dib.u16(12);
        layout.bitCount = dib.u16(14);
        layout.compression = dib.u32(16);
        colorsUsed = dib.u32(32);
    } else {
        return std::nullopt;
    }
    if (planes != 1 || !supportedDepth(layout.bitCount)) return std::nullopt;

    // A negative height marks rows stored top first. rawHeight is 64 bits wide, so even the lowest
    // 32-bit value can be negated.
    if (rawHeight < 0) {
        layout.topDown = true;
        rawHeight = -rawHeight;
    }
    // A header height of 64 means 32 colour rows and 32 mask rows. An odd count cannot be split
    // that way and is refused.
    if (doubledHeight) {
        if (layout.topDown || rawHeight % 2 != 0) return std::nullopt;
        rawHeight /= 2;
    }
    layout.height = rawHeight;
    if (layout.width <= 0 || layout.height <= 0 || layout.width > kMaxSide || layout.height > kMaxSide)
        return std::nullopt;
    if (static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(layout.height) > kMaxPixels)
        return std::nullopt;

    // Run-length data must match its depth and is taken only for bottom-up bitmaps, never for
    // icons.
    switch (layout.compression) {
        case kRgb: break;
        case kRle8:
            if (layout.bitCount != 8 || layout.topDown || doubledHeight) return std::nullopt;
            break;
        case kRle4:
            if (layout.bitCount != 4 || layout.topDown || doubledHeight) return std::nullopt;
            break;
        default: return std::nullopt;
    }

    // At 8 bits full is 256: a colour count of 16 is kept, while 0 or 300 becomes 256. At 24 bits
    // paletteCount stays 0, as the pixels hold their own colours.
    if (layout.bitCount <= 8) {
        const std::uint64_t full = std::uint64_t{1} << layout.bitCount;
        layout.paletteCount = (colorsUsed == 0 || colorsUsed > full) ? full : colorsUsed;
    }
    return layout;
}

// Entries are stored blue, green, red, so the bytes 10 20 30 (hex) become 0xFF302010. A fourth
// byte, where there is one, is skipped and alpha is always set to opaque.
std::optional<std::vector<std::uint32_t>> readPalette(const ByteView& dib, const DibLayout& layout) {
    const std::uint64_t bytes = layout.paletteCount * layout.paletteEntrySize;
    if (!dib.has(layout.headerSize, bytes)) return std::nullopt;
    std::vector<std::uint32_t> palette;
    palette.reserve(layout.paletteCount);
    for (std::uint64_t i = 0; i < layout.paletteCount; ++i) {
        const std::uint64_t at = layout.headerSize + i * layout.paletteEntrySize;
        palette.push_back(0xFF000000u | (std::uint32_t{dib.u8(at + 2)} << 16) | (std::uint32_t{dib.u8(at + 1)} << 8) |
                          dib.u8(at));
    }
    return palette;
}

// Bytes in one file row, rounded up to a multiple of four. Five pixels at 24 bits are 120 bits:
// (120 + 31) / 32 is 4, times 4 gives 16 bytes, 15 of data and one of padding.
std::uint64_t rowStride(std::int64_t width, int bitCount) {
    return ((static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount) + 31) / 32) * 4;
}

// Collects the decoded pixels and hides the row order from the decoders. It keeps references to
// the layout and palette, so both must outlive it. The picture starts filled with colour 0, which
// is what pixels skipped by run-length data keep.
class Canvas {
public:
    Canvas(const DibLayout& layout, const std::vector<std::uint32_t>& palette) : layout_(layout), palette_(palette) {
        picture_.width = static_cast<int>(layout.width);
        picture_.height = static_cast<int>(layout.height);
        picture_.pixels.assign(static_cast<std::size_t>(layout.width * layout.height), colour(0));
    }
    // `row` counts file rows, which run bottom-up unless the header says otherwise.
    void set(std::uint64_t x, std::uint64_t row, std::uint32_t argb) {
        // Run-length runs and moves may lead outside the picture; such pixels are dropped here, so
        // decodeRle needs no bounds test of its own.
        if (x >= static_cast<std::uint64_t>(layout_.width) || row >= static_cast<std::uint64_t>(layout_.height)) return;
        const std::uint64_t y = layout_.topDown ? row : static_cast<std::uint64_t>(layout_.height) - 1 - row;
        picture_.pixels[y * static_cast<std::uint64_t>(layout_.width) + x] = argb;
    }
    void setIndex(std::uint64_t x, std::uint64_t row, unsigned index) { set(x, row, colour(index)); }
    // A short palette may lack an index that the pixels use; it then comes out as opaque black.
    std::uint32_t colour(unsigned index) const { return index < palette_.size() ? palette_[index] : 0xFF000000u; }
    Picture& picture() { return picture_; }

private:
    const DibLayout& layout_;
    const std::vector<std::uint32_t>& palette_;
    Picture picture_;
};

bool decodeUncompressed(const ByteView& bits, const DibLayout& layout, Canvas& canvas) {
    const std::uint64_t stride = rowStride(layout.width, layout.bitCount);
    const std::uint64_t height = static_cast<std::uint64_t>(layout.height);
    // One check up front covers all the unchecked reads in the loops, padding included.
    if (!bits.has(0, stride * height)) return false;
    const std::uint64_t width = static_cast<std::uint64_t>(layout.width);
    for (std::uint64_t row = 0; row < height; ++row) {
        const std::uint64_t start = row * stride;
        for (std::uint64_t x = 0; x < width; ++x) {
            switch (layout.bitCount) {
                // The leftmost pixel sits in the highest bit: x = 0 shifts by 7, x = 7 by 0, and x
                // = 8 moves on to the next byte.
                case 1: canvas.setIndex(x, row, (unsigned{bits.u8(start + x / 8)} >> (7 - x % 8)) & 1u); break;
                // Two pixels share a byte, with the even x in the high half.
                case 4: canvas.setIndex(x, row, (unsigned{bits.u8(start + x / 2)} >> (x % 2 ? 0 : 4)) & 0xFu); break;
                case 8: canvas.setIndex(x, row, bits.u8(start + x)); break;
                default: {
                    const std::uint64_t at = start + x * 3;
                    canvas.set(x, row,
                               0xFF000000u | (std::uint32_t{bits.u8(at + 2)} << 16) |
                                   (std::uint32_t{bits.u8(at + 1)} << 8) | bits.u8(at));
                }
            }
        }
    }
    return true;
}

// RLE8 and RLE4: runs, end of line, end of bitmap, delta moves and absolute
// runs padded to a word. The data has to end with the end-of-bitmap mark.
bool decodeRle(const ByteView& bits, const DibLayout& layout, Canvas& canvas) {
    const bool four = layout.compression == kRle4;
    std::uint64_t x = 0;
    std::uint64_t row = 0;
    std::uint64_t pos = 0;
    for (;;) {
        // Each pass consumes at least these two bytes or returns, so the loop ends on any input.
        // Data that runs out before the end mark fails the whole picture.
        if (!bits.has(pos, 2)) return false;
        const unsigned count = bits.u8(pos);
        const unsigned value = bits.u8(pos + 1);
        pos += 2;
        if (count > 0) {
            // In RLE4 the two halves of the value alternate, high half first: count 5 with value
            // 0x12 draws 1, 2, 1, 2, 1.
            for (unsigned i = 0; i < count; ++i, ++x)
                canvas.setIndex(x, row, four ? ((i % 2 ? value : value >> 4) & 0xFu) : value);
            continue;
        }
        switch (value) {
            case 0:
                x = 0;
                ++row;
                break;
            // Ending early is accepted: rows not reached keep the background colour.
            case 1: return true;
            case 2:
                if (!bits.has(pos, 2)) return false;
                // The move is relative to the current position and only goes forward in x and in
                // file rows.
                x += bits.u8(pos);
                row += bits.u8(pos + 1);
                pos += 2;
                break;
            default: {
                // Here value is 3 to 255 and counts pixels, not bytes. Five RLE4 pixels take (5 +
                // 1) / 2 = 3 bytes, and pos then advances by 4 to stay on a word.
                const std::uint64_t bytes = four ? (value + 1) / 2 : value;
                if (!bits.has(pos, bytes)) return false;
                for (unsigned i = 0; i < value; ++i, ++x) {
                    const unsigned byte = bits.u8(pos + (four ? i / 2 : i));
                    canvas.setIndex(x, row, four ? ((i % 2 ? byte : byte >> 4) & 0xFu) : byte);
                }
                // The padding byte is not covered by the check above; if it is absent, pos passes
                // the end and the next has() fails.
                pos += bytes + bytes % 2;
            }
        }
    }
}

std::optional<Picture> decodeBitmapFile(const ByteView& file) {
    if (!file.has(0, 14)) return std::nullopt;
    // This offset counts from the start of the file, whereas the layout's offsets count from the
    // DIB, 14 bytes later.
    const std::uint64_t bitsOffset = file.u32(10);
    const ByteView dib = file.sub(14, file.size() - 14);
    const auto layout = readDibHeader(dib, false);
    if (!layout) return std::nullopt;
    const auto palette = readPalette(dib, *layout);
    if (!palette) return std::nullopt;
    // The upper bound also keeps the subtraction in the next line from wrapping below zero.
    if (bitsOffset < 14 + layout->headerSize || bitsOffset > file.size()) return std::nullopt;
    const ByteView bits = file.sub(bitsOffset, file.size() - bitsOffset);
    Canvas canvas(*layout, *palette);
    const bool ok =
        layout->compression == kRgb ? decodeUncompressed(bits, *layout, canvas) : decodeRle(bits, *layout, canvas);
    if (!ok) return std::nullopt;
    return std::move(canvas.picture());
}

std::optional<Picture> decodeIconImage(const ByteView& dib) {
    const auto layout = readDibHeader(dib, true);
    if (!layout || layout->compression != kRgb) return std::nullopt;
    const auto palette = readPalette(dib, *layout);
    if (!palette) return std::nullopt;
    // The colour rows follow the palette directly, and the mask rows follow them, padded to four
    // bytes like any one-bit rows.
    const std::uint64_t xorOffset = layout->headerSize + layout->paletteCount * layout->paletteEntrySize;
    const std::uint64_t height = static_cast<std::uint64_t>(layout->height);
    const std::uint64_t xorBytes = rowStride(layout->width, layout->bitCount) * height;
    const std::uint64_t maskStride = rowStride(layout->width, 1);
    if (!dib.has(xorOffset, xorBytes + maskStride * height)) return std::nullopt;

    Canvas canvas(*layout, *palette);
    // Colours go in first because the mask pass then overwrites pixels; the other order would undo
    // the transparency.
    if (!decodeUncompressed(dib.sub(xorOffset, xorBytes), *layout, canvas)) return std::nullopt;
    const ByteView mask = dib.sub(xorOffset + xorBytes, maskStride * height);
    // A set mask bit replaces the pixel with 0, fully transparent, whatever its colour was. Mask
    // rows run in the same file order as the colour rows, so the same row number serves both.
    for (std::uint64_t row = 0; row < height; ++row)
        for (std::uint64_t x = 0; x < static_cast<std::uint64_t>(layout->width); ++x)
            if ((unsigned{mask.u8(row * maskStride + x / 8)} >> (7 - x % 8)) & 1u) canvas.set(x, row, 0x00000000u);
    return std::move(canvas.picture());
}

std::optional<Picture> decodeIconFile(const ByteView& file) {
    // The first word must be 0 and the second 1; this is also where a file that is neither a
    // bitmap nor an icon is turned away.
    if (!file.has(0, 6) || file.u16(0) != 0 || file.u16(2) != 1) return std::nullopt;
    const std::uint64_t count = file.u16(4);
    if (count == 0 || !file.has(6, count * 16)) return std::nullopt;

    // The best image is the largest, then the deepest, judged by each
    // image's own header rather than by the directory's bytes.
    std::optional<ByteView> best;
    std::uint64_t bestArea = 0;
    int bestDepth = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t entry = 6 + i * 16;
        const std::uint64_t size = file.u32(entry + 8);
        const std::uint64_t offset = file.u32(entry + 12);
        // One entry with a bad range or header refuses the whole file, even when another image
        // could be decoded.
        if (!file.has(offset, size)) return std::nullopt;
        const ByteView dib = file.sub(offset, size);
        const auto layout = readDibHeader(dib, true);
        if (!layout) return std::nullopt;
        const std::uint64_t area = static_cast<std::uint64_t>(layout->width * layout->height);
        // With 32x32 at 4 bits, 32x32 at 8 bits and 16x16 at 24 bits, the second wins: area comes
        // before depth. On a full tie the earlier entry stays.
        if (!best || area > bestArea || (area == bestArea && layout->bitCount > bestDepth)) {
            best = dib;
            bestArea = area;
            bestDepth = layout->bitCount;
        }
    }
    // best is set by now: count is at least 1, and the first pass either fills it or returns.
    return decodeIconImage(*best);
}

}  // namespace

// The letters "BM" choose the bitmap decoder and all else goes to the icon decoder, so the file's
// extension plays no part.
std::optional<Picture> decodePicture(const std::string& fileBytes) {
    const ByteView file{std::string_view(fileBytes)};
    if (file.has(0, 2) && fileBytes[0] == 'B' && fileBytes[1] == 'M') return decodeBitmapFile(file);
    return decodeIconFile(file);
}

}  // namespace torumek
