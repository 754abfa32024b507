/*
 * Shows a list of changes in a window of its own, with a filter by kind and text, a count, a
 * detail pane and copying of whole rows. Rows pass from ChangesModel through ChangesFilter to the
 * table, and the signals of the two filter controls, the model and the table's selection keep the
 * count and the detail in step. Selections are in the filter's row numbers, so code that reads a
 * row maps it back to the model first.
 */
#include "app/window/changes_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "app/window/changes_model.h"
#include "app/window/qt_text.h"

namespace torumek {

namespace {

// Shared by the constructor and setRows, so the title keeps one form when the file changes.
QString titleFor(const QString& fileName) { return QStringLiteral("変更の一覧 - ") + fileName; }

}  // namespace

ChangesWindow::ChangesWindow(const QString& fileName, std::vector<ChangeRow> rows, QWidget* parent)
    : QWidget(parent, Qt::Window),
      model_(new ChangesModel(std::move(rows), this)),
      filter_(new ChangesFilter(this)),
      note_(new QLabel(this)),
      status_(new QLabel(this)),
      buttons_(new QHBoxLayout),
      kind_(new QComboBox(this)),
      text_(new QLineEdit(this)),
      table_(new QTableView(this)),
      detail_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("ChangesWindow"));
    // The window deletes itself when closed, so it must be created with new, and a plain pointer
    // to it dangles after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titleFor(fileName));

    kind_->setObjectName(QStringLiteral("ChangesKind"));
    // Carries no item data, unlike the kinds below; that is how the handler further down knows
    // that no kind is chosen.
    kind_->addItem(QStringLiteral("すべて"));
    for (ChangeRow::Kind k : {ChangeRow::Kind::Added, ChangeRow::Kind::Updated, ChangeRow::Kind::Deleted})
        kind_->addItem(uiText(changeKindText(k)), static_cast<int>(k));
    text_->setObjectName(QStringLiteral("ChangesText"));
    text_->setPlaceholderText(QStringLiteral("絞り込み"));
    text_->setClearButtonEnabled(true);

    filter_->setSourceModel(model_);
    filter_->setSortCaseSensitivity(Qt::CaseInsensitive);
    table_->setObjectName(QStringLiteral("ChangesTable"));
    table_->setModel(filter_);
    table_->setSortingEnabled(true);
    // File order until a header is clicked.
    table_->sortByColumn(-1, Qt::AscendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->resizeColumnsToContents();
    // Limits only the starting width: a column of 700 pixels starts at 320, one of 90 stays at 90,
    // and the user can still drag either wider.
    for (int c = 0; c < ChangesModel::ColumnCount; ++c)
        table_->setColumnWidth(c, std::min(table_->columnWidth(c), 320));

    detail_->setObjectName(QStringLiteral("ChangesDetail"));
    detail_->setReadOnly(true);
    detail_->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto* filters = new QHBoxLayout;
    auto* kindLabel = new QLabel(QStringLiteral("変更(&K):"), this);
    kindLabel->setBuddy(kind_);
    auto* textLabel = new QLabel(QStringLiteral("文字(&T):"), this);
    textLabel->setBuddy(text_);
    filters->addWidget(kindLabel);
    filters->addWidget(kind_);
    filters->addWidget(textLabel);
    filters->addWidget(text_, 1);
    auto* count = new QLabel(this);
    count->setObjectName(QStringLiteral("ChangesCount"));
    filters->addWidget(count);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(table_);
    splitter->addWidget(detail_);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);

    note_->setObjectName(QStringLiteral("ChangesNote"));
    note_->setTextFormat(Qt::PlainText);
    // A trace's command line may be long: it wraps rather than widen the window.
    note_->setWordWrap(true);
    // Stays hidden, taking no room, until setNote gives it a text.
    note_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note_);
    layout->addLayout(filters);
    layout->addWidget(splitter, 1);
    status_->setObjectName(QStringLiteral("ChangesStatus"));
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    // The stretch gives the status the spare width and keeps added buttons together at the far
    // end.
    buttons_->addWidget(status_, 1);
    layout->addLayout(buttons_);
    resize(900, 480);

    // Rows that pass the filter, then all rows: "3 / 40 件" when 3 of 40 match.
    auto showCount = [this, count] {
        count->setText(QStringLiteral("%1 / %2 件").arg(filter_->rowCount()).arg(model_->rowCount()));
    };
    // No signal has fired yet, so the first count is set by hand.
    showCount();
    connect(kind_, &QComboBox::currentIndexChanged, this, [this, showCount] {
        const QVariant k = kind_->currentData();
        // An invalid QVariant comes from the first entry and turns the kind filter off.
        filter_->setKind(k.isValid() ? std::optional(static_cast<ChangeRow::Kind>(k.toInt())) : std::nullopt);
        showCount();
    });
    // The filter attached itself to the model in setSourceModel above, and slots run in the order
    // of connection, so it has handled the reset before the count is taken.
    connect(model_, &QAbstractItemModel::modelReset, this, showCount);
    connect(text_, &QLineEdit::textChanged, this, [this, showCount](const QString& t) {
        filter_->setText(t);
        showCount();
    });
    // Must follow setModel, which gives the table a new selection model; a connection made earlier
    // would be to the old one.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showDetail(); });
    // The table's own Copy takes one cell; the view copies whole rows.
    table_->installEventFilter(this);
}

bool ChangesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        // Accepting the ShortcutOverride makes Qt deliver the keys as a KeyPress rather than as a
        // shortcut. Copying on the KeyPress alone keeps it to one copy, and returning true
        // withholds the event from the table.
        if (event->type() == QEvent::KeyPress) copySelectedRows();
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ChangesWindow::setNote(const QString& note) {
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
}

// The filter controls are left as they are, so the new rows are narrowed by the same kind and
// text.
void ChangesWindow::setRows(const QString& fileName, std::vector<ChangeRow> rows) {
    setWindowTitle(titleFor(fileName));
    model_->setRows(std::move(rows));
    // A model reset clears the current row without currentRowChanged, so the detail of the old row
    // would otherwise stay.
    showDetail();
}

// The layout makes the button a child of this window, which then deletes it along with itself.
void ChangesWindow::addButton(QWidget* button) { buttons_->addWidget(button); }

void ChangesWindow::setStatus(const QString& status) { status_->setText(status); }

QString ChangesWindow::selectedRowsText() const {
    QModelIndexList chosen = table_->selectionModel()->selectedRows();
    // selectedRows() promises no order; sorting by view row copies the lines as they stand on
    // screen.
    std::sort(chosen.begin(), chosen.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString out;
    for (const QModelIndex& index : chosen) {
        // With a filter or a sort active, row 2 of the table may be row 17 of the model.
        const ChangeRow& row = model_->row(filter_->mapToSource(index).row());
        for (int c = 0; c < ChangesModel::ColumnCount; ++c) {
            if (c > 0) out += QLatin1Char('\t');
            out += ChangesModel::cellText(row, c);
        }
        // Ends the last row too, so pasted blocks follow each other on separate lines.
        out += QLatin1Char('\n');
    }
    return out;
}

void ChangesWindow::copySelectedRows() const {
    const QString text = selectedRowsText();
    // With nothing selected, the clipboard keeps what it held.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void ChangesWindow::showDetail() {
    // Follows the current row, not the selection: with several rows selected, one is shown.
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid()) {
        detail_->clear();
        return;
    }
    const ChangeRow& row = model_->row(filter_->mapToSource(current).row());
    QString text = ChangesModel::cellText(row, ChangesModel::Kind) + QLatin1Char(' ') +
                   ChangesModel::cellText(row, ChangesModel::Type) + QLatin1Char('\n') +
                   ChangesModel::cellText(row, ChangesModel::Where);
    // Old and new values get a line only when not empty, so a row with neither shows just its
    // kind, type and place.
    if (!row.oldValue.empty()) text += QStringLiteral("\n変更前: ") + ChangesModel::cellText(row, ChangesModel::Old);
    if (!row.newValue.empty()) text += QStringLiteral("\n変更後: ") + ChangesModel::cellText(row, ChangesModel::New);
    detail_->setPlainText(text);
}

}  // namespace torumek
