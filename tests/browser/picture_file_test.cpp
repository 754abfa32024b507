/*
 * Checks decodePicture from three sides: files it must decode pixel for pixel, files it must
 * refuse, and damaged files that may go either way but must not yield an inconsistent picture.
 * Inputs are built in memory by the fixture helpers, and the expected pixels come from the same
 * spec as the file. Pixels are compared as 0xAARRGGBB values, top row first. Apart from a few
 * literal strings, the malformed files are valid fixtures that were cut or patched, which ties
 * their offsets to the layout the helpers write.
 */
#include "browser/picture_file.h"

#include <gtest/gtest.h>

#include "picture_fixtures.h"
#include "support/table_rows.h"

namespace torumek::fixtures {
namespace {

constexpr std::uint32_t opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

// The multiplier is odd, so no two entries are equal modulo 2^24 and a wrong index shows as a
// wrong colour. Entry 0 is 0x102030 and entry 1 is 0x2F5D8B.
std::vector<std::uint32_t> fullPalette(int bitCount) {
    std::vector<std::uint32_t> p;
    for (unsigned i = 0; i < (1u << bitCount); ++i) p.push_back((i * 0x1F3D5Bu + 0x102030u) & 0xFFFFFF);
    return p;
}

// A 5 x 3 picture (odd width, so every row is padded) using many indices.
DibSpec patternSpec(int bitCount) {
    DibSpec s;
    s.width = 5;
    s.height = 3;
    s.bitCount = bitCount;
    // Values must stay below this bound because packRow ORs them in unmasked and expectedPixels
    // uses them as palette subscripts.
    const unsigned range = bitCount == 24 ? 0x1000000u : (1u << bitCount);
    if (bitCount != 24) s.palette = fullPalette(bitCount);
    // The product wraps at 32 bits. Pixel 0 is 0; pixel 1 starts as 0x9E3779B1 >> 7 = 0x13C6EF3,
    // which gives 243 at 8 bits, 3 at 4 bits and 1 at 1 bit.
    for (int i = 0; i < s.width * s.height; ++i)
        s.pixels.push_back((static_cast<std::uint32_t>(i) * 0x9E3779B1u >> 7) % range);
    return s;
}

std::vector<std::uint32_t> expectedPixels(const DibSpec& s) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t v : s.pixels) out.push_back(opaque(s.bitCount == 24 ? v : s.palette[v]));
    return out;
}

struct BitmapCase {
    const char* label;
    int bitCount;
    bool core;
    bool topDown;
};

void PrintTo(const BitmapCase& c, std::ostream* os) { *os << c.label; }

class BitmapDepths : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapDepths, DecodeEveryPixel) {
    const BitmapCase& c = GetParam();
    DibSpec s = patternSpec(c.bitCount);
    s.core = c.core;
    s.topDown = c.topDown;
    const auto picture = decodePicture(bmpFile(s));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 5);
    EXPECT_EQ(picture->height, 3);
    EXPECT_EQ(picture->pixels, expectedPixels(s));
}

// No row sets core and topDown together: the core header has an unsigned 16-bit height and so no
// sign to announce top-down rows.
INSTANTIATE_TEST_SUITE_P(
    PictureFile, BitmapDepths,
    ::testing::Values(BitmapCase{"1 bit", 1, false, false}, BitmapCase{"4 bits", 4, false, false},
                      BitmapCase{"8 bits", 8, false, false}, BitmapCase{"24 bits", 24, false, false},
                      BitmapCase{"1 bit core header", 1, true, false}, BitmapCase{"4 bits core header", 4, true, false},
                      BitmapCase{"8 bits core header", 8, true, false},
                      BitmapCase{"24 bits core header", 24, true, false}, BitmapCase{"1 bit top down", 1, false, true},
                      BitmapCase{"8 bits top down", 8, false, true}, BitmapCase{"24 bits top down", 24, false, true}),
    rowLabel<BitmapCase>);

TEST(PictureFile, ShortPaletteAndIndicesBeyondIt) {
    DibSpec s;
    s.width = 3;
    s.height = 1;
    s.bitCount = 8;
    // Two entries of a possible 256, so bmpFile writes 2 as the colours-used count. Index 200 lies
    // past them and must decode as opaque black, not cause a refusal.
    s.palette = {0x112233, 0x445566};
    s.pixels = {1, 0, 200};
    const auto picture = decodePicture(bmpFile(s));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels, (std::vector<std::uint32_t>{opaque(0x445566), opaque(0x112233), opaque(0)}));
}

TEST(PictureFile, RunLengthBitmapsDecode) {
    // The byte strings below are given explicit lengths because a plain literal would end at its
    // first zero byte.
    const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // Bottom row: four of index 1. Top row: absolute 2,1,3 (padded), then one 2.
    const std::string rle8 = std::string("\x04\x01\x00\x00", 4) + std::string("\x00\x03\x02\x01\x03\x00", 6) +
                             std::string("\x01\x02\x00\x01", 4);
    const auto eight = decodePicture(rleBmpFile(4, 2, 8, palette, rle8));
    ASSERT_TRUE(eight);
    // The stream runs from the bottom row up, but the result starts at the top: indices 2, 1, 3,
    // 2, then four times 1.
    EXPECT_EQ(eight->pixels,
              (std::vector<std::uint32_t>{opaque(0x00FF00), opaque(0xFF0000), opaque(0x0000FF), opaque(0x00FF00),
                                          opaque(0xFF0000), opaque(0xFF0000), opaque(0xFF0000), opaque(0xFF0000)}));

    // Bottom row: run of 4 alternating 1 and 2, end of line; then a delta
    // one to the right and an absolute run 3,1,2; end of bitmap.
    const std::string rle4 = std::string("\x04\x12\x00\x00", 4) + std::string("\x00\x02\x01\x00", 4) +
                             std::string("\x00\x03\x31\x20", 4) + std::string("\x00\x01", 2);
    // A run byte holds two indices, so 0x12 over four pixels gives 1, 2, 1, 2. The absolute run
    // packs 3, 1, 2 into 0x31 0x20, the last half-byte being padding.
    const auto four = decodePicture(rleBmpFile(4, 2, 4, palette, rle4));
    ASSERT_TRUE(four);
    // The pixel the delta skips comes out opaque black, the same as palette entry 0.
    EXPECT_EQ(four->pixels,
              (std::vector<std::uint32_t>{opaque(0), opaque(0x0000FF), opaque(0xFF0000), opaque(0x00FF00),
                                          opaque(0xFF0000), opaque(0x00FF00), opaque(0xFF0000), opaque(0x00FF00)}));

    // Without its end-of-bitmap mark the data is cut short.
    EXPECT_FALSE(decodePicture(rleBmpFile(4, 2, 8, palette, rle8.substr(0, rle8.size() - 2))));
    // An absolute run of five, with two index bytes left and a row of four, must be refused rather
    // than read past the end.
    EXPECT_FALSE(decodePicture(rleBmpFile(4, 2, 8, palette, std::string("\x00\x05\x01\x02", 4))));
}

// Starts with no transparent pixel; tests set the mask afterwards. colourIndex must be below
// 2^bitCount, or packing would disturb neighbouring pixels.
IconSpec iconOf(int size, int bitCount, std::uint32_t colourIndex) {
    IconSpec icon;
    icon.image.width = size;
    icon.image.height = size;
    icon.image.bitCount = bitCount;
    icon.image.palette = fullPalette(bitCount);
    icon.image.pixels.assign(static_cast<size_t>(size) * static_cast<size_t>(size), colourIndex);
    icon.transparent.assign(static_cast<size_t>(size) * static_cast<size_t>(size), false);
    return icon;
}

TEST(PictureFile, IconTakesTheLargestThenDeepestImageWithItsMask) {
    // The wanted image stands last, so taking the first entry, the first of the deepest or the
    // first of the largest would fail.
    IconSpec small = iconOf(16, 8, 7);
    IconSpec large = iconOf(32, 4, 3);
    IconSpec largeDeep = iconOf(32, 8, 9);
    largeDeep.transparent[0] = true;             // top left
    largeDeep.transparent[32 * 31 + 31] = true;  // bottom right
    largeDeep.image.pixels[1] = 200;
    const auto picture = decodePicture(icoFile({small, large, largeDeep}));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 32);
    EXPECT_EQ(picture->height, 32);
    const auto palette = fullPalette(8);
    EXPECT_EQ(picture->pixels[0], 0u);
    EXPECT_EQ(picture->pixels[1], opaque(palette[200]));
    EXPECT_EQ(picture->pixels[2], opaque(palette[9]));
    // Pixel 1023 is the last one. With an upside-down mask the cleared corners would be 31 and 992
    // instead.
    EXPECT_EQ(picture->pixels[32 * 31 + 31], 0u);
    EXPECT_EQ(picture->pixels[32 * 31 + 30], opaque(palette[9]));
}

TEST(PictureFile, MonochromeAndTrueColourIconsDecode) {
    IconSpec mono = iconOf(32, 1, 1);
    mono.transparent[5] = true;
    const auto one = decodePicture(icoFile({mono}));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->pixels[4], opaque(fullPalette(1)[1]));
    EXPECT_EQ(one->pixels[5], 0u);

    IconSpec colour;
    colour.image = smallColourSpec();
    colour.transparent = {false, true, false, false};
    const auto deep = decodePicture(icoFile({colour}));
    ASSERT_TRUE(deep);
    // The masked green pixel becomes 0 altogether; its colour is dropped along with its alpha.
    EXPECT_EQ(deep->pixels, (std::vector<std::uint32_t>{opaque(0xFF0000), 0u, opaque(0x0000FF), opaque(0xFFFFFF)}));
}

// Overwrites bytes of a fixture in place.
std::string patched(std::string bytes, size_t at, const std::string& with) {
    // The replacement is as long as what it covers, so no later offset moves. The range must lie
    // inside the string: past the end, replace would lengthen it or throw.
    bytes.replace(at, with.size(), with);
    return bytes;
}

// 1102 bytes: 14 of file header, 40 of info header, 1024 of palette and three rows of 8.
std::string validBitmap() { return bmpFile(patternSpec(8)); }
std::string validIcon() { return icoFile({iconOf(16, 4, 2)}); }

struct MalformedCase {
    const char* label;
    std::string bytes;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.label; }

// BMP: header at 14, width 18, height 22, planes 26, bits 28, compression 30, colours used 46.
// ICO: count 4, entry size 14, entry offset 18, image header at 22.
std::vector<MalformedCase> malformedCases() {
    const std::string bmp = validBitmap();
    const std::string ico = validIcon();
    // Width 0xFFFFFFFB reads as -5. Height 0x80000000 has no positive counterpart in 32 bits, so
    // negating it would overflow. 16384 x 16384 asks for 2^28 pixels from a 1102-byte file. An
    // icon height of 31 cannot be halved into picture and mask, where 32 was written. The last
    // byte of the icon belongs to its mask, so cutting it tests the mask's length.
    return {
        {"empty", ""},
        {"signature only", "BM"},
        {"file header only", bmp.substr(0, 14)},
        {"header cut", bmp.substr(0, 30)},
        {"palette cut", bmp.substr(0, 14 + 40 + 100)},
        {"last row cut", bmp.substr(0, bmp.size() - 1)},
        {"zero width", patched(bmp, 18, le32(0))},
        {"negative width", patched(bmp, 18, le32(0xFFFFFFFBu))},
        {"zero height", patched(bmp, 22, le32(0))},
        {"width too large", patched(bmp, 18, le32(20000))},
        {"height too large upside down", patched(bmp, 22, le32(static_cast<std::uint32_t>(-20000)))},
        {"most negative height", patched(bmp, 22, le32(0x80000000u))},
        {"area overflows", patched(patched(bmp, 18, le32(16384)), 22, le32(16384))},
        {"two planes", patched(bmp, 26, le16(2))},
        {"16 bits", patched(bmp, 28, le16(16))},
        {"unknown compression", patched(bmp, 30, le32(3))},
        {"RLE4 on 8 bits", patched(bmp, 30, le32(2))},
        {"odd header size", patched(bmp, 14, le32(64))},
        {"huge header size", patched(bmp, 14, le32(0xFFFFFFF0u))},
        {"bits offset past the end", patched(bmp, 10, le32(0xFFFFFF00u))},
        {"bits offset inside the header", patched(bmp, 10, le32(0))},
        {"icon cut", ico.substr(0, ico.size() - 1)},
        {"icon directory only", ico.substr(0, 22)},
        {"icon without images", patched(ico, 4, le16(0))},
        {"icon count beyond the directory", patched(ico, 4, le16(500))},
        {"icon image past the end", patched(ico, 18, le32(0xFFFFFFF0u))},
        {"icon image size past the end", patched(ico, 14, le32(0x7FFFFFFFu))},
        {"icon odd height", patched(ico, 22 + 8, le32(31))},
        {"icon compressed", patched(ico, 22 + 16, le32(2))},
        {"cursor", patched(ico, 2, le16(2))},
        {"PNG", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0')},
        {"text", "[windows]\r\nload=\r\n"},
    };
}

class MalformedFiles : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFiles, AreRefused) { EXPECT_FALSE(decodePicture(GetParam().bytes)); }

INSTANTIATE_TEST_SUITE_P(PictureFile, MalformedFiles, ::testing::ValuesIn(malformedCases()), rowLabel<MalformedCase>);

// The unpatched fixtures are valid, so each refusal above is its patch's doing.
TEST(PictureFile, TheFixturesTheMalformedFilesArePatchedFromDecode) {
    EXPECT_TRUE(decodePicture(validBitmap()));
    EXPECT_TRUE(decodePicture(validIcon()));
}

TEST(PictureFile, DamagedBytesNeverCrash) {
    const std::vector<std::string> fixtures = {bmpFile(patternSpec(4)), bmpFile(patternSpec(24)),
                                               rleBmpFile(4, 2, 8, {0, 0xFF}, std::string("\x04\x01\x00\x01", 4)),
                                               icoFile({iconOf(16, 8, 1), iconOf(32, 4, 2)})};
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int decoded = 0;
    for (const auto& fixture : fixtures) {
        for (int round = 0; round < 2000; ++round) {
            std::string bytes = fixture;
            const int flips = 1 + static_cast<int>(next() % 4);
            for (int i = 0; i < flips; ++i) bytes[next() % bytes.size()] = static_cast<char>(next() >> 24);
            // Cutting comes last: it may leave length 0, and the subscript above needs a string
            // that is not empty.
            if (next() % 4 == 0) bytes.resize(next() % bytes.size());
            const auto picture = decodePicture(bytes);
            if (!picture) continue;
            ++decoded;
            ASSERT_GT(picture->width, 0);
            ASSERT_GT(picture->height, 0);
            ASSERT_EQ(picture->pixels.size(),
                      static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height));
        }
    }
    // Most single-byte damage lands in pixel data and still decodes.
    EXPECT_GT(decoded, 100);
}

}  // namespace
}  // namespace torumek::fixtures
