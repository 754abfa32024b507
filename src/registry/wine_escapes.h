#pragma once
#include <string_view>

#include "platform/bytes.h"

namespace torumek {

// Registry text as Wine writes it, where every character beyond ASCII is a
// "\x" escape of its UTF-16 code ("\x65e5"), turned into CP932: escapes of
// characters that CP932 has become those characters, the others stay as
// Wine wrote them. Other escapes ("\\", "\"") stay as they are.
Bytes wineEscapesToCp932(std::string_view text);

}  // namespace torumek
