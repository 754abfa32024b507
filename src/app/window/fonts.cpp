/*
 * Registers substitutes for the two design families and builds fonts from them. Both functions use
 * the same family constants, so the names match.
 */
#include "app/window/fonts.h"

#include "app/window/qt_text.h"

namespace torumek {

void installFontSubstitutions() {
    QFont::insertSubstitution(uiText(kMinchoFamily), QStringLiteral("IPAMincho"));
    QFont::insertSubstitution(uiText(kGothicFamily), QStringLiteral("IPAGothic"));
}

QFont designFont(FontFace face, double points) {
    QFont font(uiText(face == FontFace::Mincho ? kMinchoFamily : kGothicFamily));
    font.setPointSizeF(points);
    return font;
}

}  // namespace torumek
