#pragma once
#include <QFont>

#include "app/window/form1_design.h"

namespace torumek {

// Maps the window's font names to the installed IPA faces. Without it
// fontconfig picks a Latin face for them outside a Japanese locale. Call it
// before the first widget is made.
void installFontSubstitutions();

QFont designFont(FontFace face, double points);

}  // namespace torumek
