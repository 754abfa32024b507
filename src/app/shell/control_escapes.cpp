/*
 * Passes lines for standard error through reversibleText() and adds nothing.
 */
#include "app/shell/control_escapes.h"

#include "platform/reversible_text.h"

namespace torumek {

std::string escapeControlCharacters(std::string_view utf8) { return reversibleText(utf8); }

}  // namespace torumek
