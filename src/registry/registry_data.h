#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torumek {

// A value's data as Wine writes it in its registry files, read: its type
// number and its bytes. Strings ("...", str(N):"...") hold UTF-16 units
// decoded from Wine's escapes.
struct RegistryData {
    enum class Form { String, Dword, Hex };
    Form form = Form::Hex;
    unsigned type = 3;                 // REG_SZ 1, REG_EXPAND_SZ 2, REG_BINARY 3, REG_DWORD 4, ...
    std::vector<char16_t> text;        // for a string, without its closing NUL
    std::vector<unsigned char> bytes;  // for dword and hex
};

// nullopt when the data has none of Wine's forms.
std::optional<RegistryData> parseRegistryData(std::string_view data);

// A type number's name ("REG_SZ", "REG_DWORD"...); nullptr for a number
// that has none.
const char* registryTypeName(unsigned type);

// The type's name of data as Wine writes it, by how the data opens:
// "REG_SZ" for "...", "REG_EXPAND_SZ" for str(2): and hex(2):, "hex(N)" as
// written for a type without a name; "" for none of Wine's forms.
std::string registryTypeOf(std::string_view data);

// The name's text without its quotes and with Wine's escapes decoded ("@"
// stays "@").
std::u16string registryNameText(std::string_view name);

// registryNameText() straight as UTF-8, for the common name: printable
// ASCII whose escapes each stand for the character after the backslash.
// False, `out` unspecified, for any other, which needs the UTF-16 text.
bool printableAsciiNameText(std::string_view name, std::string& out);

// UTF-16 as UTF-8; a lone surrogate becomes the three bytes UTF-8 would give
// its code (ED A0 80 for D800), which are no UTF-8, so that it is shown as
// bytes and never as another character.
std::string utf8OfUtf16(const std::u16string& text);

}  // namespace torumek
