#include "app/window/window_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE only works outside a namespace.
static void registerIcons() { Q_INIT_RESOURCE(icons); }

namespace torumek {

void registerWindowResources() { ::registerIcons(); }

}  // namespace torumek
