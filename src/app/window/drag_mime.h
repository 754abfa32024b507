#pragma once
#include <QMimeData>
#include <optional>

#include "platform/controls.h"

namespace torumek {

// What a drag between our own controls carries: which list it came from.
QMimeData* listMimeData(ListId source);
std::optional<ListId> draggedList(const QMimeData* data);

}  // namespace torumek
