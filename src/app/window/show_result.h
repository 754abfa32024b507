#pragma once
#include "platform/bytes.h"
#include "platform/controls.h"

namespace torumek {

// Sets a label's text together with its colour.
inline void showResult(Controls& ui, LabelId label, Rgb color, const Bytes& text) {
    ui.setTextColor(label, color);
    ui.setCaption(label, text);
}

}  // namespace torumek
