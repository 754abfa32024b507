#pragma once
// Texts inside the program are CP932 byte strings, exactly as they stand in
// the store's files. Unicode appears only at the edges (display, host names).
#include <string>
#include <string_view>

namespace torumek {

using Bytes = std::string;

}  // namespace torumek
