/*
 * Packs the source list's name into a private mime type and reads it back, so a drop target can
 * tell our drags from others.
 */
#include "app/window/drag_mime.h"

#include <QString>

namespace torumek {

namespace {
QString listMimeType() { return QStringLiteral("application/x-torumek-list"); }
}  // namespace

// The caller receives a new object without a parent and must hand it on or delete it.
QMimeData* listMimeData(ListId source) {
    auto* data = new QMimeData;
    data->setData(listMimeType(), source == ListId::List1 ? QByteArrayLiteral("List1") : QByteArrayLiteral("List2"));
    return data;
}

std::optional<ListId> draggedList(const QMimeData* data) {
    if (!data || !data->hasFormat(listMimeType())) return std::nullopt;
    const QByteArray name = data->data(listMimeType());
    if (name == "List1") return ListId::List1;
    if (name == "List2") return ListId::List2;
    return std::nullopt;
}

}  // namespace torumek
