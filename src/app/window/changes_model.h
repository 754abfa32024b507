#pragma once
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <optional>
#include <vector>

#include "app/shell/change_rows.h"

namespace torumek {

// A check file's changes, a row each: kind, where, old value, new value, type.
class ChangesModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Kind, Where, Old, New, Type, ColumnCount };
    explicit ChangesModel(std::vector<ChangeRow> rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const ChangeRow& row(int r) const { return rows_[static_cast<size_t>(r)]; }
    void setRows(std::vector<ChangeRow> rows);
    // A cell's text on one line: control characters escaped, so a tab or a
    // line end of a value never splits a row or a copied line.
    static QString cellText(const ChangeRow& row, int column);

private:
    std::vector<ChangeRow> rows_;
};

// The rows of one kind (or every kind) whose texts hold the filter text.
class ChangesFilter final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setKind(std::optional<ChangeRow::Kind> kind);
    void setText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    std::optional<ChangeRow::Kind> kind_;
    QString text_;
};

}  // namespace torumek
