#pragma once
#include <QAbstractListModel>
#include <vector>

#include "platform/bytes.h"

namespace torumek {

// A list box's items: kept as the CP932 bytes they were given, shown as
// Unicode. Display text is converted per visible row, so long lists cost
// nothing until they are seen.
class ByteListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void clear();
    void append(const Bytes& text);
    void append(const std::vector<Bytes>& texts);
    void remove(int row);
    int size() const { return static_cast<int>(items_.size()); }
    const Bytes& at(int row) const { return items_[static_cast<size_t>(row)]; }

private:
    std::vector<Bytes> items_;
};

}  // namespace torumek
