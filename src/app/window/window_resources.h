#pragma once

namespace torumek {

// Makes the compiled-in pictures (":/icons/...") available. The window's
// library is static, so its resources are linked only when called for.
void registerWindowResources();

}  // namespace torumek
