/*
 * Serves a list of changes to a table view and narrows it by kind and text. ChangesModel owns the
 * rows and builds cell texts on demand through cellText; ChangesFilter sits on top and tests those
 * same display texts. Row numbers differ between the two once rows are hidden or sorted, so a
 * filter index must be mapped to the source before row() is called.
 */
#include "app/window/changes_model.h"

#include <utility>

#include "app/shell/control_escapes.h"
#include "app/window/qt_text.h"

namespace torumek {

ChangesModel::ChangesModel(std::vector<ChangeRow> rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)) {}

void ChangesModel::setRows(std::vector<ChangeRow> rows) {
    // The reset makes views drop indexes and selections that referred to the old rows.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int ChangesModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ChangesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ChangesModel::data(const QModelIndex& index, int role) const {
    // row() does no bounds check, so an invalid index must leave here.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    const QString text = cellText(row(index.row()), index.column());
    // A tooltip takes markup; the drive's text is shown as it is.
    if (role == Qt::ToolTipRole)
        return text.isEmpty() ? QVariant()
                              : QVariant(QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() +
                                         QStringLiteral("</p>"));
    return text;
}

QString ChangesModel::cellText(const ChangeRow& r, int column) {
    switch (column) {
        case Kind: return uiText(changeKindText(r.kind));
        case Where: return uiText(escapeControlCharacters(r.where));
        case Old: return uiText(escapeControlCharacters(r.oldValue));
        case New: return uiText(escapeControlCharacters(r.newValue));
        case Type: return uiText(escapeControlCharacters(r.type));
        default: return {};
    }
}

QVariant ChangesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case Kind: return QStringLiteral("変更");
        case Where: return QStringLiteral("場所");
        case Old: return QStringLiteral("変更前");
        case New: return QStringLiteral("変更後");
        case Type: return QStringLiteral("種類");
        default: return {};
    }
}

void ChangesFilter::setKind(std::optional<ChangeRow::Kind> kind) {
    kind_ = kind;
    invalidateFilter();
}

void ChangesFilter::setText(const QString& text) {
    text_ = text;
    invalidateFilter();
}

bool ChangesFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // The cast is unchecked: the source must be a ChangesModel.
    const auto* model = static_cast<const ChangesModel*>(sourceModel());
    if (kind_ && model->row(sourceRow).kind != *kind_) return false;
    if (text_.isEmpty()) return true;
    // A match in one column is enough. data() gives the display text, so the search sees the
    // kind's wording and escaped control characters, not the raw values.
    for (int c = 0; c < ChangesModel::ColumnCount; ++c)
        if (model->index(sourceRow, c, sourceParent).data().toString().contains(text_, Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace torumek
