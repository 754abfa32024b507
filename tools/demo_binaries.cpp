/*
 * Builds the contents of the demo drive's binary files in memory and returns them as byte strings;
 * nothing here touches the disk. The builders append little-endian fields with put16() and
 * put32(), or patch a zeroed header with set16() and set32(), and several fill up to the requested
 * size with filler(). No changing state is shared, so the calls may come in any order and equal
 * arguments give equal bytes. Headers hold offsets computed from the sizes of the parts, so the
 * order of the appends is part of each format.
 */
#include "demo_binaries.h"

namespace torumek::demo {

namespace {
// Low byte first whatever the host's byte order: 0x1234 becomes 34 12.
void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}
// Overwrites and never grows the string, so out must already hold at + 2 bytes, and at + 4 for
// set32().
void set16(std::string& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}
void set32(std::string& out, std::size_t at, std::uint32_t v) {
    set16(out, at, static_cast<std::uint16_t>(v & 0xFFFF));
    set16(out, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// Deterministic filler, so that two runs make the same drive.
std::string filler(const std::string& seed, std::size_t size) {
    // An FNV-1a hash of the seed starts a xorshift generator. The cast to unsigned char keeps
    // bytes above 0x7F, as in Japanese titles, from being sign-extended and changing the hash
    // between platforms.
    std::uint32_t x = 2166136261u;
    for (char c : seed) x = (x ^ static_cast<unsigned char>(c)) * 16777619u;
    std::string out(size, '\0');
    for (auto& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Each step gives one byte, so for the same seed a shorter filler is the beginning of a
        // longer one.
        c = static_cast<char>(x & 0xFF);
    }
    return out;
}

// BITMAPFILEHEADER + BITMAPINFOHEADER; rows are padded to 4 bytes.
std::string bitmapHeader(int width, int height, int bits, int paletteEntries) {
    // Rounds the bits of a row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so 3
    // words or 12 bytes, 3 of them padding.
    const std::uint32_t rowBytes =
        ((static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bits) + 31) / 32) * 4;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
    // The pixels follow both headers and the palette of 4 bytes an entry: 118 with 16 entries, 54
    // with none. The caller must append exactly that palette and then the rows.
    const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(paletteEntries);
    std::string out = "BM";
    put32(out, offset + imageBytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<std::uint16_t>(bits));
    put32(out, 0);  // BI_RGB
    put32(out, imageBytes);
    put32(out, 3780);  // 96 dpi
    put32(out, 3780);
    put32(out, static_cast<std::uint32_t>(paletteEntries));
    put32(out, 0);
    return out;
}
}  // namespace

std::string argyleBitmap(int width, int height) {
    // The 16 colours of the standard VGA palette, as RGBQUAD (blue first).
    static const std::uint8_t kPalette[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                                 {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                                 {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                                 {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    std::string out = bitmapHeader(width, height, 4, 16);
    for (const auto& c : kPalette) {
        out += static_cast<char>(c[2]);
        out += static_cast<char>(c[1]);
        out += static_cast<char>(c[0]);
        out += '\0';
    }
    // Must agree with the row size in bitmapHeader(), or the sizes in the header would no longer
    // fit the data.
    const int rowBytes = ((width * 4 + 31) / 32) * 4;
    const int cell = 16;
    for (int y = 0; y < height; ++y) {  // bottom-up, as bitmaps are stored
        std::string row(static_cast<std::size_t>(rowBytes), '\0');
        for (int x = 0; x < width; ++x) {
            // Both run from -8 to 7 within a 16-pixel cell, so the diamond is centred on pixel 8
            // of the cell.
            const int cx = x % cell - cell / 2, cy = y % cell - cell / 2;
            const bool diamond = (cx < 0 ? -cx : cx) + (cy < 0 ? -cy : cy) < cell / 2;
            // Two sets of diagonals, which cross at the corners and the centre of each cell.
            // Adding 4 * cell, a multiple of 16, does not change which pixels match.
            const bool stitch = (x + y) % cell == 0 || (x - y + 4 * cell) % cell == 0;
            // The stitch wins over the diamond: white lines, purple diamonds, light grey ground.
            const std::uint8_t colour = stitch ? 15 : (diamond ? 5 : 7);
            auto& byte = row[static_cast<std::size_t>(x / 2)];
            // Two pixels share a byte, the left one in the high half. The even pixel assigns the
            // whole byte and the odd one is ORed in, so x must go upwards: colours 5 and 15 give
            // 0x5F.
            byte = static_cast<char>(x % 2 == 0 ? (colour << 4) : (static_cast<std::uint8_t>(byte) | colour));
        }
        out += row;
    }
    return out;
}

std::string rampBitmap(int width, int height) {
    std::string out = bitmapHeader(width, height, 24, 0);
    const int rowBytes = ((width * 24 + 31) / 32) * 4;
    for (int y = 0; y < height; ++y) {
        std::string row(static_cast<std::size_t>(rowBytes), '\0');
        for (int x = 0; x < width; ++x) {
            const auto at = static_cast<std::size_t>(x * 3);
            // Pixels are stored blue, green, red. Blue grows with y, and as rows are stored
            // bottom-up it is strongest at the top; red grows to the right. Dividing by the size
            // less one brings the last pixel to 255, and a size of 1 divides by 1 instead of 0.
            row[at] = static_cast<char>(255 * y / (height > 1 ? height - 1 : 1));
            row[at + 1] = static_cast<char>(128);
            row[at + 2] = static_cast<char>(255 * x / (width > 1 ? width - 1 : 1));
        }
        out += row;
    }
    return out;
}

std::string registrationDatabase(bool withInstalledProgram) {
    std::string out = "SHCC3.10";
    struct Entry {
        const char* key;
        const char* value;
    };
    std::vector<Entry> entries = {
        {".txt", "txtfile"},
        {"txtfile", "Text Document"},
        {"txtfile\\shell\\open\\command", "notepad.exe %1"},
        {".wri", "wrifile"},
        {"wrifile\\shell\\open\\command", "write.exe %1"},
        {".bmp", "PBrush"},
        {"PBrush\\protocol\\StdFileEditing\\server", "pbrush.exe"},
        {"SoundRec\\protocol\\StdFileEditing\\server", "soundrec.exe"},
        {"Package\\protocol\\StdFileEditing\\server", "packager.exe"},
    };
    if (withInstalledProgram) {
        entries.push_back({".mjd", "MomijiDraw"});
        entries.push_back({"MomijiDraw\\shell\\open\\command", "momiji.exe %1"});
        entries.push_back({"MomijiDraw\\protocol\\StdFileEditing\\server", "momiji.exe"});
    }
    // Each entry takes two 16-bit offsets in table, for key and value, counted from the start of
    // strings. ".txt" is at 0, its value at 5 and the next key at 13. The offsets limit strings to
    // 64 KB.
    std::string table, strings;
    for (const auto& e : entries) {
        put16(table, static_cast<std::uint16_t>(strings.size()));
        strings += e.key;
        strings += '\0';
        put16(table, static_cast<std::uint16_t>(strings.size()));
        strings += e.value;
        strings += '\0';
    }
    put32(out, 0x20);  // offset of the key table
    // The strings follow the table directly: with 9 entries of 4 bytes they start at 0x20 + 36 =
    // 0x44.
    put32(out, 0x20 + static_cast<std::uint32_t>(table.size()));
    put32(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(strings.size()));
    out.resize(0x20, '\0');
    out += table;
    out += strings;
    // Rounds up to whole 512-byte blocks; a size that is already a multiple stays.
    out.resize((out.size() + 511) / 512 * 512, '\0');
    return out;
}

std::string executableImage(const std::string& seed, std::size_t size) {
    std::string out = "MZ";
    put16(out, 0x90);  // bytes on the last page
    put16(out, 3);
    put16(out, 0);
    put16(out, 4);  // header paragraphs
    put16(out, 0);
    put16(out, 0xFFFF);
    out.resize(0x18, '\0');
    put16(out, 0x40);  // relocation table: a new-style executable follows
    out.resize(0x3C, '\0');
    put32(out, 0x80);  // where the NE header starts
    // The stub's seed is fixed, so the first 0x80 bytes are the same in every image and only the
    // part after "NE" depends on the caller's seed.
    out += filler("stub", 0x0E);
    out += "This program requires Microsoft Windows.\r\n$";
    out.resize(0x80, '\0');
    out += "NE";
    // The sizes are unsigned, so the test keeps the difference from wrapping. For 1024 this adds
    // 894 bytes; a size below the 130 already there adds nothing.
    out += filler(seed, size > out.size() ? size - out.size() : 0);
    return out;
}

std::string helpFile(const Bytes& title, std::size_t size) {
    std::string out;
    put32(out, 0x00035F3F);  // help file magic
    put32(out, 16);
    put32(out, 0xFFFFFFFF);
    // Matches the real length only if size covers the 25 fixed bytes and the title.
    put32(out, static_cast<std::uint32_t>(size));
    out += "|SYSTEM";
    out += '\0';
    out += title;
    out += '\0';
    out += filler(title, size > out.size() ? size - out.size() : 0);
    return out;
}

std::string trueTypeFont(const std::string& seed, std::size_t size) {
    std::string out;
    // put32() writes the low byte first, so this value comes out as 00 01 00 00.
    put32(out, 0x00000100);  // version 1.0, big-endian
    out += filler(seed, size > out.size() ? size - out.size() : 0);
    return out;
}

std::string writeDocument(const Lines& paragraphs) {
    std::string text;
    for (const auto& p : paragraphs) text += p + "\r\n";
    // The file is made of 128-byte pages: header, text, character page, paragraph page. With 300
    // bytes of text fcMac is 428, pnChar 4, pnPara 5 and pnMac 6, which makes 768 bytes in all.
    const std::uint32_t fcMac = 128 + static_cast<std::uint32_t>(text.size());
    const std::uint16_t pnChar = static_cast<std::uint16_t>((fcMac + 127) / 128);
    const std::uint16_t pnPara = static_cast<std::uint16_t>(pnChar + 1);
    const std::uint16_t pnMac = static_cast<std::uint16_t>(pnPara + 1);

    std::string out(128, '\0');
    set16(out, 0, 0xBE31);  // wIdent
    set16(out, 4, 0xAB00);  // wTool
    set32(out, 14, fcMac);
    set16(out, 18, pnPara);
    for (std::size_t at : {20u, 22u, 24u, 26u, 28u}) set16(out, at, pnMac);  // no tables
    set16(out, 96, pnMac);
    out += text;
    // Fills the last text page, so that the character page starts at pnChar * 128.
    out.resize(static_cast<std::size_t>(pnChar) * 128, '\0');

    // One character and one paragraph page, each one run of the default
    // properties over the whole text.
    for (int page = 0; page < 2; ++page) {
        std::string fkp(128, '\0');
        // The run goes from the first text byte at 128 to fcMac, both counted from the start of
        // the file; 0xFFFF stands for default properties and the last byte counts the runs.
        set32(fkp, 0, 128);
        set32(fkp, 4, fcMac);
        set16(fkp, 8, 0xFFFF);
        fkp[127] = 1;
        out += fkp;
    }
    return out;
}

}  // namespace torumek::demo
