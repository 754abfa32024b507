#pragma once
#include <QString>
#include <string_view>

#include "platform/bytes.h"

namespace torumek {

// CP932 bytes as shown on screen; bad bytes show as U+FFFD.
QString displayText(const Bytes& cp932);
// One of our own UTF-8 literals.
QString uiText(std::string_view utf8);

}  // namespace torumek
