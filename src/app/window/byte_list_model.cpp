/*
 * Holds the rows of a list box and tells Qt about each change between a begin and an end call, so
 * attached views stay in step with items_. The bytes become display text in data(), when a view
 * asks for a row.
 */
#include "app/window/byte_list_model.h"

#include "app/window/qt_text.h"

namespace torumek {

int ByteListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : size(); }

QVariant ByteListModel::data(const QModelIndex& index, int role) const {
    // The tooltip shows a line whole, however wide: a registry line holds a
    // full key path and its data.
    if (!index.isValid() || index.row() >= size() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    return displayText(at(index.row()));
}

void ByteListModel::clear() {
    beginResetModel();
    items_.clear();
    endResetModel();
}

void ByteListModel::append(const Bytes& text) {
    beginInsertRows(QModelIndex(), size(), size());
    items_.push_back(text);
    endInsertRows();
}

void ByteListModel::append(const std::vector<Bytes>& texts) {
    // An empty range would end before it starts, which beginInsertRows() does not accept.
    if (texts.empty()) return;
    // The last row is inclusive: two texts added to three rows become rows 3 to 4.
    beginInsertRows(QModelIndex(), size(), size() + static_cast<int>(texts.size()) - 1);
    items_.insert(items_.end(), texts.begin(), texts.end());
    endInsertRows();
}

void ByteListModel::remove(int row) {
    if (row < 0 || row >= size()) return;
    beginRemoveRows(QModelIndex(), row, row);
    items_.erase(items_.begin() + row);
    endRemoveRows();
}

}  // namespace torumek
