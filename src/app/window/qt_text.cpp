/*
 * Converts CP932 bytes, by way of UTF-8, and UTF-8 literals to QString, with explicit lengths
 * instead of terminators.
 */
#include "app/window/qt_text.h"

#include "platform/cp932.h"

namespace torumek {

QString displayText(const Bytes& cp932) {
    const std::string utf8 = cp932ToUtf8Lossy(cp932);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString uiText(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace torumek
