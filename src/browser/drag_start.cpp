#include "browser/drag_start.h"

#include <array>
#include <string_view>

#include "platform/cp932.h"
#include "platform/cp932_text.h"

namespace torumek {

namespace {
// Compared with case, in this order. Of the lower-case texts only ".bat"
// carries the dot; the others match the three letters anywhere.
constexpr std::array<std::string_view, 22> kDraggableTexts = {
    ".BAT", ".bat", ".BAK", "bak",  ".EXE", "exe",  ".TXT", "txt",  ".INI", "ini",  ".DOC",
    "doc",  ".BMP", "bmp",  ".HLP", "hlp",  ".ICO", "ico",  ".WRI", "wri",  ".SCR", "scr",
};
}  // namespace

bool isDraggableLine(const Bytes& line) {
    if (!beginsWith(line, sj("更新")) && !beginsWith(line, sj("追加"))) return false;
    for (std::string_view text : kDraggableTexts)
        if (containsText(line, text)) return true;
    return false;
}

}  // namespace torumek
