#pragma once
#include "platform/bytes.h"
#include "platform/cp932.h"
#include "store/print_zone.h"

namespace torumek {

// The fixed texts of check files, converted once for a whole report.
struct CheckFileTexts {
    Bytes added = sj("追加 =");
    Bytes updated = sj("更新 =");
    Bytes deleted = sj("削除 =");
    Bytes ideographicSpace = sj("　");
    Bytes headerText = sj("～の編集内容");

    // The first line of every check file: the base stamp, then a fill of 16
    // ideographic spaces.
    Bytes headerLine(const Bytes& baseStamp) const {
        Bytes fill;
        for (int i = 0; i < 16; ++i) fill += ideographicSpace;
        return padToNextPrintZone(baseStamp + headerText) + fill;
    }

    // A line whose new version replaced an older one.
    Bytes updatedLine(const Bytes& line) const { return padToNextPrintZone(updated + line) + ideographicSpace; }
};

}  // namespace torumek
